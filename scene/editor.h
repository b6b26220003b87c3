#pragma once

#include <cstdint>
#include <string>

#include "scene/scene.h"
#include "scene/scene_view.h"

namespace motifs {

/// The editing rules of a scene, each run to completion with its effects handed to the view
/// in order. Whenever a rule sets the image-number field, the field's change rule runs at
/// once, nested, before the rule goes on: that is how the new number becomes current.
class SceneEditor final {
public:
    SceneEditor(Scene& scene, SceneView& view);

    /// The decimal separator of the user's number settings, used to read the field.
    void set_decimal_point(std::string decimal_point) {
        m_decimal_point = std::move(decimal_point);
    }

    /// Gives the scene its start-up values, in the order the program has always set them.
    void start_up();

    /// A click on the button of grid row 1..6, column 0..5: decided by what the button shows,
    /// not by the store, since a load does not repaint the grid.
    void toggle_cell(int row, int column);

    /// The field's text changed (typed, or set by a rule): makes the number current and shows
    /// it. Text that is no image slot 0..100 changes nothing.
    void image_field_changed(const std::string& text);

    /// "->": the next image, never above 100; stepping past the end lengthens the scene.
    void avancer();

    /// "<-": the previous image, never below 1; the scene keeps its length.
    void reculer();

    /// "x": empties the current image (rows 0..6, columns 0..5); when the field names the last
    /// image, the scene loses it and shows the new last one (never fewer than one image).
    void effacer();

    /// One tick of playback: shows Image_Auto, moves it on by one (back to 1 past the end, so a
    /// count of 0 or less plays like one image) and makes that image current through the field.
    void playback_step();

    /// A click on AUTOMATIC, decided by the button's colour: red starts playback from image 1
    /// (the first tick comes one interval later), green stops it. Nothing on view changes.
    void toggle_playback();

    /// A finished change of the Speed bar: Vitesse and the timer's interval take its value.
    void set_speed(std::int16_t milliseconds);

    /// Stops the timer and leaves AUTOMATIC's colour alone, as "Generate file" does: a running
    /// playback stays green, and the next click on it only turns it red.
    void halt_playback();

    /// Sets the field to n and runs its change rule; playback moves on through this too.
    void set_image_field(std::int16_t image);

    Scene& scene() { return m_scene; }

private:
    Scene& m_scene;
    SceneView& m_view;
    std::string m_decimal_point = ".";
};

} // namespace motifs
