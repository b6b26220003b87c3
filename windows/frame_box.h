#pragma once

#include <QGroupBox>

namespace motifs {

/// A frame with its title on its etched border line, in the frame's own font. Drawn by hand:
/// the style's group box costs a decoded border image and a bold title font at start-up.
class FrameBox final : public QGroupBox {
    Q_OBJECT

public:
    FrameBox(const QString& title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace motifs
