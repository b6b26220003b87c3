#pragma once

#include <cstdint>
#include <string>

namespace motifs {

/// What the editing rules need of the window that shows the scene. Rows are grid rows 1..6,
/// columns 0..5.
class SceneView {
public:
    virtual ~SceneView() = default;

    /// Paints image `image` onto the grid.
    virtual void show_image(std::int16_t image) = 0;

    /// Whether the cell's button shows lit (red) right now.
    virtual bool cell_shown_lit(int row, int column) const = 0;

    /// Shows one cell lit (red) or dark (white).
    virtual void show_cell(int row, int column, bool lit) = 0;

    /// Puts text into the image-number field. The editor runs the field's change rule itself
    /// right after, so the view must not report this as a change of its own.
    virtual void set_image_field_text(const std::string& text) = 0;

    /// The text the image-number field holds.
    virtual std::string image_field_text() const = 0;

    /// A step was asked for that the rules refuse, so nothing changed: the view gives the
    /// desktop's sign of it, saying `why` to those who listen.
    virtual void refuse_step(const std::string& why) = 0;

    /// Shows that the field's text names no image (a number its change rule refuses, so the
    /// grid still shows the image before), or clears that as soon as it names one again.
    virtual void show_image_field_names_no_image(bool names_none) = 0;

    /// Puts the number into the count label.
    virtual void set_count_label(std::int16_t count) = 0;

    /// The text the scene-path label shows, and a new one for it.
    virtual std::string path_label_text() const = 0;
    virtual void set_path_label_text(const std::string& text) = 0;

    /// Whether the AUTOMATIC button shows playback running (green) right now: its colour is
    /// the playback state.
    virtual bool playback_shown_running() const = 0;

    /// Shows AUTOMATIC green (running) or red (stopped).
    virtual void show_playback_running(bool running) = 0;

    /// Enables or disables the playback timer, whose ticks run SceneEditor::playback_step.
    virtual void set_playback_timer(bool enabled) = 0;

    /// Sets the playback timer's interval in milliseconds.
    virtual void set_playback_interval(std::int16_t milliseconds) = 0;
};

} // namespace motifs
