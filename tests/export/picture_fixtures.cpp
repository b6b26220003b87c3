#include "picture_fixtures.h"

#include <algorithm>

#include <zlib.h>

namespace motifs::fixtures {

namespace {

void put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8 & 0xff);
}

void put32_big(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>(value >> shift & 0xff);
    }
}

int table_bits(std::size_t colours) {
    int bits = 1;
    while ((std::size_t{1} << bits) < colours) {
        ++bits;
    }
    return bits;
}

// LZW codes of fixed width: a clear code before every run short enough that the decoder's table
// never reaches the next width.
std::string lzw(const std::vector<std::uint8_t>& pixels, int code_size) {
    const int clear = 1 << code_size;
    const int width = code_size + 1;
    const int run = clear - 2;
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << count;
        count += width;
        while (count >= 8) {
            bytes += static_cast<char>(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    };
    for (std::size_t at = 0; at < pixels.size(); ++at) {
        if (at % static_cast<std::size_t>(run) == 0) {
            put(clear);
        }
        put(pixels[at]);
    }
    put(clear + 1);
    if (count > 0) {
        bytes += static_cast<char>(bits & 0xff);
    }
    // Sub-blocks of at most 255 bytes, then the empty one.
    std::string blocks;
    for (std::size_t at = 0; at < bytes.size(); at += 255) {
        const std::string block = bytes.substr(at, 255);
        blocks += static_cast<char>(block.size());
        blocks += block;
    }
    blocks += '\0';
    return blocks;
}

std::string chunk(const std::string& type, const std::string& data) {
    std::string out;
    put32_big(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    put32_big(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                    static_cast<uInt>(body.size()))));
    return out;
}

} // namespace

GifFrame flat_frame(int width, int height, std::uint8_t index) {
    GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<std::size_t>(width * height), index);
    return frame;
}

std::string gif_bytes(const Gif& gif) {
    std::string out = "GIF89a";
    put16(out, gif.width);
    put16(out, gif.height);
    const int bits = table_bits(gif.colours.size());
    out += static_cast<char>(0x80 | (bits - 1));
    out += '\0'; // background
    out += '\0'; // aspect
    for (std::size_t index = 0; index < (std::size_t{1} << bits); ++index) {
        const std::uint32_t colour = index < gif.colours.size() ? gif.colours[index] : 0;
        out += static_cast<char>(colour >> 16 & 0xff);
        out += static_cast<char>(colour >> 8 & 0xff);
        out += static_cast<char>(colour & 0xff);
    }
    for (const GifFrame& frame : gif.frames) {
        if (frame.control) {
            out += "\x21\xf9\x04";
            out += static_cast<char>(frame.disposal << 2 | (frame.transparent >= 0 ? 1 : 0));
            put16(out, frame.delay_cs);
            out += static_cast<char>(frame.transparent >= 0 ? frame.transparent : 0);
            out += '\0';
        }
        out += ',';
        put16(out, frame.left);
        put16(out, frame.top);
        put16(out, frame.width);
        put16(out, frame.height);
        out += '\0'; // no local table, not interlaced
        const int code_size = std::max(2, bits);
        out += static_cast<char>(code_size);
        out += lzw(frame.pixels, code_size);
    }
    if (gif.trailer) {
        out += ';';
    }
    return out;
}

std::string png_bytes(int width, int height, const std::string& rgb, int window_bits,
                      const std::vector<std::string>& chunks) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0'; // no filter
        raw += rgb.substr(static_cast<std::size_t>(y * width * 3),
                          static_cast<std::size_t>(width * 3));
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    // The header declares the window asked for; its check bits make it a multiple of 31.
    const int cmf = (window_bits - 8) << 4 | 8;
    int flg = static_cast<unsigned char>(packed[1]) & 0xe0;
    flg += 31 - (cmf * 256 + flg) % 31;
    packed[0] = static_cast<char>(cmf);
    packed[1] = static_cast<char>(flg);

    std::string header;
    put32_big(header, static_cast<std::uint32_t>(width));
    put32_big(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string out = "\x89PNG\r\n\x1a\n";
    out += chunk("IHDR", header);
    for (const std::string& extra : chunks) {
        out += chunk(extra.substr(0, 4), extra.substr(4));
    }
    out += chunk("IDAT", packed);
    out += chunk("IEND", "");
    return out;
}

} // namespace motifs::fixtures
