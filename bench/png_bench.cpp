// The PNG of a full 100-image scene: encode_png, the program's encoder, against the least a
// writer does that makes the same file with libpng: the rows handed to libpng's own writer in
// one pass, the bytes appended to a string as they come. Both encode the same drawn sheet,
// with the same settings (a palette of the four colours at two bits a pixel, sRGB, libpng's
// default compression), and the anchor's bytes are checked to be the program's.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <png.h>

#include "export/led_picture.h"
#include "export/png_writer.h"
#include "full_scene.h"
#include "scene/scene.h"

namespace {

using motifs::LedPicture;

// The sheet `motifs-export -f png --grid 10` draws of the full scene: ten rows of ten images at
// the default scale.
LedPicture full_sheet() {
    motifs::Scene scene;
    motifs::bench::fill_every_image(scene);
    const motifs::LedDrawing drawing(16);
    const int size = drawing.image_size();
    LedPicture sheet(10 * size, 10 * size);
    for (int index = 0; index < 100; ++index) {
        drawing.draw(scene, index + 1, sheet, index % 10 * size, index / 10 * size);
    }
    return sheet;
}

void append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

void no_flush(png_structp) {}

// One pass of libpng's writer over the rows.
bool anchor_png(const LedPicture& picture, std::string& bytes) {
    bytes.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, append, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 2, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color palette[motifs::Palette.size()];
    for (std::size_t i = 0; i < motifs::Palette.size(); ++i) {
        palette[i] = {motifs::Palette[i][0], motifs::Palette[i][1], motifs::Palette[i][2]};
    }
    png_set_PLTE(png, info, palette, static_cast<int>(motifs::Palette.size()));
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    // The rows hold a byte an index; the file, two bits, as four colours need.
    png_set_packing(png);
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int row = 0; row < picture.height; ++row) {
        rows[static_cast<std::size_t>(row)] = const_cast<png_bytep>(
            picture.pixels.data() + static_cast<std::size_t>(row) * picture.width);
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

const LedPicture& sheet() {
    static const LedPicture picture = full_sheet();
    return picture;
}

void BM_encode_png(benchmark::State& state) {
    std::string bytes;
    for (auto _ : state) {
        if (!motifs::encode_png(sheet(), bytes).ok()) {
            state.SkipWithError("encode_png failed");
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_encode_png)->Name("encode_png")->Unit(benchmark::kMicrosecond);

void BM_anchor_png(benchmark::State& state) {
    std::string bytes;
    for (auto _ : state) {
        if (!anchor_png(sheet(), bytes)) {
            state.SkipWithError("the anchor failed");
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_anchor_png)->Name("png_one_pass_anchor")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The same file, or the comparison would be of two different jobs.
    std::string program;
    std::string anchor;
    if (!motifs::encode_png(sheet(), program).ok() || !anchor_png(sheet(), anchor)) {
        std::fputs("png_bench: an encoder failed\n", stderr);
        return 1;
    }
    if (program != anchor) {
        std::fprintf(stderr, "png_bench: the anchor's PNG (%zu bytes) is not the program's (%zu)\n",
                     anchor.size(), program.size());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
