#pragma once

#include <QWidget>

#include "windows/image_strip.h"

namespace motifs {

/// The window "Images": the image strip in a window of its own, scrolled when the scene is
/// longer than it is high. It blocks no other window.
class ImagesWindow final : public QWidget {
    Q_OBJECT

public:
    ImagesWindow(const Scene& scene, ImageStrip::Handlers handlers, QWidget* parent = nullptr);

    /// The scene may have changed: the strip shows it again, if the window is on screen.
    void refresh();

    ImageStrip* strip() const { return m_strip; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ImageStrip* m_strip;
};

} // namespace motifs
