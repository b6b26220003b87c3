// The rules that change the current image as a whole (shift, rotate, mirror, flip, invert)
// and the moves of an image to another place.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fake_view.h"
#include "scene/editor.h"
#include "scene/transforms.h"

namespace motifs {
namespace {

using ::testing::ElementsAre;
using Grid = std::vector<std::string>; // grid rows 1..6, '#' for 1, '.' for 0, digits as such

class TransformTest : public EditorTest {
protected:
    void draw(std::int16_t image, const Grid& grid) {
        for (int row = 0; row < Grid_Rows; ++row) {
            for (int column = 0; column < Grid_Columns; ++column) {
                const char c =
                    grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                scene.cell(First_Grid_Row + row, column, image) =
                    static_cast<std::int16_t>(c == '#'   ? 1
                                              : c == '.' ? 0
                                                         : c - '0');
            }
        }
    }
    Grid drawn(std::int16_t image) const {
        Grid grid;
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            std::string line;
            for (int column = 0; column < Grid_Columns; ++column) {
                const int value = scene.cell(row, column, image);
                line += value == 1 ? '#' : value == 0 ? '.' : static_cast<char>('0' + value);
            }
            grid.push_back(line);
        }
        return grid;
    }
    // The cells the grid never shows: rows 0 and 7, columns 6 and 7.
    void mark_unseen_cells(std::int16_t image) {
        for (int column = 0; column < Columns; ++column) {
            scene.cell(0, column, image) = static_cast<std::int16_t>(10 + column);
            scene.cell(7, column, image) = static_cast<std::int16_t>(20 + column);
        }
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            scene.cell(row, 6, image) = static_cast<std::int16_t>(30 + row);
            scene.cell(row, 7, image) = static_cast<std::int16_t>(40 + row);
        }
    }
};

// No symmetry at all, so that every transform looks different; a 5 rides along, dark.
const Grid Sample = {
    "##....", //
    "#.....", //
    "#....5", //
    "......", //
    "......", //
    ".....#", //
};

struct TransformCase {
    const char* name;
    ImageTransform transform;
    Grid after;
};

const TransformCase Transform_Cases[] = {
    {"shift left",
     ImageTransform::Shift_Left,
     {"#....#", ".....#", "....5#", "......", "......", "....#."}},
    {"shift right",
     ImageTransform::Shift_Right,
     {".##...", ".#....", "5#....", "......", "......", "#....."}},
    {"shift up",
     ImageTransform::Shift_Up,
     {"#.....", "#....5", "......", "......", ".....#", "##...."}},
    {"shift down",
     ImageTransform::Shift_Down,
     {".....#", "##....", "#.....", "#....5", "......", "......"}},
    {"rotate clockwise",
     ImageTransform::Rotate_Clockwise,
     {"...###", ".....#", "......", "......", "......", "#..5.."}},
    {"rotate counter-clockwise",
     ImageTransform::Rotate_Counter_Clockwise,
     {"..5..#", "......", "......", "......", "#.....", "###..."}},
    {"mirror",
     ImageTransform::Mirror,
     {"....##", ".....#", "5....#", "......", "......", "#....."}},
    {"flip", ImageTransform::Flip, {".....#", "......", "......", "#....5", "#.....", "##...."}},
    {"invert",
     ImageTransform::Invert,
     {"..####", ".#####", ".#####", "######", "######", "#####."}},
};

TEST_F(TransformTest, EachTransformMovesTheGridCellsOfTheCurrentImageOnly) {
    for (const TransformCase& c : Transform_Cases) {
        SCOPED_TRACE(c.name);
        scene = Scene{};
        editor.start_up();
        scene.Nombre_Images = 3;
        for (std::int16_t image = 1; image <= 3; ++image) {
            draw(image, Sample);
            mark_unseen_cells(image);
        }
        editor.scene_loaded();
        go_to(2);
        const Scene before = scene;

        editor.transform_image(c.transform);

        EXPECT_EQ(drawn(2), c.after);
        EXPECT_THAT(view.effects, ElementsAre("show 2"));
        EXPECT_EQ(view.grid[1][0], c.after[0][0] == '#');
        // Everything else as it was: the other images, the unseen cells, the count.
        Scene others = scene;
        draw(2, Sample);
        std::swap(scene, others);
        EXPECT_EQ(others, before);

        editor.undo();
        EXPECT_EQ(scene, before);
        editor.redo();
        EXPECT_EQ(drawn(2), c.after);
    }
}

TEST_F(TransformTest, ATurnAndItsOppositeGiveTheImageBack) {
    const struct {
        const char* name;
        std::vector<ImageTransform> transforms;
    } cases[] = {
        {"four clockwise turns", std::vector<ImageTransform>(4, ImageTransform::Rotate_Clockwise)},
        {"clockwise, counter-clockwise",
         {ImageTransform::Rotate_Clockwise, ImageTransform::Rotate_Counter_Clockwise}},
        {"six shifts left", std::vector<ImageTransform>(6, ImageTransform::Shift_Left)},
        {"up, down", {ImageTransform::Shift_Up, ImageTransform::Shift_Down}},
        {"mirror twice", {ImageTransform::Mirror, ImageTransform::Mirror}},
        {"flip twice", {ImageTransform::Flip, ImageTransform::Flip}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw(1, Sample);
        for (const ImageTransform transform : c.transforms) {
            editor.transform_image(transform);
        }
        EXPECT_EQ(drawn(1), Sample);
    }
}

TEST_F(TransformTest, InvertLightsEveryValueButOne) {
    draw(1, Sample);
    editor.transform_image(ImageTransform::Invert);
    editor.transform_image(ImageTransform::Invert);
    // The 5 showed dark; dark inverted twice is dark again, as 0.
    Grid expected = Sample;
    expected[2][5] = '.';
    EXPECT_EQ(drawn(1), expected);
}

TEST_F(TransformTest, EachTransformIsOneStepOfItsOwn) {
    draw(1, Sample);
    editor.scene_loaded();
    const std::size_t steps = editor.history().steps();
    editor.transform_image(ImageTransform::Rotate_Clockwise);
    editor.transform_image(ImageTransform::Flip);
    EXPECT_EQ(editor.history().steps(), steps + 2);
    editor.undo();
    EXPECT_EQ(drawn(1), (Grid{"...###", ".....#", "......", "......", "......", "#..5.."}));
}

TEST_F(TransformTest, AnEmptyImageShiftedIsNoStep) {
    const std::size_t steps = editor.history().steps();
    editor.transform_image(ImageTransform::Shift_Left);
    EXPECT_EQ(editor.history().steps(), steps);
}

TEST_F(TransformTest, NothingWhileADragHoldsItsStepOpen) {
    draw(1, Sample);
    view.show_image(1);
    editor.start_drag(4, 4);
    const Scene during = scene;
    editor.transform_image(ImageTransform::Mirror);
    EXPECT_EQ(scene, during);
    editor.end_drag();
}

class MoveTest : public EditorTest {
protected:
    // Images 1..count each marked with their own number, in a grid cell and in cells the
    // grid never shows.
    void number_images(std::int16_t count) {
        scene.Nombre_Images = count;
        for (std::int16_t image = 1; image <= count; ++image) {
            scene.cell(3, 3, image) = image;
            scene.cell(0, 7, image) = image;
            scene.cell(7, 0, image) = image;
        }
        editor.scene_loaded();
    }
    std::vector<int> marks() const {
        std::vector<int> found;
        for (int image = 1; image <= scene.Nombre_Images; ++image) {
            EXPECT_EQ(scene.cell(0, 7, image), scene.cell(3, 3, image)) << image;
            EXPECT_EQ(scene.cell(7, 0, image), scene.cell(3, 3, image)) << image;
            found.push_back(scene.cell(3, 3, image));
        }
        return found;
    }
};

enum class Move { Earlier, Later, To };

struct MoveCase {
    const char* name;
    std::int16_t count;
    std::int16_t current;
    Move move;
    std::int16_t from, to; // for Move::To
    std::vector<int> marks;
    std::int16_t current_after;
};

std::ostream& operator<<(std::ostream& out, const MoveCase& c) {
    return out << c.name;
}

const MoveCase Move_Cases[] = {
    {"earlier", 4, 3, Move::Earlier, 0, 0, {1, 3, 2, 4}, 2},
    {"later", 4, 3, Move::Later, 0, 0, {1, 2, 4, 3}, 4},
    {"earlier from the second", 2, 2, Move::Earlier, 0, 0, {2, 1}, 1},
    {"later to the last", 3, 2, Move::Later, 0, 0, {1, 3, 2}, 3},
    {"earlier from the first: nothing", 3, 1, Move::Earlier, 0, 0, {1, 2, 3}, 1},
    {"later from the last: nothing", 3, 3, Move::Later, 0, 0, {1, 2, 3}, 3},
    {"a single image: nothing", 1, 1, Move::Later, 0, 0, {1}, 1},
    {"beyond the scene: nothing", 3, 7, Move::Earlier, 0, 0, {1, 2, 3}, 7},
    {"slot 0: nothing", 3, 0, Move::Later, 0, 0, {1, 2, 3}, 0},
    {"dragged forward", 6, 1, Move::To, 2, 5, {1, 3, 4, 5, 2, 6}, 5},
    {"dragged back", 6, 4, Move::To, 5, 2, {1, 5, 2, 3, 4, 6}, 2},
    {"dragged to the end", 5, 1, Move::To, 1, 5, {2, 3, 4, 5, 1}, 5},
    {"dragged onto itself: nothing", 5, 2, Move::To, 3, 3, {1, 2, 3, 4, 5}, 2},
    {"dragged past the end: nothing", 5, 2, Move::To, 3, 6, {1, 2, 3, 4, 5}, 2},
    {"dragged from outside: nothing", 5, 2, Move::To, 0, 3, {1, 2, 3, 4, 5}, 2},
};

class MoveRuleTest : public MoveTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveRuleTest, MovesTheImageAndIsOneStep) {
    const MoveCase& c = GetParam();
    number_images(c.count);
    go_to(c.current);
    const Scene before = scene;
    const std::size_t steps = editor.history().steps();

    switch (c.move) {
    case Move::Earlier:
        editor.move_image_earlier();
        break;
    case Move::Later:
        editor.move_image_later();
        break;
    case Move::To:
        editor.move_image(c.from, c.to);
        break;
    }

    EXPECT_EQ(marks(), c.marks);
    EXPECT_EQ(scene.Image_Courante, c.current_after);
    EXPECT_EQ(scene.Nombre_Images, c.count);
    if (before.Motifs == scene.Motifs) {
        EXPECT_TRUE(view.effects.empty());
        EXPECT_EQ(editor.history().steps(), steps);
        return;
    }
    const std::string after = std::to_string(c.current_after);
    EXPECT_THAT(view.effects, ElementsAre("field " + after, "show " + after));
    EXPECT_EQ(editor.history().steps(), steps + 1);

    editor.undo();
    EXPECT_EQ(scene.Motifs, before.Motifs);
    EXPECT_EQ(scene.Image_Courante, c.current);
    editor.redo();
    EXPECT_EQ(marks(), c.marks);
    EXPECT_EQ(scene.Image_Courante, c.current_after);
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveRuleTest, ::testing::ValuesIn(Move_Cases),
                         [](const auto& move) {
                             std::string name = move.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
} // namespace motifs
