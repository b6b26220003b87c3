#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "scene/history.h"
#include "scene/scene.h"
#include "scene/scene_view.h"
#include "scene/transforms.h"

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

    /// The scene read at start-up is where the history begins, so that undo never goes behind
    /// the file the program was started with. Once a step has been made, the read is a step of
    /// its own instead, as any other load is. Returns whether the history begins there.
    bool begin_history_here();

    /// A click on the button of grid row 1..6, column 0..5: decided by what the button shows,
    /// not by the store, since a load does not repaint the grid.
    void toggle_cell(int row, int column);

    /// The field's text changed (typed, or set by a rule): makes the number current and shows
    /// it. Text that is no image slot 0..100 changes nothing, and the view shows that the field
    /// names no image until it does again.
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

    // Every rule below, and every rule above that changes the store or the count, is one step
    // of the history; navigation and playback are none.

    /// Takes back the last step: its cells and the count as they were, then makes the image
    /// that was current before it current again and shows it. Nothing when there is none.
    void undo();

    /// Makes the last step taken back again, and the image it left current.
    void redo();

    /// Whether undo and redo have a step to act on (a change made outside any rule counts as
    /// one for undo).
    bool can_undo() const { return m_history.can_undo() || !m_history.holds(m_scene); }
    bool can_redo() const { return m_history.can_redo() && m_history.holds(m_scene); }

    /// Where the scene's files go now, and what the path label says of it.
    ScenePlace place() const;

    /// A scene file was read into the scene, which stood at `before` until the load chose the
    /// file: the load becomes one step, and undo takes back its cells, its count and its place
    /// (Chemin, Nom_Scene, the path label), so that a save after it writes where the earlier
    /// scene belonged; redo puts the loaded file's place back. Without `before`, the load left
    /// the place as it was.
    void scene_loaded(const std::optional<ScenePlace>& before = std::nullopt);

    /// The pointer, pressed on the cell, left it with the button held: the cell is toggled as
    /// a click does, and every cell the drag enters afterwards takes the state it took, in the
    /// image the drag began on, whichever image playback shows meanwhile. The whole drag is one
    /// step, ended by end_drag.
    void start_drag(int row, int column);
    void drag_over(int row, int column);
    void end_drag();

    /// The cells of the current image, rows 0..7 and columns 0..7.
    ImageCells copy_image() const;

    /// Puts the cells into the current image, all 64 of them, and shows it.
    void paste_image(const ImageCells& cells);

    /// Inserts a copy of the current image right after it, shifting the later images up, and
    /// shows the copy. Only for an image of the scene (1..Nombre_Images), never above 100; a
    /// refusal is told to the view (refuse_step), as for insert_image and delete_image.
    void duplicate_image();

    /// Inserts an empty image before the current one, shifting it and the later ones up, and
    /// shows it. Only for an image of the scene, never above 100 images.
    void insert_image();

    /// Removes the current image, shifting the later ones down and emptying the slot freed at
    /// the end; shows the image that takes its place (the new last one when it was the last).
    /// Only for an image of the scene, never below one image.
    void delete_image();

    /// Transforms the 36 grid cells of the current image and shows it (see transform_cells).
    void transform_image(ImageTransform transform);

    /// Moves image `from` to place `to`, the images between moving up or down one place to
    /// make room, and makes it current there. Only between images of the scene
    /// (1..Nombre_Images).
    void move_image(std::int16_t from, std::int16_t to);
    /// The current image one place earlier or later, where it stays current.
    void move_image_earlier();
    void move_image_later();

    /// Puts `cells` in place of every image slot and `count` in place of the count, as an
    /// import of pictures does (Chemin and Nom_Scene stay), then makes image 1 current through
    /// the field and shows it: one step.
    void replace_images(const Scene::Store& cells, std::int16_t count);

    // Why a rule would do nothing now, as the user reads it; empty when it would act. Menus
    // grey a command for it and its key says it. In editor_conditions.cpp.
    std::string why_no_undo() const;
    std::string why_no_redo() const;
    std::string why_no_next_image() const;
    std::string why_no_previous_image() const;
    /// For duplicate_image and insert_image.
    std::string why_no_added_image() const;
    std::string why_no_deleted_image() const;
    std::string why_no_move_earlier() const;
    std::string why_no_move_later() const;

    const History& history() const { return m_history; }
    Scene& scene() { return m_scene; }

private:
    struct Drag {
        std::int16_t image_before;
        bool lit;
    };

    /// Ends a user's step begun with `image_before` current, unless a drag holds it open.
    void end_step(std::int16_t image_before);
    void show_restored(const std::optional<History::Restored>& restored);
    void copy_slot(int from, int to);
    void clear_slot(int image);
    bool current_in_scene() const;
    /// What is said when the current image is outside the scene, empty when it is in it.
    std::string why_outside_the_scene() const;
    /// Moves the current image and those after it one slot on and counts one image more;
    /// false, changing nothing, when the current image is outside the scene or it is full.
    bool shift_from_current();

    Scene& m_scene;
    SceneView& m_view;
    std::string m_decimal_point = ".";
    History m_history;
    std::optional<Drag> m_drag;
};

} // namespace motifs
