#include "windows/images_window.h"

#include <utility>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "windows/commands.h"
#include "windows/grid_menu.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

ImagesWindow::ImagesWindow(const Scene& scene, ImageStrip::Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Window), m_strip(new ImageStrip(scene, std::move(handlers))),
      m_scroll(new QScrollArea(this)), m_drag_scroll(new QTimer(this)) {
    setObjectName(u"Images"_s);
    setWindowTitle(u"Images"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_strip);
    m_scroll->setFocusProxy(m_strip);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    // Ten thumbnails a row and four rows in view: enough to see where one is.
    const QSize view = ImageStrip::view_size(10, 4);
    resize(view.width() + m_scroll->verticalScrollBar()->sizeHint().width(), view.height());

    connect(m_strip, &ImageStrip::selection_moved, this, &ImagesWindow::follow);
    m_drag_scroll->setInterval(Scroll_Tick_Ms);
    connect(m_drag_scroll, &QTimer::timeout, this, &ImagesWindow::scroll_tick);
    m_strip->installEventFilter(this);
}

void ImagesWindow::take_commands(CommandTable& commands, std::function<void()> close_by_key) {
    m_commands = &commands;
    commands.serve(this);
    auto* close = new QAction(u"Close"_s, this);
    close->setObjectName(u"close_images"_s);
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    connect(close, &QAction::triggered, this, std::move(close_by_key));
    addAction(close);
    m_menu = new QMenu(this);
    m_menu->setObjectName(u"images_menu"_s);
    m_menu->setAccessibleName(u"Image"_s);
    connect(m_strip, &ImageStrip::menu_requested, this, [this](const QPoint& global) {
        fill_command_menu(m_menu, *m_commands, true);
        m_menu->popup(global);
    });
}

void ImagesWindow::refresh() {
    if (!isVisible()) {
        return;
    }
    m_strip->refresh();
    follow(m_strip->selected());
    // A rule may show a cell before it stores it (a click turns the button red, then stores
    // the 1), and the strip draws the store: it looks again once the event in hand is done.
    if (!m_refresh_posted) {
        m_refresh_posted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_refresh_posted = false;
                if (isVisible()) {
                    m_strip->refresh();
                }
            },
            Qt::QueuedConnection);
    }
}

void ImagesWindow::showEvent(QShowEvent* event) {
    m_strip->refresh();
    QWidget::showEvent(event);
    follow(m_strip->selected());
}

void ImagesWindow::follow(int image) {
    if (image == 0 || !isVisible() || m_strip->dragging()) {
        return;
    }
    // The strip's height follows the count through the layout, which may not have run yet.
    const int width = m_scroll->viewport()->width();
    if (m_strip->height() < m_strip->heightForWidth(width)) {
        m_strip->resize(width, m_strip->heightForWidth(width));
    }
    // With the strip's margin around it, so that the first row shows the view's top.
    const QRect tile = m_strip->thumbnail_rect(image);
    const int margin = m_strip->thumbnail_rect(1).top();
    m_scroll->ensureVisible(tile.center().x(), tile.center().y(), tile.width() / 2 + margin,
                            tile.height() / 2 + margin);
}

bool ImagesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_strip) {
        if (event->type() == QEvent::MouseMove && m_strip->dragging()) {
            const auto* move = static_cast<QMouseEvent*>(event);
            drag_at(m_strip->mapTo(m_scroll->viewport(), move->position().toPoint()));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_drag_scroll->stop();
            m_drag_direction = 0;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ImagesWindow::drag_at(const QPoint& point) {
    m_drag_point = point;
    const int height = m_scroll->viewport()->height();
    m_drag_direction = point.y() < Scroll_Edge ? -1 : point.y() >= height - Scroll_Edge ? 1 : 0;
    if (m_drag_direction == 0) {
        m_drag_scroll->stop();
    } else if (!m_drag_scroll->isActive()) {
        m_drag_scroll->start();
    }
}

void ImagesWindow::scroll_tick() {
    if (!m_strip->dragging() || m_drag_direction == 0) {
        m_drag_scroll->stop();
        return;
    }
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->value() + m_drag_direction * Scroll_Step);
    // The pointer stays where it is over the view: the place under it moved with the view.
    m_strip->drag_to(m_strip->mapFrom(m_scroll->viewport(), m_drag_point));
}

} // namespace motifs
