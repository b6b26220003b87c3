// The import's decoders at edges: a GIF whose frames carry a control block only now and then,
// a PNG sheet whose size fits two layouts, and partly transparent pixels at a threshold's very
// edge. Each picture is made here byte by byte (the GIF) or through libpng or motifs-export's
// own writer (the PNG), and read through the import's own entry points.

#include <gtest/gtest.h>

#include <png.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/formats.h"
#include "export/led_picture.h"
#include "export/picture_import.h"
#include "export/picture_source.h"
#include "export/png_writer.h"

namespace motifs {
namespace {

// The grid of a frame as six strings, '#' lit.
std::vector<std::string> rows_of(const LitCells& frame) {
    std::vector<std::string> rows;
    for (const auto& row : frame) {
        std::string text;
        for (const bool lit : row) {
            text += lit ? '#' : '.';
        }
        rows.push_back(text);
    }
    return rows;
}

// A GIF of two colours, black (0) and white (1), on a screen of black, one frame at a time.
class GifBytes {
public:
    struct Control {
        int disposal; // 1 left in place, 2 to the background, 3 to the previous frame
        std::optional<std::uint8_t> transparent;
    };

    GifBytes(int width, int height) {
        m_bytes = "GIF89a";
        word(width);
        word(height);
        m_bytes += '\x80'; // a global table of two colours
        m_bytes += '\0';   // background: black
        m_bytes += '\0';
        m_bytes += std::string("\x00\x00\x00\xff\xff\xff", 6);
    }

    // A frame of `rows` ('#' white, '.' black) at `left`, `top`, after a control block when
    // one is given.
    void frame(int left, int top, const std::vector<std::string>& rows,
               std::optional<Control> control = {}) {
        if (control) {
            m_bytes += "\x21\xf9\x04";
            m_bytes += static_cast<char>(control->disposal << 2 | (control->transparent ? 1 : 0));
            word(10);
            m_bytes += static_cast<char>(control->transparent.value_or(0));
            m_bytes += '\0';
        }
        m_bytes += '\x2c';
        word(left);
        word(top);
        word(static_cast<int>(rows.front().size()));
        word(static_cast<int>(rows.size()));
        m_bytes += '\0';
        // LZW of code size 2, each pixel's code after a clear code, so that the table never
        // grows and every code is 3 bits.
        std::vector<int> codes;
        for (const std::string& row : rows) {
            for (const char pixel : row) {
                codes.push_back(4);
                codes.push_back(pixel == '#' ? 1 : 0);
            }
        }
        codes.push_back(5);
        std::string data;
        unsigned bits = 0;
        int held = 0;
        for (const int code : codes) {
            bits |= static_cast<unsigned>(code) << held;
            held += 3;
            while (held >= 8) {
                data += static_cast<char>(bits & 0xff);
                bits >>= 8;
                held -= 8;
            }
        }
        if (held > 0) {
            data += static_cast<char>(bits & 0xff);
        }
        m_bytes += '\x02';
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::string block = data.substr(at, 255);
            m_bytes += static_cast<char>(block.size());
            m_bytes += block;
        }
        m_bytes += '\0';
    }

    std::string bytes() const { return m_bytes + '\x3b'; }

private:
    void word(int value) {
        m_bytes += static_cast<char>(value & 0xff);
        m_bytes += static_cast<char>(value >> 8 & 0xff);
    }

    std::string m_bytes;
};

// A control block says how the one frame after it is drawn and disposed of; a frame without
// one is drawn whole and left in place, whatever the block of the frame before it said.
TEST(GifImport, AControlBlockGovernsOnlyTheFrameAfterIt) {
    const std::vector<std::string> white(6, "######");
    GifBytes gif(6, 6);
    // Black transparent: the white stays in view wherever a frame of its is black.
    gif.frame(0, 0, white, GifBytes::Control{1, 0});
    // No block: its black is drawn.
    gif.frame(0, 0, std::vector<std::string>(6, "...###"));
    // Cleared to the background once shown.
    gif.frame(0, 0, white, GifBytes::Control{2, std::nullopt});
    // No block: left in place under the next one.
    gif.frame(0, 0, {"#"});
    gif.frame(5, 5, {"#"});
    PictureFrames read;
    const std::vector<LitCells>& frames = read.frames;
    const std::string bytes = gif.bytes();
    PictureSource source(bytes);
    ASSERT_TRUE(import_gif(source, {}, 10, read).ok());
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(rows_of(frames[0]), white);
    EXPECT_EQ(rows_of(frames[1]), std::vector<std::string>(6, "...###"));
    EXPECT_EQ(rows_of(frames[2]), white);
    EXPECT_EQ(rows_of(frames[3]), (std::vector<std::string>{"#.....", "......", "......", "......",
                                                            "......", "......"}));
    EXPECT_EQ(rows_of(frames[4]), (std::vector<std::string>{"#.....", "......", "......", "......",
                                                            "......", ".....#"}));
}

// 8-bit RGBA pixels as a PNG, through libpng.
std::string rgba_png(int width, int height,
                     const std::vector<std::array<std::uint8_t, 4>>& pixels) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp writer, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(writer))
                ->append(reinterpret_cast<const char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png,
                      const_cast<png_bytep>(pixels[static_cast<std::size_t>(y * width)].data()));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A pixel lights its cell by its brightest channel times its opacity, each of 16 bits (an
// 8-bit one times 257), rounded to the nearest whole: at a threshold of 8 % the cells below
// sit within a 65535th of the edge, on either side of it. Worked out apart from the code:
// 51·257 × 102·257 / 65535 = 5242.8, which rounds to 5243 (truncated, 5242 would fall short), and
// 5243 / 65535 ≥ 8 %.
TEST(PngImport, PartlyTransparentPixelsLightByTheirRoundedLight) {
    const struct {
        std::uint8_t grey;
        std::uint8_t alpha;
        bool lit;
    } cases[] = {
        {51, 102, true},  // 5242.8: rounded up past the edge
        {102, 51, true},  // the same product
        {34, 153, true},  // 5242.8 too
        {50, 104, false}, // 5240.8: 5241, below it
        {51, 101, false}, // 5191.4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.grey) + " at opacity " + std::to_string(c.alpha));
        const std::vector<std::array<std::uint8_t, 4>> pixels(36,
                                                              {c.grey, c.grey, c.grey, c.alpha});
        ImportOptions options;
        options.threshold = 8;
        PictureFrames read;
        const std::vector<LitCells>& frames = read.frames;
        const std::string bytes = rgba_png(6, 6, pixels);
        PictureSource source(bytes);
        ASSERT_TRUE(import_png(source, options, 1, read).ok());
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(rows_of(frames[0]), std::vector<std::string>(6, c.lit ? "######" : "......"));
    }
}

// A sheet of 28 x 14 pixels with four columns asked for is two rows of four 7-pixel cells, or
// one row of two 14-pixel cells. This one is five images drawn as motifs-export draws them in
// the four columns asked for: the layout asked for wins. (No picture reads as LEDs both ways:
// the rims between the grid's rows fall on the row's LEDs.)
TEST(PngImport, ASheetDrawnAsLedsBothWaysIsReadAsTheGridAskedFor) {
    LedPicture sheet(28, 14);
    Scene scene;
    scene.Nombre_Images = 5;
    scene.cell(First_Grid_Row + 3, 3, 1) = 1; // LED row 3, column 3 of the first image
    const LedDrawing drawing(1);
    for (int image = 1; image <= 5; ++image) {
        drawing.draw(scene, image, sheet, (image - 1) % 4 * 7, (image - 1) / 4 * 7);
    }
    std::string bytes;
    ASSERT_TRUE(encode_png(sheet, bytes).ok());
    ImportOptions options;
    options.grid_columns = 4;
    PictureFrames read;
    const std::vector<LitCells>& frames = read.frames;
    PictureSource source(bytes);
    ASSERT_TRUE(import_png(source, options, 100, read).ok());
    // The first row's four cells and the last row's first; the rest of the last row, one flat
    // colour, is no image. Read as one row of two, it would be one image.
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(rows_of(frames[0]), (std::vector<std::string>{"......", "......", "......", "...#..",
                                                            "......", "......"}));
    for (std::size_t cell = 1; cell < frames.size(); ++cell) {
        EXPECT_EQ(rows_of(frames[cell]), std::vector<std::string>(6, "......"));
    }
}

// Image i of `count` lights the cells whose index mod (i + 1) is 0, so each differs.
Scene patterned(int count) {
    Scene scene;
    scene.Nombre_Images = static_cast<std::int16_t>(count);
    for (int image = 1; image <= count; ++image) {
        for (int cell = 0; cell < Grid_Rows * Grid_Columns; ++cell) {
            scene.cell(First_Grid_Row + cell / Grid_Columns, cell % Grid_Columns, image) =
                cell % (image + 1) == 0 ? 1 : 0;
        }
    }
    return scene;
}

// With four columns asked for, a sheet of 28 x 14 pixels is two rows of four 7-pixel cells,
// or one row of two 14-pixel cells, as motifs-export writes fewer images than the columns.
// Each of the two sheets motifs-export writes at that size reads back as its own scene.
TEST(PngImport, ASheetThatFitsTwoLayoutsReadsAsTheOneItWasDrawnIn) {
    for (const auto& [count, scale] : {std::pair{8, 1}, std::pair{2, 2}}) {
        SCOPED_TRACE(std::to_string(count) + " images at scale " + std::to_string(scale));
        const Scene scene = patterned(count);
        ExportOptions exporting;
        exporting.format = Format::Png;
        exporting.scale = scale;
        exporting.grid_columns = 4;
        std::string bytes;
        ASSERT_TRUE(format_scene(scene, "wave.scn", exporting, bytes).ok());
        ImportOptions options;
        options.grid_columns = 4;
        PictureFrames read;
        const std::vector<LitCells>& frames = read.frames;
        PictureSource source(bytes);
        ASSERT_TRUE(import_png(source, options, 100, read).ok());
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(count));
        for (int image = 1; image <= count; ++image) {
            EXPECT_EQ(frames[static_cast<std::size_t>(image - 1)], lit_cells(scene, image))
                << "image " << image;
        }
    }
}

} // namespace
} // namespace motifs
