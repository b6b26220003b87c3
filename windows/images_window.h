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

    /// The scene may have changed: the strip shows it again, if the window is on screen, and
    /// once more when the event in hand has been handled.
    void refresh();

    ImageStrip* strip() const { return m_strip; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ImageStrip* m_strip;
    bool m_refresh_posted = false; // the strip's refresh is already asked for after this event
};

} // namespace motifs
