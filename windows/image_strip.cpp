#include "windows/image_strip.h"

#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "windows/colours.h"
#include "windows/image_strip_accessible.h"

namespace motifs {

namespace {

using namespace Qt::Literals::StringLiterals;

// A thumbnail's cells are 5 pixels with a pixel between them; a tile holds the thumbnail with
// its number below it.
constexpr int Cell = 5;
constexpr int Pitch = Cell + 1;
static_assert(Grid_Rows == Grid_Columns, "a thumbnail is square");
constexpr int Picture_Size = Grid_Columns * Pitch + 1;
constexpr int Tile_Width = Picture_Size + 12;
constexpr int Tile_Height = Picture_Size + 22;
constexpr int Margin = 4;
constexpr QColor Cell_Gap{128, 128, 128};

// Written pixel by pixel: a hundred of them after a load cost less than one painter each.
void draw_picture(QImage& picture, const LitCells& lit) {
    if (picture.isNull()) {
        picture = QImage(Picture_Size, Picture_Size, QImage::Format_RGB32);
    }
    picture.fill(Cell_Gap);
    const QRgb colours[] = {White.rgb(), Red.rgb()};
    for (int row = 0; row < Grid_Rows; ++row) {
        for (int column = 0; column < Grid_Columns; ++column) {
            const bool on = lit[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const QRgb colour = colours[on ? 1 : 0];
            for (int y = 0; y < Cell; ++y) {
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(1 + row * Pitch + y));
                std::fill_n(line + 1 + column * Pitch, Cell, colour);
            }
        }
    }
}

} // namespace

ImageStrip::ImageStrip(const Scene& scene, Handlers handlers, QWidget* parent)
    : QWidget(parent), m_scene(scene), m_handlers(std::move(handlers)) {
    // First of all: with a screen reader on, the name set below makes Qt build the strip's
    // accessible interface at once and keep it, the default one if the factory is not there yet.
    install_image_strip_accessible();
    setObjectName(u"Strip"_s);
    setAccessibleName(u"Images"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Base);
    for (int image = 1; image < Slots; ++image) {
        m_numbers[static_cast<std::size_t>(image)] = QStaticText(QString::number(image));
        m_numbers[static_cast<std::size_t>(image)].setTextFormat(Qt::PlainText);
    }
    refresh();
}

void ImageStrip::refresh() {
    const int count = std::clamp(int{m_scene.Nombre_Images}, 0, int{Image_Max});
    if (count != m_count) {
        m_count = count;
        setMinimumHeight(heightForWidth(width()));
        updateGeometry();
        update();
    }
    const int current = m_scene.Image_Courante >= 1 && m_scene.Image_Courante <= m_count
                            ? m_scene.Image_Courante
                            : 0;
    if (current != m_current) {
        update(thumbnail_rect(m_current));
        update(thumbnail_rect(current));
        m_current = current;
        if (current != 0) {
            select(current);
        }
    }
    if (m_selected > m_count) {
        select(m_count);
    }
    for (int image = 1; image <= m_count; ++image) {
        update_thumbnail(image);
    }
}

void ImageStrip::update_thumbnail(int image) {
    Thumbnail& thumbnail = m_thumbnails[static_cast<std::size_t>(image)];
    const LitCells lit = lit_cells(m_scene, image);
    if (thumbnail.lit == lit) {
        return;
    }
    thumbnail.lit = lit;
    draw_picture(thumbnail.picture, lit);
    update(thumbnail_rect(image));
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        changed.setChild(image - 1);
        QAccessible::updateAccessibility(&changed);
    }
}

void ImageStrip::select(int image) {
    image = std::clamp(image, m_count > 0 ? 1 : 0, m_count);
    if (image == m_selected) {
        return;
    }
    update(thumbnail_rect(m_selected));
    m_selected = image;
    update(thumbnail_rect(m_selected));
    announce_selection();
    emit selection_moved(m_selected);
}

void ImageStrip::announce_selection() {
    if (m_selected == 0 || !hasFocus() || !QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(m_selected - 1);
    QAccessible::updateAccessibility(&focus);
}

void ImageStrip::activate(int image) {
    if (image >= 1 && image <= m_count) {
        m_handlers.go_to(image);
    }
}

int ImageStrip::columns_for(int width) const {
    return std::max(1, (width - 2 * Margin) / Tile_Width);
}

int ImageStrip::heightForWidth(int width) const {
    const int columns = columns_for(width);
    const int rows = std::max(1, (m_count + columns - 1) / columns);
    return 2 * Margin + rows * Tile_Height;
}

QSize ImageStrip::view_size(int columns, int rows) {
    return {2 * Margin + columns * Tile_Width, 2 * Margin + rows * Tile_Height};
}

QSize ImageStrip::sizeHint() const {
    const int width = view_size(10, 1).width();
    return {width, heightForWidth(width)};
}

QRect ImageStrip::thumbnail_rect(int image) const {
    if (image < 1 || image > m_count) {
        return {};
    }
    const int index = image - 1;
    return {Margin + index % m_columns * Tile_Width, Margin + index / m_columns * Tile_Height,
            Tile_Width, Tile_Height};
}

int ImageStrip::image_at(const QPoint& point) const {
    if (point.x() < Margin || point.y() < Margin) {
        return 0;
    }
    const int column = (point.x() - Margin) / Tile_Width;
    if (column >= m_columns) {
        return 0;
    }
    const int image = (point.y() - Margin) / Tile_Height * m_columns + column + 1;
    return image <= m_count ? image : 0;
}

int ImageStrip::drop_place(const QPoint& point) const {
    const int rows = std::max(1, (m_count + m_columns - 1) / m_columns);
    const int column = std::clamp((point.x() - Margin) / Tile_Width, 0, m_columns - 1);
    const int row = std::clamp((point.y() - Margin) / Tile_Height, 0, rows - 1);
    return std::clamp(row * m_columns + column + 1, 1, m_count);
}

QString ImageStrip::image_name(int image) const {
    // What its thumbnail shows, so that a screen reader hears what is drawn.
    const auto& shown = image >= 1 && image <= m_count
                            ? m_thumbnails[static_cast<std::size_t>(image)].lit
                            : std::optional<LitCells>();
    const int lit = shown ? lit_count(*shown) : 0;
    return u"Image %1, %2 lit"_s.arg(image).arg(lit);
}

void ImageStrip::resizeEvent(QResizeEvent* event) {
    m_columns = columns_for(width());
    setMinimumHeight(heightForWidth(width()));
    QWidget::resizeEvent(event);
}

void ImageStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.base());
    for (int image = 1; image <= m_count; ++image) {
        const QRect tile = thumbnail_rect(image);
        if (!event->region().intersects(tile)) {
            continue;
        }
        const bool current = image == m_current;
        if (current) {
            painter.fillRect(tile, colours.highlight());
        }
        const QPoint corner = tile.topLeft() + QPoint((Tile_Width - Picture_Size) / 2, 4);
        painter.drawImage(corner, m_thumbnails[static_cast<std::size_t>(image)].picture);
        const QStaticText& number = m_numbers[static_cast<std::size_t>(image)];
        painter.setPen(current ? colours.highlightedText().color() : colours.text().color());
        painter.drawStaticText(tile.left() +
                                   (Tile_Width - static_cast<int>(number.size().width())) / 2,
                               corner.y() + Picture_Size + 2, number);
        if (image == m_selected && hasFocus()) {
            painter.setPen(QPen(colours.text().color(), 1, Qt::DotLine));
            painter.drawRect(tile.adjusted(1, 1, -2, -2));
        }
        if (m_drop != 0 && image == m_drop && m_drop != m_pressed) {
            // Where the dragged image lands: before this one when it comes from after it.
            const int x = m_drop < m_pressed ? tile.left() : tile.right() - 2;
            painter.fillRect(x, tile.top(), 3, tile.height(), colours.text());
        }
    }
}

void ImageStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = image_at(event->position().toPoint());
    m_press_point = event->position().toPoint();
    m_drop = 0;
    if (m_pressed != 0) {
        select(m_pressed);
    }
}

void ImageStrip::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed == 0 || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    drag_to(event->position().toPoint());
}

void ImageStrip::drag_to(const QPoint& point) {
    if (m_pressed == 0 || (m_drop == 0 && (point - m_press_point).manhattanLength() <
                                              QApplication::startDragDistance())) {
        return;
    }
    const int drop = drop_place(point);
    if (drop != m_drop) {
        update(thumbnail_rect(m_drop));
        m_drop = drop;
        update(thumbnail_rect(m_drop));
    }
}

void ImageStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pressed == 0) {
        return;
    }
    const int from = m_pressed;
    const int to = m_drop;
    m_pressed = 0;
    m_drop = 0;
    update(thumbnail_rect(to));
    if (to == 0) {
        if (image_at(event->position().toPoint()) == from) {
            activate(from);
        }
    } else if (to != from) {
        m_handlers.move(from, to);
    }
}

bool ImageStrip::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Ctrl+D here duplicates the selected image, as Delete deletes it: the window's
        // Duplicate, on the thumbnail the keys are on.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_selected != 0 && key->key() == Qt::Key_D &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void ImageStrip::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (m_selected != 0 && modifiers == Qt::ControlModifier && event->key() == Qt::Key_D) {
        m_handlers.duplicate(m_selected);
        return;
    }
    if (modifiers != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        select(m_selected - 1);
        break;
    case Qt::Key_Right:
        select(m_selected + 1);
        break;
    case Qt::Key_Up:
        // Up and down keep to the selection's column; at the edge they stay.
        if (m_selected - m_columns >= 1) {
            select(m_selected - m_columns);
        }
        break;
    case Qt::Key_Down:
        if (m_selected + m_columns <= m_count) {
            select(m_selected + m_columns);
        }
        break;
    case Qt::Key_Home:
        select(1);
        break;
    case Qt::Key_End:
        select(m_count);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(m_selected);
        break;
    case Qt::Key_Delete:
        if (m_selected != 0) {
            m_handlers.remove(m_selected);
        }
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ImageStrip::focusInEvent(QFocusEvent* event) {
    update(thumbnail_rect(m_selected));
    announce_selection();
    QWidget::focusInEvent(event);
}

void ImageStrip::contextMenuEvent(QContextMenuEvent* event) {
    // The menu's commands act on the current image: the one under the pointer becomes it, as
    // a click makes it. From the keyboard, on the selection.
    const int image =
        event->reason() == QContextMenuEvent::Keyboard ? m_selected : image_at(event->pos());
    if (image != 0) {
        select(image);
        activate(image);
    }
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? mapToGlobal(thumbnail_rect(m_selected).center())
                          : event->globalPos();
    emit menu_requested(at);
}

void ImageStrip::focusOutEvent(QFocusEvent* event) {
    update(thumbnail_rect(m_selected));
    QWidget::focusOutEvent(event);
}

} // namespace motifs
