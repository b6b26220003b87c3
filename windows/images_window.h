#pragma once

#include <functional>

#include <QPoint>
#include <QWidget>

#include "windows/image_strip.h"

class QMenu;
class QScrollArea;
class QTimer;

namespace motifs {

class CommandTable;

/// The window "Images": the image strip in a window of its own, scrolled when the scene is
/// longer than it is high. It blocks no other window. The current image and the keyboard's
/// selection are always scrolled into view, and a thumbnail dragged near the top or bottom
/// edge scrolls the view at a steady pace.
class ImagesWindow final : public QWidget {
    Q_OBJECT

public:
    ImagesWindow(const Scene& scene, ImageStrip::Handlers handlers, QWidget* parent = nullptr);

    /// The main window's commands work here too, by their keys, and those on the current
    /// image are its right click's menu. Escape and Ctrl+W run `close_by_key`.
    void take_commands(CommandTable& commands, std::function<void()> close_by_key);

    /// The scene may have changed: the strip shows it again, if the window is on screen, and
    /// once more when the event in hand has been handled.
    void refresh();

    ImageStrip* strip() const { return m_strip; }
    QScrollArea* scroll_area() const { return m_scroll; }
    /// The right click's menu, once it has been asked for.
    QMenu* menu() const { return m_menu; }

    /// How far from the view's top or bottom edge a drag scrolls, and how fast: a step of
    /// Scroll_Step pixels every Scroll_Tick_Ms.
    static constexpr int Scroll_Edge = 24;
    static constexpr int Scroll_Step = 8;
    static constexpr int Scroll_Tick_Ms = 25;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Scrolls the thumbnail of `image` into view, whole.
    void follow(int image);
    /// The pointer at `point` of the view, with a thumbnail held: scrolls while it is near
    /// an edge.
    void drag_at(const QPoint& point);
    void scroll_tick();

    ImageStrip* m_strip;
    QScrollArea* m_scroll;
    QTimer* m_drag_scroll;
    QPoint m_drag_point; // in the view's coordinates
    int m_drag_direction = 0;
    const CommandTable* m_commands = nullptr;
    QMenu* m_menu = nullptr;
    bool m_refresh_posted = false; // the strip's refresh is already asked for after this event
};

} // namespace motifs
