#include "scene/editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "scene/paths.h"
#include "scene/scene_view.h"

namespace motifs {
namespace {

using ::testing::ElementsAre;

// A view that keeps a grid of its own and writes down every effect in order, like a window
// would show them. Setting the field's text is written down apart from the change rule's
// painting, so a test sees that the rule ran nested.
class FakeView final : public SceneView {
public:
    explicit FakeView(const Scene& scene) : m_scene(scene) {}

    void show_image(std::int16_t image) override {
        effects.push_back("show " + std::to_string(image));
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            for (int column = 0; column < Grid_Columns; ++column) {
                grid[row][column] = m_scene.cell(row, column, image) == 1;
            }
        }
    }
    bool cell_shown_lit(int row, int column) const override { return grid[row][column]; }
    void show_cell(int row, int column, bool lit) override { grid[row][column] = lit; }
    void set_image_field_text(const std::string& text) override {
        effects.push_back("field " + text);
        field = text;
    }
    std::string image_field_text() const override { return field; }
    void set_count_label(std::int16_t count) override {
        effects.push_back("count " + std::to_string(count));
        count_label = std::to_string(count);
    }
    bool playback_shown_running() const override { return running; }
    void show_playback_running(bool now_running) override {
        effects.push_back(now_running ? "green" : "red");
        running = now_running;
    }
    void set_playback_timer(bool enabled) override {
        effects.push_back(enabled ? "timer on" : "timer off");
        timer = enabled;
    }
    void set_playback_interval(std::int16_t milliseconds) override {
        effects.push_back("interval " + std::to_string(milliseconds));
    }

    std::vector<std::string> effects;
    std::array<std::array<bool, Columns>, Rows> grid{};
    std::string field = "1";
    std::string count_label = "1";
    bool running = false; // AUTOMATIC green
    bool timer = false;

private:
    const Scene& m_scene;
};

class EditorTest : public ::testing::Test {
protected:
    EditorTest() { editor.start_up(); }

    // Types text into the field as a user would: the field changes, then its rule runs.
    void type(const std::string& text) {
        view.field = text;
        editor.image_field_changed(text);
    }

    // Moves to the image by typing its number and drops the effects so far.
    void go_to(std::int16_t image) {
        type(std::to_string(image));
        view.effects.clear();
    }

    void fill_image(std::int16_t image, std::int16_t value) {
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                scene.cell(row, column, image) = value;
            }
        }
    }

    Scene scene;
    FakeView view{scene};
    SceneEditor editor{scene, view};
};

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
    Scene expected;
    expected.Chemin = start_directory();
    EXPECT_EQ(fresh, expected);
}

TEST_F(EditorTest, ToggleFollowsTheButtonNotTheStore) {
    editor.toggle_cell(1, 0);
    EXPECT_TRUE(view.grid[1][0]);
    EXPECT_EQ(scene.cell(1, 0, 1), 1);

    editor.toggle_cell(1, 0);
    EXPECT_FALSE(view.grid[1][0]);
    EXPECT_EQ(scene.cell(1, 0, 1), 0);

    // A red button turns white and stores 0 whatever the store held.
    scene.cell(6, 5, 1) = 2;
    view.grid[6][5] = true;
    editor.toggle_cell(6, 5);
    EXPECT_FALSE(view.grid[6][5]);
    EXPECT_EQ(scene.cell(6, 5, 1), 0);

    // A white button over a stored 1 (a load does not repaint) turns red and stores 1 again.
    scene.cell(3, 3, 1) = 1;
    editor.toggle_cell(3, 3);
    EXPECT_TRUE(view.grid[3][3]);
    EXPECT_EQ(scene.cell(3, 3, 1), 1);
    EXPECT_TRUE(view.effects.empty());
}

TEST_F(EditorTest, ToggleEditsTheCurrentImageOnly) {
    go_to(0);
    editor.toggle_cell(2, 4);
    EXPECT_EQ(scene.cell(2, 4, 0), 1);
    EXPECT_EQ(scene.cell(2, 4, 1), 0);
    EXPECT_EQ(scene.Nombre_Images, 1);
}

TEST_F(EditorTest, TypedNumberShowsThatImageWithoutLengtheningTheScene) {
    scene.Nombre_Images = 3;
    fill_image(7, 1);
    type("7");
    EXPECT_EQ(scene.Image_Courante, 7);
    EXPECT_EQ(scene.Nombre_Images, 3);
    EXPECT_THAT(view.effects, ElementsAre("show 7"));
    EXPECT_TRUE(view.grid[1][0] && view.grid[6][5]);

    view.effects.clear();
    editor.avancer();
    EXPECT_EQ(scene.Image_Courante, 8);
    EXPECT_EQ(scene.Nombre_Images, 8);
    EXPECT_THAT(view.effects, ElementsAre("field 8", "show 8", "count 8"));
}

struct FieldCase {
    const char* text;
    const char* decimal_point;
    int expected; // -1: the text names no image, nothing changes

    friend void PrintTo(const FieldCase& c, std::ostream* out) {
        *out << '"' << c.text << "\" with \"" << c.decimal_point << '"';
    }
};

class FieldTextTest : public EditorTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldTextTest, TextBecomesTheCurrentImageOrChangesNothing) {
    const FieldCase& c = GetParam();
    go_to(42);
    editor.set_decimal_point(c.decimal_point);
    type(c.text);
    if (c.expected < 0) {
        EXPECT_EQ(scene.Image_Courante, 42);
        EXPECT_TRUE(view.effects.empty());
        EXPECT_EQ(view.field, c.text);
    } else {
        EXPECT_EQ(scene.Image_Courante, c.expected);
        EXPECT_THAT(view.effects, ElementsAre("show " + std::to_string(c.expected)));
    }
}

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

TEST_F(EditorTest, AvancerLengthensTheSceneAtItsEnd) {
    editor.avancer();
    EXPECT_EQ(scene.Image_Courante, 2);
    EXPECT_EQ(scene.Nombre_Images, 2);
    EXPECT_EQ(view.field, "2");
    EXPECT_EQ(view.count_label, "2");
    EXPECT_THAT(view.effects, ElementsAre("field 2", "show 2", "count 2"));
}

TEST_F(EditorTest, AvancerInsideTheSceneKeepsItsLength) {
    scene.Nombre_Images = 5;
    go_to(2);
    editor.avancer();
    EXPECT_EQ(scene.Image_Courante, 3);
    EXPECT_EQ(scene.Nombre_Images, 5);
    EXPECT_THAT(view.effects, ElementsAre("field 3", "show 3"));
}

TEST_F(EditorTest, AvancerStopsAtTheLastSlot) {
    scene.Nombre_Images = 100;
    go_to(100);
    editor.avancer();
    EXPECT_EQ(scene.Image_Courante, 100);
    EXPECT_EQ(scene.Nombre_Images, 100);
    EXPECT_THAT(view.effects, ElementsAre("field 100", "show 100"));
}

TEST_F(EditorTest, AvancerFromImageZeroGoesToOne) {
    go_to(0);
    editor.avancer();
    EXPECT_EQ(scene.Image_Courante, 1);
    EXPECT_EQ(scene.Nombre_Images, 1);
    EXPECT_THAT(view.effects, ElementsAre("field 1", "show 1"));
}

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
    EXPECT_THAT(view.effects, ElementsAre("show 5", "field 4", "show 4", "count 4"));
    EXPECT_TRUE(view.grid[1][0]);
}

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
    EXPECT_THAT(view.effects, ElementsAre("show 2"));
}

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
        shown.push_back(editor.scene().Image_Courante);
    }
    return shown;
}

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
    go_to(5);
    EXPECT_THAT(play(editor, 1), ElementsAre(3));
}

TEST_F(EditorTest, PlaybackOfOneImageOrFewerStaysOnImageOne) {
    for (const std::int16_t count : {std::int16_t{1}, std::int16_t{0}, std::int16_t{-3}}) {
        scene.Nombre_Images = count;
        scene.Image_Auto = 1;
        EXPECT_THAT(play(editor, 3), ElementsAre(1, 1, 1)) << count;
    }
}

TEST_F(EditorTest, PlaybackWrapsWhenTheSceneGetsShorter) {
    scene.Nombre_Images = 5;
    play(editor, 3); // image 4 on view
    scene.Nombre_Images = 2;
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
    scene.Image_Auto = 3;
    editor.toggle_playback();
    EXPECT_THAT(view.effects, ElementsAre("timer off", "red"));
    EXPECT_EQ(scene.Image_Auto, 3);
    EXPECT_FALSE(view.timer);
}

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

TEST_F(EditorTest, SpeedSetsVitesseAndTheInterval) {
    for (const std::int16_t speed : {std::int16_t{100}, std::int16_t{2000}, std::int16_t{501}}) {
        SCOPED_TRACE(speed);
        view.effects.clear();
        editor.set_speed(speed);
        EXPECT_EQ(scene.Vitesse, speed);
        EXPECT_THAT(view.effects, ElementsAre("interval " + std::to_string(speed)));
    }
}

} // namespace
} // namespace motifs
