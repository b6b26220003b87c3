#include "scene/history.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "scene/scene.h"

namespace motifs {
namespace {

// One cell changed per step: the cell (1, 0) of image 1 counts the steps.
void single_cell_steps(History& history, Scene& scene, int steps) {
    for (int step = 0; step < steps; ++step) {
        scene.cell(1, 0, 1) = static_cast<std::int16_t>(scene.cell(1, 0, 1) + 1);
        ASSERT_TRUE(history.commit(scene, 1, 1));
    }
}

TEST(History, AStepThatChangedNothingIsNone) {
    Scene scene;
    History history(scene);
    EXPECT_FALSE(history.commit(scene, 1, 2)); // navigation alone
    EXPECT_EQ(history.steps(), 0U);
    EXPECT_FALSE(history.can_undo());
    EXPECT_FALSE(history.undo(scene).has_value());
    EXPECT_FALSE(history.redo(scene).has_value());

    scene.Nombre_Images = 2; // the count alone is a change
    EXPECT_TRUE(history.commit(scene, 1, 2));
    EXPECT_EQ(history.steps(), 1U);
}

TEST(History, UndoAndRedoGiveBackEveryCellAndTheCount) {
    Scene start;
    start.cell(0, 7, 0) = 5; // slot 0, row 0 and column 7 travel like the others
    start.cell(7, 0, 100) = -3;
    History history(start);
    Scene scene = start;
    scene.cell(0, 7, 0) = 1;
    scene.cell(7, 0, 100) = 0;
    scene.cell(3, 3, 50) = 1;
    scene.Nombre_Images = 60;
    const Scene after = scene;
    ASSERT_TRUE(history.commit(scene, 4, 9));

    EXPECT_EQ(history.undo(scene)->image, 4);
    EXPECT_EQ(scene, start);
    EXPECT_FALSE(history.can_undo());
    EXPECT_EQ(history.redo(scene)->image, 9);
    EXPECT_EQ(scene, after);
    EXPECT_FALSE(history.can_redo());
}

TEST(History, KeepsAThousandStepsAndDropsTheOldest) {
    Scene scene;
    History history(scene);
    single_cell_steps(history, scene, 1000);
    EXPECT_EQ(history.steps(), 1000U);
    single_cell_steps(history, scene, 1);
    EXPECT_EQ(history.steps(), History::Max_Steps);

    int undone = 0;
    while (history.undo(scene)) {
        ++undone;
    }
    EXPECT_EQ(undone, 1000);
    EXPECT_EQ(scene.cell(1, 0, 1), 1); // the first step's change is no longer kept
}

TEST(History, ANewStepDropsWhatCouldBeRedone) {
    Scene scene;
    History history(scene);
    single_cell_steps(history, scene, 3);
    ASSERT_TRUE(history.undo(scene));
    ASSERT_TRUE(history.undo(scene));
    EXPECT_TRUE(history.can_redo());

    scene.cell(2, 2, 2) = 1;
    ASSERT_TRUE(history.commit(scene, 2, 2));
    EXPECT_FALSE(history.can_redo());
    EXPECT_EQ(history.steps(), 2U);
    ASSERT_TRUE(history.undo(scene));
    EXPECT_EQ(scene.cell(2, 2, 2), 0);
    EXPECT_EQ(scene.cell(1, 0, 1), 1);
}

// Steps that each change every cell of the store: the cell budget, not the step count, says
// how many stay, and the newest is kept whole however large it is.
TEST(History, TheCellBudgetBoundsLargeSteps) {
    Scene scene;
    History history(scene);
    constexpr std::size_t Cells_Per_Step = Rows * Columns * Slots;
    constexpr std::size_t Kept = History::Max_Cells / Cells_Per_Step;
    for (std::size_t step = 0; step < Kept + 5; ++step) {
        for (auto& row : scene.Motifs) {
            for (auto& column : row) {
                for (auto& cell : column) {
                    cell = static_cast<std::int16_t>(cell + 1);
                }
            }
        }
        ASSERT_TRUE(history.commit(scene, 1, 1));
    }
    EXPECT_EQ(history.steps(), Kept);
    EXPECT_LE(history.memory_bytes(), History::Max_Cells * 6 + 64 * 1024);
}

} // namespace
} // namespace motifs
