#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QImage>
#include <QStaticText>
#include <QWidget>

#include "scene/lit_cells.h"

namespace motifs {

/// Every image of the scene (1 to Nombre_Images) as a small thumbnail of its 36 grid cells, in
/// order, row after row as wide as the strip is, the current image marked. A click on a
/// thumbnail goes to its image; dragging one to another place moves its image there. Keys:
/// the arrows, Home and End move the selection, Enter or Space goes to it, Delete deletes it,
/// Ctrl+D duplicates it. The selection follows the current image as it changes.
class ImageStrip final : public QWidget {
    Q_OBJECT

public:
    /// What the strip asks of the window, each for an image of the scene.
    struct Handlers {
        std::function<void(int image)> go_to;
        std::function<void(int from, int to)> move;
        std::function<void(int image)> remove;
        std::function<void(int image)> duplicate;
    };

    ImageStrip(const Scene& scene, Handlers handlers, QWidget* parent = nullptr);

    /// The scene may have changed: repaints the thumbnails whose cells differ from what they
    /// show, the marks that moved, and the whole strip when the count changed.
    void refresh();

    /// The images shown: Nombre_Images, within 0..100.
    int count() const { return m_count; }
    /// The current image when it is one of the scene's, else 0.
    int current() const { return m_current; }
    /// The image the keys act on, 0 when there is none.
    int selected() const { return m_selected; }
    void select(int image);
    /// Goes to `image`, as a click on its thumbnail does.
    void activate(int image);

    /// Where image `image`'s thumbnail lies in the strip.
    QRect thumbnail_rect(int image) const;
    /// The image whose thumbnail holds `point`, or 0.
    int image_at(const QPoint& point) const;
    /// What a screen reader says of a thumbnail: "Image 3, 7 lit".
    QString image_name(int image) const;

    /// Whether a thumbnail is held with the left button, to be dragged.
    bool dragging() const { return m_pressed != 0; }
    /// The held thumbnail was dragged to `point`: the place it would land is shown there.
    void drag_to(const QPoint& point);

    /// The size that shows `columns` thumbnails a row and `rows` rows.
    static QSize view_size(int columns, int rows);

signals:
    /// The selection moved to `image`: the window scrolls it into view.
    void selection_moved(int image);
    /// A right click, or the Menu key, asks for the image commands over `image` (made current
    /// first) at the screen point `global`.
    void menu_requested(const QPoint& global);

public:
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Thumbnail {
        std::optional<LitCells> lit; // what `picture` shows; empty: not drawn yet
        QImage picture;
    };

    int columns_for(int width) const;
    /// The place a drag dropped at `point` moves its image to.
    int drop_place(const QPoint& point) const;
    void update_thumbnail(int image);
    void announce_selection();

    const Scene& m_scene;
    Handlers m_handlers;
    std::array<Thumbnail, Slots> m_thumbnails;
    std::array<QStaticText, Slots> m_numbers;
    int m_count = 0;
    int m_current = 0;
    int m_selected = 0;
    int m_columns = 1;
    int m_pressed = 0; // the image pressed with the left button held, 0 when none
    QPoint m_press_point;
    int m_drop = 0; // while dragging, the place the image would move to
};

} // namespace motifs
