#pragma once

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

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

} // namespace motifs
