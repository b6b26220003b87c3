#pragma once

#include <functional>
#include <utility>

#include <QColor>
#include <QPushButton>

namespace motifs {

/// A push button drawn in its own background colour, whatever the style: the colour is what
/// the button shows and what the window reads back (a lit cell, the playback state).
class ColourButton final : public QPushButton {
    Q_OBJECT

public:
    explicit ColourButton(const QColor& colour, QWidget* parent = nullptr);
    ColourButton(const QString& text, const QColor& colour, QWidget* parent = nullptr);

    const QColor& colour() const { return m_colour; }

    /// Repaints only when the colour changes, so showing the same picture again costs nothing.
    void set_colour(const QColor& colour);

    /// Paints `tint` in place of the colour, or the colour again for an invalid one. Only the
    /// picture changes: colour(), and the state that follows it, stay the colour's.
    void set_tint(const QColor& tint);
    const QColor& tint() const { return m_tint; }

    /// Makes the button a toggle whose pressed state is its showing `on_colour`, so that a
    /// screen reader tells it as on or off. The state follows the colour alone: a click leaves
    /// it to the window, which sets the colour, and a toggle asked for from outside (a screen
    /// reader's "toggle" action) is a click.
    void follow_colour_as_state(const QColor& on_colour);

    /// Runs `action` at each click (the mouse, the keyboard, a screen reader's press), before
    /// the button repaints its released look rather than after, as a handler of clicked() would:
    /// the change the click makes and the release then show in one paint.
    void on_click(std::function<void()> action) { m_on_click = std::move(action); }

    /// The colour of the caption and the focus ring: black, which reads on white, red, green
    /// and orange, whatever the desktop's theme.
    static QColor ink() { return Qt::black; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    void checkStateSet() override;

private:
    /// Puts the pressed state back to what the colour says.
    void show_colour_as_state();

    QColor m_colour;
    QColor m_on_colour;           // valid when the pressed state follows the colour
    QColor m_tint;                // painted instead of the colour when valid
    bool m_setting_state = false; // the state is being set from the colour
    std::function<void()> m_on_click;
};

} // namespace motifs
