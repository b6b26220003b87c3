/*
 * Drives a SceneEditor call by call and checks the scene it changes, the view it paints and the
 * order of the effects the view wrote down. The fixture has already run start_up, so a test begins
 * on image 1 of a one-image scene. Values a test writes straight into the scene do not reach the
 * view, so a test that needs the two to agree sets the view by hand or goes through the editor.
 * go_to drops the effects it caused; after a plain type, a test clears them itself when it wants
 * only those of the next call.
 */
#include "scene/editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "fake_view.h"
#include "scene/paths.h"

namespace motifs {
namespace {

using ::testing::ElementsAre;

// The scene is given leftover values first, so the test shows that start_up resets them and does
// not merely rely on a new Scene's defaults.
TEST_F(EditorTest, StartUpGivesAOneImageSceneAtHome) {
    Scene fresh;
    fresh.Nombre_Images = 7;
    fresh.Image_Courante = 5;
    fresh.Image_Auto = 3;
    fresh.Nom_Scene = "vague";
    FakeView fresh_view(fresh);
    SceneEditor fresh_editor(fresh, fresh_view);
    fresh_editor.start_up();

    EXPECT_EQ(fresh.Nombre_Images, 1);
    EXPECT_EQ(fresh.Image_Courante, 1);
    EXPECT_EQ(fresh.Image_Auto, 1);
    EXPECT_EQ(fresh.Vitesse, 0);
    EXPECT_EQ(fresh.Nom_Scene, "Sans_Nom.SCN");
    EXPECT_EQ(fresh.Chemin, start_directory());
    EXPECT_TRUE(fresh_view.effects.empty());
    // Comparing whole scenes also covers what is not listed above, such as the cells: apart from
    // Chemin, the result equals a default Scene.
    Scene expected;
    expected.Chemin = start_directory();
    EXPECT_EQ(fresh, expected);
}

// The new state comes from what the button shows: lit turns white and stores 0, white turns lit
// and stores 1. The stored value is overwritten, not flipped.
TEST_F(EditorTest, ToggleFollowsTheButtonNotTheStore) {
    editor.toggle_cell(1, 0);
    EXPECT_TRUE(view.grid[1][0]);
    EXPECT_EQ(scene.cell(1, 0, 1), 1);

    editor.toggle_cell(1, 0);
    EXPECT_FALSE(view.grid[1][0]);
    EXPECT_EQ(scene.cell(1, 0, 1), 0);

    // A red button turns white and stores 0 whatever the store held.
    scene.cell(6, 5, 1) = 2;
    // The view lights only a stored 1, so painting this 2 would leave the button white; it is set
    // red by hand.
    view.grid[6][5] = true;
    editor.toggle_cell(6, 5);
    EXPECT_FALSE(view.grid[6][5]);
    EXPECT_EQ(scene.cell(6, 5, 1), 0);

    // A white button over a stored 1 (a load does not repaint) turns red and stores 1 again.
    scene.cell(3, 3, 1) = 1;
    editor.toggle_cell(3, 3);
    EXPECT_TRUE(view.grid[3][3]);
    EXPECT_EQ(scene.cell(3, 3, 1), 1);
    // Reading or painting a single cell writes down no effect, so an empty list means the toggles
    // neither repainted the image nor set the field.
    EXPECT_TRUE(view.effects.empty());
}

// Slot 0 can be shown and edited like another image, and doing so leaves the count at 1.
TEST_F(EditorTest, ToggleEditsTheCurrentImageOnly) {
    go_to(0);
    editor.toggle_cell(2, 4);
    EXPECT_EQ(scene.cell(2, 4, 0), 1);
    EXPECT_EQ(scene.cell(2, 4, 1), 0);
    EXPECT_EQ(scene.Nombre_Images, 1);
}

// A typed number may go past the count, here 7 in a scene of 3. There is no "field" effect because
// the field already holds the typed text.
TEST_F(EditorTest, TypedNumberShowsThatImageWithoutLengtheningTheScene) {
    scene.Nombre_Images = 3;
    fill_image(7, 1);
    type("7");
    EXPECT_EQ(scene.Image_Courante, 7);
    EXPECT_EQ(scene.Nombre_Images, 3);
    EXPECT_THAT(view.effects, ElementsAre("show 7"));
    EXPECT_TRUE(view.grid[1][0] && view.grid[6][5]);

    view.effects.clear();
    // Going on from 7 lands on 8, past the count of 3, so the count jumps to 8 and not to 4.
    editor.avancer();
    EXPECT_EQ(scene.Image_Courante, 8);
    EXPECT_EQ(scene.Nombre_Images, 8);
    EXPECT_THAT(view.effects, ElementsAre("field 8", "show 8", "count 8"));
}

struct FieldCase {
    const char* text;
    const char* decimal_point;
    int expected; // -1: the text names no image, nothing changes

    // GoogleTest finds this overload by argument-dependent lookup and names a failing case by its
    // text and separator instead of dumping bytes.
    friend void PrintTo(const FieldCase& c, std::ostream* out) {
        *out << '"' << c.text << "\" with \"" << c.decimal_point << '"';
    }
};

class FieldTextTest : public EditorTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldTextTest, TextBecomesTheCurrentImageOrChangesNothing) {
    const FieldCase& c = GetParam();
    // No case expects image 42, so a refused text that moved the editor and an accepted one that
    // did not would both show.
    go_to(42);
    // The separator has to be set before the text is typed, since typing runs the rule that reads
    // the number.
    editor.set_decimal_point(c.decimal_point);
    type(c.text);
    if (c.expected < 0) {
        EXPECT_EQ(scene.Image_Courante, 42);
        EXPECT_TRUE(view.effects.empty());
        // Refused text is left as typed; the field is not put back to 42.
        EXPECT_EQ(view.field, c.text);
    } else {
        EXPECT_EQ(scene.Image_Courante, c.expected);
        EXPECT_THAT(view.effects, ElementsAre("show " + std::to_string(c.expected)));
    }
}

// Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range 0 to 100 applies to
// the rounded number, so 100.5 becomes 100 and is taken, while 100.6 becomes 101 and is refused.
// In the same way -0.4 gives image 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, FieldTextTest,
    ::testing::Values(FieldCase{"7", ".", 7}, FieldCase{"0", ".", 0}, FieldCase{"100", ".", 100},
                      FieldCase{"2.5", ".", 2}, FieldCase{"3.5", ".", 4}, FieldCase{"2.6", ".", 3},
                      FieldCase{"3,5", ",", 4}, FieldCase{" 5 ", ".", 5}, FieldCase{"+5", ".", 5},
                      FieldCase{"-0.4", ".", 0}, FieldCase{"100.4", ".", 100},
                      FieldCase{"", ".", -1}, FieldCase{"abc", ".", -1}, FieldCase{"101", ".", -1},
                      FieldCase{"-1", ".", -1}, FieldCase{"100.5", ".", 100},
                      FieldCase{"100.6", ".", -1}, FieldCase{"3,5", ".", -1},
                      FieldCase{"1e2", ".", -1}, FieldCase{"99999999999999999999", ".", -1},
                      FieldCase{".", ".", -1}, FieldCase{"-", ".", -1}));

// "->" from each kind of place: the effects in order, and what the field and the count label
// then read.
TEST_F(EditorTest, AvancerGoesOnByOneAndLengthensOnlyAtTheEnd) {
    const struct {
        const char* what;
        std::int16_t count;
        std::int16_t from;
        int current;
        int count_after;
        std::vector<std::string> effects;
    } cases[] = {
        {"at the end, the scene grows", 1, 1, 2, 2, {"field 2", "show 2", "count 2"}},
        {"inside the scene", 5, 2, 3, 5, {"field 3", "show 3"}},
        {"at the last slot it stays", 100, 100, 100, 100, {"field 100", "show 100"}},
        {"from image 0 to image 1", 1, 0, 1, 1, {"field 1", "show 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene.Nombre_Images = c.count;
        // The label is set by hand because writing Nombre_Images does not update it. Without this,
        // the case that stays inside a scene of 5 would find an older count there.
        view.count_label = std::to_string(c.count);
        go_to(c.from);
        editor.avancer();
        EXPECT_EQ(scene.Image_Courante, c.current);
        EXPECT_EQ(scene.Nombre_Images, c.count_after);
        EXPECT_EQ(view.field, std::to_string(c.current));
        EXPECT_EQ(view.count_label, std::to_string(c.count_after));
        EXPECT_EQ(view.effects, c.effects);
    }
}

// At image 1 there is nowhere to go back to, yet the field is set and the image painted again.
TEST_F(EditorTest, ReculerStopsAtOneAndNeverShortens) {
    editor.reculer();
    EXPECT_EQ(scene.Image_Courante, 1);
    EXPECT_THAT(view.effects, ElementsAre("field 1", "show 1"));

    scene.Nombre_Images = 5;
    go_to(5);
    editor.reculer();
    EXPECT_EQ(scene.Image_Courante, 4);
    EXPECT_EQ(scene.Nombre_Images, 5);
    EXPECT_THAT(view.effects, ElementsAre("field 4", "show 4"));

    // One back from 0 would be -1; the floor of 1 makes this a move forward to image 1.
    go_to(0);
    editor.reculer();
    EXPECT_EQ(scene.Image_Courante, 1);
}

TEST_F(EditorTest, EffacerInsideTheSceneEmptiesTheImageOnly) {
    scene.Nombre_Images = 5;
    fill_image(3, 1);
    fill_image(4, 1);
    go_to(3);
    editor.effacer();

    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            // Only rows 0 to 6 and columns 0 to 5 are emptied. Row 7 and the columns from 6 on
            // keep the 1 that fill_image put there.
            const bool kept = row == 7 || column >= 6;
            EXPECT_EQ(scene.cell(row, column, 3), kept ? 1 : 0) << row << "," << column;
            EXPECT_EQ(scene.cell(row, column, 4), 1);
        }
    }
    EXPECT_EQ(scene.Nombre_Images, 5);
    EXPECT_EQ(scene.Image_Courante, 3);
    EXPECT_THAT(view.effects, ElementsAre("show 3"));
    EXPECT_FALSE(view.grid[1][0]);
}

TEST_F(EditorTest, EffacerOnTheLastImageRemovesIt) {
    scene.Nombre_Images = 5;
    fill_image(4, 1);
    fill_image(5, 1);
    go_to(5);
    editor.effacer();

    EXPECT_EQ(scene.cell(1, 0, 5), 0);
    EXPECT_EQ(scene.cell(1, 0, 4), 1);
    EXPECT_EQ(scene.Nombre_Images, 4);
    EXPECT_EQ(scene.Image_Courante, 4);
    EXPECT_EQ(view.field, "4");
    EXPECT_EQ(view.count_label, "4");
    // The emptied image 5 is painted first, then the step back goes through the field, whose rule
    // paints image 4, and the count comes last.
    EXPECT_THAT(view.effects, ElementsAre("show 5", "field 4", "show 4", "count 4"));
    EXPECT_TRUE(view.grid[1][0]);
}

// Image 1 is also the last one here, so the removal path runs, but image and count both stay at 1.
TEST_F(EditorTest, EffacerOnASingleImageKeepsIt) {
    fill_image(1, 1);
    editor.effacer();
    EXPECT_EQ(scene.cell(1, 0, 1), 0);
    EXPECT_EQ(scene.cell(0, 0, 1), 0); // row 0 is cleared too
    EXPECT_EQ(scene.cell(7, 0, 1), 1);
    EXPECT_EQ(scene.cell(1, 6, 1), 1);
    EXPECT_EQ(scene.Nombre_Images, 1);
    EXPECT_EQ(view.field, "1");
    EXPECT_EQ(view.count_label, "1");
    // The field is set to the text it already holds: the change rule runs again all the same.
    EXPECT_THAT(view.effects, ElementsAre("show 1", "field 1", "show 1", "count 1"));
}

TEST_F(EditorTest, EffacerReadsTheFieldAsARealNumber) {
    scene.Nombre_Images = 2;
    go_to(2);
    // "2.0" is compared as a number, not as text, so it equals the count of 2 and the image is
    // removed.
    type("2.0");
    view.effects.clear();
    editor.effacer();
    EXPECT_EQ(scene.Nombre_Images, 1);

    // "2.4" shows image 2 but does not equal the count of 2: nothing is removed.
    scene.Nombre_Images = 2;
    type("2.4");
    editor.effacer();
    EXPECT_EQ(scene.Image_Courante, 2);
    EXPECT_EQ(scene.Nombre_Images, 2);

    // Text that is no number never equals the count.
    type("");
    view.effects.clear();
    editor.effacer();
    EXPECT_EQ(scene.Nombre_Images, 2);
    // The empty text did not move the editor, so image 2 is still current and is the one emptied.
    EXPECT_THAT(view.effects, ElementsAre("show 2"));
}

// The field's 0 equals the count of 0, so this takes the removal path. One less would be -1 for
// both, and both come out as 1.
TEST_F(EditorTest, EffacerOfACountOfZeroFromAFileGoesBackToOneImage) {
    scene.Nombre_Images = 0;
    go_to(0);
    editor.effacer();
    EXPECT_EQ(scene.Nombre_Images, 1);
    EXPECT_EQ(scene.Image_Courante, 1);
    EXPECT_THAT(view.effects, ElementsAre("show 0", "field 1", "show 1", "count 1"));
}

TEST_F(EditorTest, RepeatedEffacerEmptiesTheSceneFromTheEnd) {
    scene.Nombre_Images = 3;
    go_to(3);
    // The first two calls take the count from 3 to 1; the other three find a single image and keep
    // it.
    for (int i = 0; i < 5; ++i) {
        editor.effacer();
    }
    EXPECT_EQ(scene.Nombre_Images, 1);
    EXPECT_EQ(scene.Image_Courante, 1);
    EXPECT_EQ(view.count_label, "1");
}

// Runs ticks and gives the image each one left on view.
std::vector<int> play(SceneEditor& editor, int ticks) {
    std::vector<int> shown;
    for (int i = 0; i < ticks; ++i) {
        editor.playback_step();
        // This is the image the tick moved on to, not the one it painted first.
        shown.push_back(editor.scene().Image_Courante);
    }
    return shown;
}

// A tick paints Image_Auto, moves it on by one and sets the field to it, which paints again. With
// 3 images the position after 3 is 1.
TEST_F(EditorTest, PlaybackPaintsThePositionThenMovesOnThroughTheField) {
    scene.Nombre_Images = 3;
    editor.playback_step();
    EXPECT_THAT(view.effects, ElementsAre("show 1", "field 2", "show 2"));
    EXPECT_EQ(scene.Image_Auto, 2);
    EXPECT_EQ(scene.Image_Courante, 2);
    EXPECT_EQ(view.field, "2");
    EXPECT_THAT(play(editor, 4), ElementsAre(3, 1, 2, 3));
}

TEST_F(EditorTest, PlaybackGoesOnFromItsOwnPosition) {
    scene.Nombre_Images = 5;
    play(editor, 1); // image 2 on view
    // Typing 5 moves Image_Courante but not Image_Auto, which stays at 2, so the next tick gives
    // 3. Going on from image 5 would have wrapped to 1.
    go_to(5);
    EXPECT_THAT(play(editor, 1), ElementsAre(3));
}

TEST_F(EditorTest, PlaybackOfOneImageOrFewerStaysOnImageOne) {
    for (const std::int16_t count : {std::int16_t{1}, std::int16_t{0}, std::int16_t{-3}}) {
        scene.Nombre_Images = count;
        // Put back so that the three counts start from the same position. The next one, 2, is past
        // each of them, so it wraps to 1.
        scene.Image_Auto = 1;
        EXPECT_THAT(play(editor, 3), ElementsAre(1, 1, 1)) << count;
    }
}

TEST_F(EditorTest, PlaybackWrapsWhenTheSceneGetsShorter) {
    scene.Nombre_Images = 5;
    play(editor, 3); // image 4 on view
    scene.Nombre_Images = 2;
    // The position after 4 is 5, beyond the new count of 2, so playback starts over at 1 and then
    // runs 2, 1.
    EXPECT_THAT(play(editor, 3), ElementsAre(1, 2, 1));
}

TEST_F(EditorTest, AutomaticStartsFromImageOneAndStopsByItsColour) {
    scene.Nombre_Images = 3;
    go_to(2);
    scene.Image_Auto = 3;

    editor.toggle_playback();
    EXPECT_THAT(view.effects, ElementsAre("timer on", "green"));
    EXPECT_EQ(scene.Image_Auto, 1);
    EXPECT_EQ(scene.Image_Courante, 2); // nothing on view moves until the first tick

    view.effects.clear();
    // Set away from 1 so that a reset on stopping would show; only starting puts the position back
    // to 1.
    scene.Image_Auto = 3;
    editor.toggle_playback();
    EXPECT_THAT(view.effects, ElementsAre("timer off", "red"));
    EXPECT_EQ(scene.Image_Auto, 3);
    EXPECT_FALSE(view.timer);
}

// halt_playback stops the timer but not the colour, and toggle_playback decides by the colour.
// After a halt it therefore takes two clicks to play again.
TEST_F(EditorTest, HaltLeavesAutomaticGreenAndTheNextClickOnlyStops) {
    editor.toggle_playback();
    view.effects.clear();
    editor.halt_playback();
    EXPECT_THAT(view.effects, ElementsAre("timer off"));
    EXPECT_TRUE(view.running);

    view.effects.clear();
    editor.toggle_playback();
    EXPECT_THAT(view.effects, ElementsAre("timer off", "red"));
    view.effects.clear();
    editor.toggle_playback();
    EXPECT_THAT(view.effects, ElementsAre("timer on", "green"));
}

// The speed is also the timer's interval in milliseconds, passed on without rounding, so a larger
// number plays more slowly.
TEST_F(EditorTest, SpeedSetsVitesseAndTheInterval) {
    for (const std::int16_t speed : {std::int16_t{100}, std::int16_t{2000}, std::int16_t{501}}) {
        SCOPED_TRACE(speed);
        view.effects.clear();
        editor.set_speed(speed);
        EXPECT_EQ(scene.Vitesse, speed);
        EXPECT_THAT(view.effects, ElementsAre("interval " + std::to_string(speed)));
    }
}

// Text the field's rule refuses leaves an image on the grid that the field does not name: the
// view shows it until the text names an image again. An empty field claims nothing.
TEST_F(EditorTest, FieldThatNamesNoImageSaysSo) {
    struct Case {
        std::string text;
        bool names_none;
    };
    // The texts run on one editor, and good ones follow bad ones, so the test sees the mark taken
    // away as well as set.
    for (const Case& c : {Case{"10", false}, Case{"101", true}, Case{"10", false}, Case{"-1", true},
                          Case{"", false}, Case{"x", true}, Case{"0", false}, Case{"100", false}}) {
        SCOPED_TRACE(c.text);
        type(c.text);
        EXPECT_EQ(view.field_names_no_image, c.names_none);
    }
    type("101");
    // 101 was refused, so the image is still the 100 of the last case above.
    EXPECT_EQ(scene.Image_Courante, 100);
    editor.reculer(); // a rule setting the field names an image again
    EXPECT_FALSE(view.field_names_no_image);
}

} // namespace
} // namespace motifs
