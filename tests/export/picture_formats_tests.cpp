// The png and gif formats, decoded again with libpng and giflib.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <png.h>

#include "export/formats.h"
#include "export/gif_writer.h"

namespace motifs {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

// The three colours all differ, so one pixel is enough to tell the bare board, an unlit LED and a
// lit one apart.
constexpr Rgb Board_Colour = {24, 24, 24};
constexpr Rgb Dark_Colour = {64, 64, 64};
constexpr Rgb Lit_Colour = {255, 0, 0};

// A decoded picture, three bytes a pixel.
struct Rgb_Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // Rows follow each other from the top without padding: in a picture 28 wide, the pixel at x 2,
    // y 1 starts at byte 3 * (28 + 2) = 90. The point must lie inside the picture, so the PNG
    // tests assert the size before they look at pixels.
    Rgb at(int x, int y) const {
        const std::size_t index =
            3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x));
        return {pixels[index], pixels[index + 1], pixels[index + 2]};
    }
};

// Where the LED of grid row `row` (1..6) and `column` (0..5) has its centre, and its square's
// top-left corner, in an image whose top-left corner is at (left, top).
struct Led {
    int centre_x, centre_y, corner_x, corner_y;
};

// An image is 7 * scale a side: six squares and a border of half a square, rounded down at the
// left and top. At scale 4 with left 28 and top 0, row 2, column 1 has its corner at (34, 6) and
// its centre at (36, 8). At scale 5 the border is 2 before the squares and 3 after them.
Led led(int scale, int left, int top, int row, int column) {
    const int x = left + scale / 2 + column * scale;
    const int y = top + scale / 2 + (row - 1) * scale;
    return {x + scale / 2, y + scale / 2, x, y};
}

// Image k (1..3) lights the cell of row k, column k - 1; image 3 also holds a 2, which shows
// dark as it does in the window.
Scene three_images() {
    // Each image lights a different LED on the diagonal, so a picture drawn out of order, or one
    // still showing its neighbour, is recognised by where its lit disc is.
    Scene scene;
    scene.Nombre_Images = 3;
    for (int image = 1; image <= 3; ++image) {
        scene.cell(image, image - 1, image) = 1;
    }
    scene.cell(5, 5, 3) = 2;
    return scene;
}

// A refusal fails the test without ending it; the decoders then report the empty bytes as well.
std::string encode(const Scene& scene, const ExportOptions& options) {
    std::string bytes;
    const FileResult result = format_scene(scene, "vague.scn", options, bytes);
    EXPECT_TRUE(result.ok()) << result.reason;
    return bytes;
}

// Uses libpng's simplified reading in two steps: the first reads the header and gives the size,
// the second decodes into a buffer made from it. A failure in the first returns an empty picture,
// and the callers' size assertions stop the test there.
Rgb_Picture decode_png(const std::string& bytes) {
    png_image image{};
    // libpng checks the version before anything else, so it has to be set on the zeroed structure
    // first.
    image.version = PNG_IMAGE_VERSION;
    Rgb_Picture picture;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        ADD_FAILURE() << "not a PNG: " << image.message;
        return picture;
    }
    // The format must be chosen before PNG_IMAGE_SIZE is used, because the size depends on the
    // bytes per pixel: three here, whatever the file itself stores.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for rows without padding, which is the layout at() counts on.
    if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "bad PNG: " << image.message;
    }
    return picture;
}

// Checks image k of three_images() drawn at (left, top).
void expect_image(const Rgb_Picture& picture, int scale, int left, int top, int image) {
    SCOPED_TRACE("image " + std::to_string(image));
    // The lit cell follows the rule of three_images(): row k, column k - 1.
    const Led lit = led(scale, left, top, image, image - 1);
    EXPECT_EQ(picture.at(lit.centre_x, lit.centre_y), Lit_Colour);
    // Between the discs and round the image, the board.
    EXPECT_EQ(picture.at(lit.corner_x, lit.corner_y), Board_Colour);
    EXPECT_EQ(picture.at(left, top), Board_Colour);
    // The opposite corner, the last pixel of the image's 7 * scale square, shows that the border
    // goes all the way round.
    EXPECT_EQ(picture.at(left + 7 * scale - 1, top + 7 * scale - 1), Board_Colour);
    // Unlit LEDs to look at: the last one, the cell that holds 2 in image 3, and the one the next
    // image lights. For image 3 the remainder wraps to row 1, column 0, the LED of image 1.
    for (const auto& [row, column] :
         {std::pair{6, 5}, std::pair{5, 5}, std::pair{image % 3 + 1, image % 3}}) {
        const Led dark = led(scale, left, top, row, column);
        EXPECT_EQ(picture.at(dark.centre_x, dark.centre_y), Dark_Colour)
            << "row " << row << ", column " << column;
    }
}

TEST(PngTest, OneImageAColumnOfTheSheet) {
    ExportOptions options;
    options.format = Format::Png;
    options.scale = 4;
    const Rgb_Picture sheet = decode_png(encode(three_images(), options));
    // At scale 4 an image takes 7 * 4 = 28 pixels, and without a grid the images stand in one row.
    ASSERT_EQ(sheet.width, 3 * 28);
    ASSERT_EQ(sheet.height, 28);
    for (int image = 1; image <= 3; ++image) {
        expect_image(sheet, 4, (image - 1) * 28, 0, image);
    }
}

TEST(PngTest, GridWrapsTheImagesIntoRows) {
    ExportOptions options;
    options.format = Format::Png;
    options.scale = 5;
    options.grid_columns = 2;
    const Rgb_Picture sheet = decode_png(encode(three_images(), options));
    // Three images in two columns need two rows, the second only half filled; at scale 5 each
    // place is 35 pixels a side.
    ASSERT_EQ(sheet.width, 2 * 35);
    ASSERT_EQ(sheet.height, 2 * 35);
    expect_image(sheet, 5, 0, 0, 1);
    expect_image(sheet, 5, 35, 0, 2);
    expect_image(sheet, 5, 0, 35, 3);
    // The place after the last image is bare board.
    const Led empty = led(5, 35, 35, 1, 0);
    // The point is where the first LED of a fourth image would have its centre. Dark_Colour there
    // would mean that an empty image had been drawn.
    EXPECT_EQ(sheet.at(empty.centre_x, empty.centre_y), Board_Colour);

    // More columns than images make one row of them, no wider.
    options.grid_columns = 10;
    // The width follows the three images and not the ten columns asked for.
    const Rgb_Picture row = decode_png(encode(three_images(), options));
    EXPECT_EQ(row.width, 3 * 35);
    EXPECT_EQ(row.height, 35);
}

// One pixel leaves no room for a disc with corners, so expect_image() does not apply and each
// pixel is compared. Half of 1 rounds down to 0, so the LEDs start at the very edge and the border
// is only the last column and row.
TEST(PngTest, ScaleOneIsAPixelAnLed) {
    ExportOptions options;
    options.format = Format::Png;
    options.scale = 1;
    Scene scene;
    scene.cell(1, 0, 1) = 1;
    scene.cell(6, 5, 1) = 1;
    const Rgb_Picture sheet = decode_png(encode(scene, options));
    ASSERT_EQ(sheet.width, 7);
    ASSERT_EQ(sheet.height, 7);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            SCOPED_TRACE("x " + std::to_string(x) + ", y " + std::to_string(y));
            const bool lit = (x == 0 && y == 0) || (x == 5 && y == 5);
            const bool board = x == 6 || y == 6;
            EXPECT_EQ(sheet.at(x, y), board ? Board_Colour : lit ? Lit_Colour : Dark_Colour);
        }
    }
}

// The window shows image 1 of a scene whose count is 0 or less.
TEST(PngTest, SceneWithoutImagesShowsImageOne) {
    ExportOptions options;
    options.format = Format::Png;
    options.scale = 4;
    Scene scene = three_images();
    // Images 2 and 3 keep their cells, but the count rules them out: the sheet is one image wide.
    scene.Nombre_Images = 0;
    const Rgb_Picture sheet = decode_png(encode(scene, options));
    ASSERT_EQ(sheet.width, 28);
    ASSERT_EQ(sheet.height, 28);
    expect_image(sheet, 4, 0, 0, 1);
}

// A decoded GIF, freed with the object.
class DecodedGif final {
public:
    // Keeps its own copy of the bytes, so a temporary string may be passed. DGifOpen() already
    // calls read() to fetch the header, which works because the members have their initial values
    // before this body runs.
    explicit DecodedGif(const std::string& bytes) : m_bytes(bytes) {
        int error = 0;
        m_gif = DGifOpen(this, &DecodedGif::read, &error);
        if (m_gif == nullptr) {
            ADD_FAILURE() << "not a GIF: " << GifErrorString(error);
        } else if (DGifSlurp(m_gif) == GIF_ERROR) {
            // After a failed read the handle stays open for the destructor to close.
            ADD_FAILURE() << "bad GIF: " << GifErrorString(m_gif->Error);
        }
    }
    ~DecodedGif() {
        if (m_gif != nullptr) {
            int ignored = 0;
            DGifCloseFile(m_gif, &ignored);
        }
    }
    // giflib holds a pointer to this object as its user data, and the handle may be closed only
    // once; a copy would break both.
    DecodedGif(const DecodedGif&) = delete;
    DecodedGif& operator=(const DecodedGif&) = delete;

    const GifFileType& file() const { return *m_gif; }
    // Ask this before the other methods: they go straight to the handle and its images, which may
    // not exist after a failed decode.
    bool ok() const { return m_gif != nullptr && m_gif->ImageCount > 0; }

    int delay_cs(int frame) const {
        GraphicsControlBlock control{};
        // Fails when the frame has no graphics control block; the zeroed structure then gives a
        // delay of 0.
        EXPECT_EQ(DGifSavedExtensionToGCB(m_gif, frame, &control), GIF_OK);
        return control.DelayTime;
    }

    // The frame as colours, through the global colour table.
    Rgb_Picture frame(int index) const {
        const SavedImage& image = m_gif->SavedImages[index];
        // Each frame has to cover the screen from its corner, so its pixels can be checked without
        // combining it with the frame before.
        EXPECT_EQ(image.ImageDesc.Left, 0);
        EXPECT_EQ(image.ImageDesc.Top, 0);
        Rgb_Picture picture;
        picture.width = image.ImageDesc.Width;
        picture.height = image.ImageDesc.Height;
        const ColorMapObject* map = m_gif->SColorMap;
        for (int pixel = 0; pixel < picture.width * picture.height; ++pixel) {
            // The raster holds indexes into the colour table, not colours; turning them into bytes
            // gives the same layout as decode_png(), so expect_image() serves both formats.
            const GifColorType colour = map->Colors[image.RasterBits[pixel]];
            picture.pixels.insert(picture.pixels.end(), {colour.Red, colour.Green, colour.Blue});
        }
        return picture;
    }

    // The NETSCAPE2.0 block before the first frame, with its loop count of 0: for ever.
    bool loops_for_ever() const {
        const SavedImage& first = m_gif->SavedImages[0];
        // The loop count sits in the block after the name, so the search stops one short of the
        // last block.
        for (int block = 0; block + 1 < first.ExtensionBlockCount; ++block) {
            const ExtensionBlock& name = first.ExtensionBlocks[block];
            const ExtensionBlock& data = first.ExtensionBlocks[block + 1];
            if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
                std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0) {
                // The data is a 1 followed by the loop count in two bytes, low byte first. Only 0
                // means without end; a count of 1 or more fails the check.
                return data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount == 3 &&
                       data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
            }
        }
        return false;
    }

private:
    // giflib's reading callback, static because a C function pointer carries no object; the one
    // given to DGifOpen() comes back in UserData. At the end of the bytes it returns fewer than
    // asked, or 0, and giflib treats that as a read error.
    static int read(GifFileType* gif, GifByteType* into, int length) {
        auto* self = static_cast<DecodedGif*>(gif->UserData);
        const std::size_t left = self->m_bytes.size() - self->m_offset;
        const std::size_t count = std::min(left, static_cast<std::size_t>(length));
        std::memcpy(into, self->m_bytes.data() + self->m_offset, count);
        self->m_offset += count;
        return static_cast<int>(count);
    }

    std::string m_bytes;
    std::size_t m_offset = 0;
    GifFileType* m_gif = nullptr;
};

TEST(GifTest, PlaysTheImagesInOrderAndLoops) {
    ExportOptions options;
    options.format = Format::Gif;
    options.scale = 4;
    const std::string bytes = encode(three_images(), options);
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    const DecodedGif gif(bytes);
    ASSERT_TRUE(gif.ok());
    EXPECT_EQ(gif.file().SWidth, 28);
    EXPECT_EQ(gif.file().SHeight, 28);
    ASSERT_EQ(gif.file().ImageCount, 3);
    EXPECT_TRUE(gif.loops_for_ever());
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(gif.delay_cs(frame), 50); // the Speed bar's 500 ms
        // Frames count from 0 and images from 1.
        expect_image(gif.frame(frame), 4, 0, 0, frame + 1);
    }
}

TEST(GifTest, SceneWithoutImagesPlaysImageOne) {
    ExportOptions options;
    options.format = Format::Gif;
    options.scale = 4;
    // 2000 ms are 200 hundredths of a second, the unit a GIF stores.
    options.interval_ms = 2000;
    Scene scene = three_images();
    scene.Nombre_Images = -2;
    const DecodedGif gif(encode(scene, options));
    ASSERT_TRUE(gif.ok());
    ASSERT_EQ(gif.file().ImageCount, 1);
    EXPECT_EQ(gif.delay_cs(0), 200);
    expect_image(gif.frame(0), 4, 0, 0, 1);
}

// A GIF counts hundredths of a second: the frames start where the window's ticks would, to
// the nearest hundredth, so the delays of an interval between hundredths alternate.
TEST(GifTest, DelaysFollowTheInterval) {
    struct Case {
        int interval_ms;
        std::vector<int> delays;
    };
    // A delay is the difference between two rounded starts. At 105 ms the starts 10.5, 21, 31.5
    // and 42 round to 11, 21, 32 and 42, so the delays are 11, 10, 11, 10. At 333 ms they round to
    // 33, 67, 100 and 133, giving 33, 34, 33, 33. Rounding each delay alone would let the error
    // add up.
    const Case cases[] = {
        {100, {10, 10, 10, 10}}, {500, {50, 50, 50, 50}}, {2000, {200, 200, 200, 200}},
        {105, {11, 10, 11, 10}}, {101, {10, 10, 10, 10}}, {333, {33, 34, 33, 33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("interval " + std::to_string(c.interval_ms));
        std::vector<int> delays;
        for (int frame = 0; frame < static_cast<int>(c.delays.size()); ++frame) {
            delays.push_back(gif_delay_cs(frame, c.interval_ms));
        }
        EXPECT_EQ(delays, c.delays);
    }

    // The same through the file.
    ExportOptions options;
    options.format = Format::Gif;
    options.scale = 1;
    options.interval_ms = 105;
    // The smallest scale is enough here, since just the delays are read. Three frames show the
    // alternation in the file and not only in gif_delay_cs().
    const DecodedGif gif(encode(three_images(), options));
    ASSERT_TRUE(gif.ok());
    ASSERT_EQ(gif.file().ImageCount, 3);
    EXPECT_EQ(gif.delay_cs(0), 11);
    EXPECT_EQ(gif.delay_cs(1), 10);
    EXPECT_EQ(gif.delay_cs(2), 11);
}

} // namespace
} // namespace motifs
