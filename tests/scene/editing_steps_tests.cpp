// The rules kept in the history: undo and redo, drag to paint, paste, and the images
// duplicated, inserted and deleted.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fake_view.h"
#include "scene/editor.h"

namespace motifs {
namespace {

using ::testing::ElementsAre;

class StepsTest : public EditorTest {
protected:
    // Images 1..count each marked with their own number in cell (1, 0) and, for the grid,
    // lit at (6, 5); images above the count hold 0.
    void number_images(std::int16_t count) {
        scene.Nombre_Images = count;
        for (std::int16_t image = 1; image <= count; ++image) {
            scene.cell(1, 0, image) = image;
            scene.cell(6, 5, image) = 1;
            scene.cell(7, 7, image) = image; // a row the grid never shows travels too
        }
        editor.scene_loaded();
    }

    // The marks of images 1..count, the numbers the images carried before the rule.
    std::vector<int> marks() const {
        std::vector<int> found;
        for (int image = 1; image <= scene.Nombre_Images; ++image) {
            EXPECT_EQ(scene.cell(7, 7, image), scene.cell(1, 0, image)) << image;
            found.push_back(scene.cell(1, 0, image));
        }
        return found;
    }
};

TEST_F(StepsTest, UndoTakesBackACellAndShowsItsImage) {
    editor.toggle_cell(2, 3);
    go_to(0); // navigating elsewhere is no step
    ASSERT_EQ(editor.history().steps(), 1U);

    editor.undo();
    EXPECT_EQ(scene.cell(2, 3, 1), 0);
    EXPECT_EQ(scene.Image_Courante, 1);
    EXPECT_THAT(view.effects, ElementsAre("field 1", "show 1", "count 1"));
    EXPECT_FALSE(view.grid[2][3]);

    view.effects.clear();
    editor.redo();
    EXPECT_EQ(scene.cell(2, 3, 1), 1);
    EXPECT_THAT(view.effects, ElementsAre("field 1", "show 1", "count 1"));
    EXPECT_TRUE(view.grid[2][3]);
}

TEST_F(StepsTest, UndoOfAStepPastTheEndGivesBackTheCount) {
    editor.avancer();
    editor.avancer();
    EXPECT_EQ(scene.Nombre_Images, 3);

    editor.undo();
    EXPECT_EQ(scene.Nombre_Images, 2);
    EXPECT_EQ(scene.Image_Courante, 2);
    EXPECT_EQ(view.count_label, "2");
    EXPECT_EQ(view.field, "2");
    editor.undo();
    EXPECT_EQ(scene.Nombre_Images, 1);
    EXPECT_EQ(scene.Image_Courante, 1);

    editor.redo();
    editor.redo();
    EXPECT_EQ(scene.Nombre_Images, 3);
    EXPECT_EQ(scene.Image_Courante, 3);
    EXPECT_EQ(view.count_label, "3");
}

TEST_F(StepsTest, UndoOfEffacerOnTheLastImage) {
    number_images(3);
    go_to(3);
    editor.effacer();
    ASSERT_EQ(scene.Nombre_Images, 2);

    view.effects.clear();
    editor.undo();
    EXPECT_EQ(scene.Nombre_Images, 3);
    EXPECT_THAT(marks(), ElementsAre(1, 2, 3));
    EXPECT_THAT(view.effects, ElementsAre("field 3", "show 3", "count 3"));
}

TEST_F(StepsTest, NavigationAndPlaybackAreNoSteps) {
    number_images(5);
    const std::size_t steps = editor.history().steps();
    go_to(2);
    editor.avancer(); // inside the scene
    editor.reculer();
    type("4");
    type("");
    editor.toggle_playback();
    for (int tick = 0; tick < 7; ++tick) {
        editor.playback_step();
    }
    editor.set_speed(100);
    editor.toggle_playback();
    editor.effacer(); // the image on view holds its marks: a step
    EXPECT_EQ(editor.history().steps(), steps + 1);
    editor.effacer(); // emptied already, inside the scene: nothing changes
    EXPECT_EQ(editor.history().steps(), steps + 1);
}

TEST_F(StepsTest, UndoWithNothingToTakeBackDoesNothing) {
    editor.undo();
    editor.redo();
    EXPECT_TRUE(view.effects.empty());
}

// A load changes the store outside any rule; the window tells the editor, and the load
// becomes a step like any other.
TEST_F(StepsTest, HistoryAcrossALoad) {
    editor.toggle_cell(1, 1);
    const Scene before_load = scene;

    scene.Nombre_Images = 4;
    scene.cell(3, 3, 4) = 1;
    scene.cell(1, 1, 1) = 0;
    editor.scene_loaded();
    const Scene loaded = scene;
    editor.toggle_cell(2, 2); // after the load

    editor.undo();
    EXPECT_EQ(scene, loaded);
    editor.undo();
    EXPECT_EQ(scene.Motifs, before_load.Motifs);
    EXPECT_EQ(scene.Nombre_Images, 1);
    EXPECT_EQ(view.count_label, "1");
    editor.undo();
    EXPECT_EQ(scene.cell(1, 1, 1), 0);

    editor.redo();
    editor.redo();
    EXPECT_EQ(scene.Motifs, loaded.Motifs);
    EXPECT_EQ(view.count_label, "4");
}

TEST_F(StepsTest, AChangeOutsideAnyRuleIsUndoneFirst) {
    editor.toggle_cell(1, 1);
    scene.cell(4, 4, 1) = 1; // a load the window did not report
    editor.undo();
    EXPECT_EQ(scene.cell(4, 4, 1), 0);
    EXPECT_EQ(scene.cell(1, 1, 1), 1);
}

TEST_F(StepsTest, DragGivesEveryCellEnteredTheFirstCellsStateAsOneStep) {
    scene.cell(1, 3, 1) = 2; // shown dark, a value only a file gives
    view.grid[1][4] = true;
    scene.cell(1, 4, 1) = 1;
    editor.scene_loaded();
    editor.start_drag(1, 0);
    EXPECT_TRUE(view.grid[1][0]);
    for (int column = 1; column < Grid_Columns; ++column) {
        editor.drag_over(1, column);
    }
    editor.drag_over(2, 5);
    editor.undo(); // no undo in the middle of a drag
    EXPECT_TRUE(view.grid[2][5]);
    editor.end_drag();

    for (int column = 0; column < Grid_Columns; ++column) {
        EXPECT_EQ(scene.cell(1, column, 1), 1) << column;
        EXPECT_TRUE(view.grid[1][column]) << column;
    }
    EXPECT_EQ(scene.cell(2, 5, 1), 1);
    EXPECT_EQ(editor.history().steps(), 2U);

    editor.undo();
    EXPECT_EQ(scene.cell(1, 0, 1), 0);
    EXPECT_EQ(scene.cell(1, 3, 1), 2);
    EXPECT_EQ(scene.cell(2, 5, 1), 0);
    EXPECT_TRUE(view.grid[1][4]);
    EXPECT_FALSE(view.grid[1][0]);
}

TEST_F(StepsTest, DragFromALitCellPaintsDark) {
    editor.toggle_cell(3, 0);
    editor.toggle_cell(3, 1);
    editor.start_drag(3, 0);
    editor.drag_over(3, 1);
    editor.drag_over(3, 2); // dark already: stays so
    editor.end_drag();
    EXPECT_EQ(scene.cell(3, 0, 1), 0);
    EXPECT_EQ(scene.cell(3, 1, 1), 0);
    EXPECT_EQ(scene.cell(3, 2, 1), 0);
    EXPECT_FALSE(view.grid[3][1]);
    EXPECT_EQ(editor.history().steps(), 3U);
    editor.drag_over(3, 3); // no drag under way: nothing
    EXPECT_FALSE(view.grid[3][3]);
}

TEST_F(StepsTest, CopyAndPasteCarryAllSixtyFourCells) {
    number_images(2);
    go_to(1);
    scene.cell(0, 0, 1) = -4;
    editor.scene_loaded();
    const ImageCells copied = editor.copy_image();
    EXPECT_EQ(copied[0], -4);
    EXPECT_EQ(copied[1 * Columns + 0], 1);
    EXPECT_EQ(copied[6 * Columns + 5], 1);
    EXPECT_EQ(copied[7 * Columns + 7], 1);

    go_to(2);
    editor.paste_image(copied);
    EXPECT_THAT(view.effects, ElementsAre("show 2"));
    EXPECT_EQ(editor.copy_image(), copied);
    EXPECT_EQ(scene.Image_Courante, 2);
    EXPECT_EQ(scene.Nombre_Images, 2);

    editor.undo();
    EXPECT_EQ(scene.cell(1, 0, 2), 2);
    EXPECT_EQ(scene.cell(0, 0, 2), 0);
}

enum class Rule { Duplicate, Insert, Delete };

struct ShiftCase {
    const char* what;
    Rule rule;
    std::int16_t count;
    std::int16_t current;
    std::vector<int> marks; // images 1..count afterwards, by the mark they carried; 0 empty
    int current_after;
    bool step; // false: the rule refused, nothing changed

    friend void PrintTo(const ShiftCase& c, std::ostream* out) { *out << c.what; }
};

class ShiftTest : public StepsTest, public ::testing::WithParamInterface<ShiftCase> {};

void run(SceneEditor& editor, Rule rule) {
    switch (rule) {
    case Rule::Duplicate:
        editor.duplicate_image();
        break;
    case Rule::Insert:
        editor.insert_image();
        break;
    case Rule::Delete:
        editor.delete_image();
        break;
    }
}

TEST_P(ShiftTest, ShiftsTheLaterImagesAndIsOneStep) {
    const ShiftCase& c = GetParam();
    number_images(c.count);
    go_to(c.current);
    const Scene before = scene;
    const std::size_t steps = editor.history().steps();

    run(editor, c.rule);

    EXPECT_EQ(editor.history().steps(), steps + (c.step ? 1 : 0));
    if (!c.step) {
        // Refused: nothing changed, and the view is told so, once.
        EXPECT_EQ(scene, before);
        ASSERT_EQ(view.effects.size(), 1U);
        EXPECT_THAT(view.effects[0], ::testing::StartsWith("refused: "));
        return;
    }
    EXPECT_EQ(marks(), c.marks);
    const std::string after = std::to_string(c.current_after);
    EXPECT_EQ(scene.Image_Courante, c.current_after);
    EXPECT_THAT(view.effects, ElementsAre("field " + after, "show " + after,
                                          "count " + std::to_string(c.marks.size())));
    // The slot freed past the new end is empty: stepping past the end shows nothing old.
    if (c.rule == Rule::Delete) {
        EXPECT_EQ(scene.cell(1, 0, c.count), 0);
    }

    editor.undo();
    EXPECT_EQ(scene.Motifs, before.Motifs);
    EXPECT_EQ(scene.Nombre_Images, c.count);
    EXPECT_EQ(scene.Image_Courante, c.current);
    editor.redo();
    EXPECT_EQ(marks(), c.marks);
    EXPECT_EQ(scene.Image_Courante, c.current_after);
}

std::vector<int> one_to(int last) {
    std::vector<int> marks;
    for (int mark = 1; mark <= last; ++mark) {
        marks.push_back(mark);
    }
    return marks;
}

std::vector<int> with(std::vector<int> marks, std::size_t at, int mark) {
    marks.insert(marks.begin() + static_cast<std::ptrdiff_t>(at), mark);
    return marks;
}

std::vector<int> without(std::vector<int> marks, std::size_t at) {
    marks.erase(marks.begin() + static_cast<std::ptrdiff_t>(at));
    return marks;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ShiftTest,
    ::testing::Values(
        ShiftCase{"duplicate inside", Rule::Duplicate, 4, 2, {1, 2, 2, 3, 4}, 3, true},
        ShiftCase{"duplicate the last", Rule::Duplicate, 3, 3, {1, 2, 3, 3}, 4, true},
        ShiftCase{"duplicate one image", Rule::Duplicate, 1, 1, {1, 1}, 2, true},
        ShiftCase{"duplicate to 100", Rule::Duplicate, 99, 50, with(one_to(99), 50, 50), 51, true},
        ShiftCase{"duplicate at 100", Rule::Duplicate, 100, 50, {}, 0, false},
        ShiftCase{"duplicate slot 0", Rule::Duplicate, 3, 0, {}, 0, false},
        ShiftCase{"duplicate past the end", Rule::Duplicate, 3, 7, {}, 0, false},
        ShiftCase{"insert inside", Rule::Insert, 4, 2, {1, 0, 2, 3, 4}, 2, true},
        ShiftCase{"insert before the first", Rule::Insert, 2, 1, {0, 1, 2}, 1, true},
        ShiftCase{"insert to 100", Rule::Insert, 99, 99, with(one_to(99), 98, 0), 99, true},
        ShiftCase{"insert at 100", Rule::Insert, 100, 1, {}, 0, false},
        ShiftCase{"insert past the end", Rule::Insert, 3, 4, {}, 0, false},
        ShiftCase{"delete inside", Rule::Delete, 4, 2, {1, 3, 4}, 2, true},
        ShiftCase{"delete the first", Rule::Delete, 3, 1, {2, 3}, 1, true},
        ShiftCase{"delete the last", Rule::Delete, 3, 3, {1, 2}, 2, true},
        ShiftCase{"delete from 100", Rule::Delete, 100, 100, without(one_to(100), 99), 99, true},
        ShiftCase{"delete the only image", Rule::Delete, 1, 1, {}, 0, false},
        ShiftCase{"delete slot 0", Rule::Delete, 3, 0, {}, 0, false},
        ShiftCase{"delete past the end", Rule::Delete, 3, 5, {}, 0, false}),
    [](const ::testing::TestParamInfo<ShiftCase>& row) {
        std::string name = row.param.what;
        for (char& c : name) {
            c = (c == ' ') ? '_' : c;
        }
        return name;
    });

TEST_F(StepsTest, DeleteAfterALoadOfCountZeroRefuses) {
    scene.Nombre_Images = 0;
    editor.scene_loaded();
    editor.delete_image();
    editor.duplicate_image();
    editor.insert_image();
    EXPECT_EQ(scene.Nombre_Images, 0);
    EXPECT_THAT(view.effects, ElementsAre("refused: Image 1 is not an image of the scene",
                                          "refused: Image 1 is not an image of the scene",
                                          "refused: Image 1 is not an image of the scene"));
}

// Each refusal says why, in words a screen reader can read out.
TEST_F(StepsTest, RefusedStepsSayWhy) {
    editor.delete_image();
    scene.Nombre_Images = Image_Max;
    editor.scene_loaded();
    editor.duplicate_image();
    editor.insert_image();
    EXPECT_THAT(view.effects, ElementsAre("refused: A scene keeps one image at least",
                                          "refused: The scene holds 100 images, the most it can",
                                          "refused: The scene holds 100 images, the most it can"));
    EXPECT_EQ(editor.history().steps(), 1U); // the count set above, no more
}

// A load moves the scene's place too: undo gives back the place the scene stood at (where a
// save then writes), redo the loaded file's; the steps around it leave the place alone.
TEST_F(StepsTest, UndoOfALoadGivesBackWhereTheSceneStood) {
    view.path_label = "/home/ada/Sans_Nom.SCN";
    editor.toggle_cell(2, 3);
    const ScenePlace earlier = editor.place();
    const Scene::Store earlier_store = scene.Motifs;

    // The load: the file's cells and count, its directory and name, the label naming it.
    scene.Chemin = "/scenes";
    scene.Nom_Scene = "good";
    view.path_label = "/scenes/good.scn";
    scene.Nombre_Images = 4;
    scene.cell(3, 3, 4) = 1;
    scene.cell(2, 3, 1) = 0;
    editor.scene_loaded(earlier);
    const ScenePlace loaded = editor.place();
    editor.toggle_cell(5, 5); // a step after the load, on its image 1

    editor.undo();
    EXPECT_EQ(editor.place(), loaded);
    editor.undo();
    EXPECT_EQ(editor.place(), earlier);
    EXPECT_EQ(scene.Motifs, earlier_store);
    EXPECT_EQ(scene.Nombre_Images, 1);
    EXPECT_EQ(view.path_label, "/home/ada/Sans_Nom.SCN");
    EXPECT_EQ(view.field, "1");

    editor.redo();
    EXPECT_EQ(editor.place(), loaded);
    EXPECT_EQ(scene.Nombre_Images, 4);
    EXPECT_EQ(scene.cell(3, 3, 4), 1);
}

// A load that brings the very cells the scene had still moves its place: a step of its own.
TEST_F(StepsTest, ALoadOfTheSameCellsElsewhereIsAStep) {
    const ScenePlace earlier = editor.place();
    scene.Nom_Scene = "copy";
    view.path_label = "copy.scn";
    editor.scene_loaded(earlier);
    ASSERT_EQ(editor.history().steps(), 1U);
    editor.undo();
    EXPECT_EQ(editor.place(), earlier);

    // Without a place of its own, a load that changed nothing is no step.
    editor.redo();
    editor.scene_loaded();
    EXPECT_EQ(editor.history().steps(), 1U);
}

// Playback moving on beneath a drag: the cells entered after it are stored in the image the
// drag began on, and shown only while that image is.
TEST_F(StepsTest, ADragPaintsTheImageItBeganOn) {
    scene.Nombre_Images = 3;
    editor.scene_loaded();
    editor.start_drag(2, 0);
    editor.playback_step(); // shows image 1, makes image 2 current
    editor.playback_step(); // image 3
    ASSERT_EQ(scene.Image_Courante, 3);
    editor.drag_over(2, 1);
    EXPECT_EQ(scene.cell(2, 1, 1), 1);
    EXPECT_EQ(scene.cell(2, 1, 3), 0);
    EXPECT_FALSE(view.grid[2][1]);
    editor.end_drag();

    editor.undo();
    EXPECT_EQ(scene.cell(2, 0, 1), 0);
    EXPECT_EQ(scene.cell(2, 1, 1), 0);
    EXPECT_EQ(scene.Image_Courante, 1);
}

} // namespace
} // namespace motifs
