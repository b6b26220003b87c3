#pragma once

// Pictures from the wild made byte by byte here, for the shapes that neither motifs-export nor a
// library's encoder writes: GIFs without their trailer, indices past their colour table, held
// frames; PNGs whose zlib header declares a smaller window than the data uses.

#include <cstdint>
#include <string>
#include <vector>

namespace motifs::fixtures {

struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // colour indices, row by row
    bool control = false;             // a graphics control block before the frame
    int delay_cs = 0;
    int disposal = 0;     // 0 unspecified, 1 left, 2 to the background, 3 to the previous
    int transparent = -1; // the transparent index, -1 for none
};

struct Gif {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> colours; // 0xRRGGBB, 2, 4, ... 256 of them
    std::vector<GifFrame> frames;
    bool trailer = true;
};

/// The GIF's bytes; its pixels are coded with clear codes often enough that every code has the
/// same width, which any decoder reads.
std::string gif_bytes(const Gif& gif);

/// A frame of one index everywhere.
GifFrame flat_frame(int width, int height, std::uint8_t index);

/// An 8-bit RGB PNG of `width` x `height` whose pixels are `rgb` (3 bytes a pixel, row by row),
/// with `chunks` (each its type then its data) between the header and the pixels, and its zlib
/// stream's header declaring a window of 2^`window_bits` bytes, whatever the data uses.
std::string png_bytes(int width, int height, const std::string& rgb, int window_bits = 15,
                      const std::vector<std::string>& chunks = {});

} // namespace motifs::fixtures
