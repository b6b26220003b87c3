#include "windows/images_window.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace motifs {

ImagesWindow::ImagesWindow(const Scene& scene, ImageStrip::Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Window), m_strip(new ImageStrip(scene, std::move(handlers))) {
    setObjectName(QStringLiteral("Images"));
    setWindowTitle(QStringLiteral("Images"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_strip);
    scroll->setFocusProxy(m_strip);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Ten thumbnails a row and four rows in view: enough to see where one is.
    const QSize view = ImageStrip::view_size(10, 4);
    resize(view.width() + scroll->verticalScrollBar()->sizeHint().width(), view.height());
}

void ImagesWindow::refresh() {
    if (!isVisible()) {
        return;
    }
    m_strip->refresh();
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
}

} // namespace motifs
