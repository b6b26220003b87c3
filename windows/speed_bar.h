#pragma once

#include <QScrollBar>

namespace motifs {

/// The Speed bar: a horizontal scroll bar that shows when it has the keyboard focus. Styles
/// draw no focus on a scroll bar, so one that takes the arrow keys would give no sign of it.
class SpeedBar final : public QScrollBar {
    Q_OBJECT

public:
    explicit SpeedBar(QWidget* parent = nullptr);

    /// The ring's width in pixels, along every edge of the bar.
    static constexpr int Focus_Width = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace motifs
