// The rule that puts images brought in from pictures in place of the scene's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_view.h"
#include "scene/editor.h"

namespace motifs {
namespace {

using ::testing::ElementsAre;

class ImportTest : public EditorTest {
protected:
    ImportTest() {
        // Seven images, each its own value everywhere, with image 5 current, and where the
        // scene's files go set by hand.
        for (std::int16_t image = 0; image <= Image_Max; ++image) {
            fill_image(image, static_cast<std::int16_t>(image % 2));
        }
        scene.Nombre_Images = 7;
        scene.Chemin = "/home/ada";
        scene.Nom_Scene = "vague";
        go_to(5);
        editor.scene_loaded(); // the start, as a load leaves it
    }

    // Two images: image 1 lights the top-left cell, image 2 the bottom-right.
    static Scene::Store imported() {
        Scene::Store cells{};
        cells[First_Grid_Row][0][1] = 1;
        cells[Last_Grid_Row][Grid_Columns - 1][2] = 1;
        return cells;
    }
};

TEST_F(ImportTest, TheImagesTakeTheScenesPlaceAndImageOneShows) {
    const Scene before = scene;
    editor.replace_images(imported(), 2);
    EXPECT_THAT(view.effects, ElementsAre("count 2", "field 1", "show 1"));
    EXPECT_EQ(scene.Motifs, imported());
    EXPECT_EQ(scene.Nombre_Images, 2);
    EXPECT_EQ(scene.Image_Courante, 1);
    EXPECT_TRUE(view.grid[First_Grid_Row][0]);
    EXPECT_FALSE(view.grid[Last_Grid_Row][Grid_Columns - 1]);
    // Where the scene's files go is the scene's, not the picture's.
    EXPECT_EQ(scene.Chemin, before.Chemin);
    EXPECT_EQ(scene.Nom_Scene, before.Nom_Scene);
}

TEST_F(ImportTest, AnImportIsOneStepThatUndoTakesBack) {
    const Scene before = scene;
    const std::size_t steps = editor.history().steps();
    editor.replace_images(imported(), 2);
    ASSERT_EQ(editor.history().steps(), steps + 1);
    view.effects.clear();
    editor.undo();
    EXPECT_EQ(scene.Motifs, before.Motifs);
    EXPECT_EQ(scene.Nombre_Images, 7);
    // Back on the image that was current before it, with the count it had.
    EXPECT_EQ(scene.Image_Courante, 5);
    EXPECT_EQ(view.count_label, "7");
    editor.redo();
    EXPECT_EQ(scene.Motifs, imported());
    EXPECT_EQ(scene.Nombre_Images, 2);
    EXPECT_EQ(scene.Image_Courante, 1);
}

TEST_F(ImportTest, TheSameImagesAgainAreNoStep) {
    editor.replace_images(imported(), 2);
    const std::size_t steps = editor.history().steps();
    editor.replace_images(imported(), 2);
    EXPECT_EQ(editor.history().steps(), steps);
}

} // namespace
} // namespace motifs
