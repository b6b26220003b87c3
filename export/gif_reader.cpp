// Animated GIFs to frames, through giflib, record by record: every frame is composed on a
// canvas as a browser shows it, then scaled, and nothing past the frames wanted is decoded.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include <gif_lib.h>

#include "export/frame_scaler.h"
#include "export/picture_import.h"

namespace motifs {

namespace {

struct GifInput {
    const GifByteType* data;
    std::size_t size;
    std::size_t at;
};

int read_bytes(GifFileType* gif, GifByteType* out, int length) {
    auto* input = static_cast<GifInput*>(gif->UserData);
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(length, 0)), input->size - input->at);
    std::memcpy(out, input->data + input->at, count);
    input->at += count;
    return static_cast<int>(count);
}

struct CloseGif {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

FileResult failed(const std::string& reason) {
    return FileResult::failure(FileAction::Read, {}, reason);
}

FileResult giflib_failed(int error) {
    const char* text = GifErrorString(error);
    return failed(std::string("the GIF cannot be read: ") +
                  (text != nullptr ? text : "unknown error"));
}

using Rgba = std::array<std::uint8_t, 4>;

Pixel16 widened(const Rgba& pixel) {
    const auto wide = [](std::uint8_t value) {
        return static_cast<std::uint16_t>(value * 257);
    };
    return {wide(pixel[0]), wide(pixel[1]), wide(pixel[2]), wide(pixel[3])};
}

// A rectangle of the canvas, clipped to it.
struct Area {
    int left;
    int top;
    int right;  // past the last column
    int bottom; // past the last row
};

// The canvas a browser keeps between frames: transparent at the start, where the background
// colour is not shown either. Its frame of LEDs follows each pixel that changes, so that a
// frame costs the pixels it touches.
class Canvas final {
public:
    Canvas(int width, int height, const ImportOptions& options)
        : m_width(width), m_height(height),
          m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
          m_scaler(width, height, 1, 1, 1, options) {
        m_scaler.fill(widened(Rgba{}));
    }

    Area clipped(long left, long top, long width, long height) const {
        const auto clip = [](long value, int most) {
            return static_cast<int>(std::clamp<long>(value, 0, most));
        };
        return {clip(left, m_width), clip(top, m_height), clip(left + width, m_width),
                clip(top + height, m_height)};
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    const Rgba& at(int x, int y) const { return m_pixels[index(x, y)]; }
    void set(int x, int y, const Rgba& pixel) {
        Rgba& old = m_pixels[index(x, y)];
        m_scaler.replace(x, y, widened(old), widened(pixel));
        old = pixel;
    }
    // The pixels of `area`, row by row, to put back later.
    std::vector<Rgba> save(const Area& area) const {
        std::vector<Rgba> saved;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                saved.push_back(at(x, y));
            }
        }
        return saved;
    }
    void restore(const Area& area, const std::vector<Rgba>& saved) {
        std::size_t next = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                set(x, y, saved[next++]);
            }
        }
    }
    void clear(const Area& area) {
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                set(x, y, {});
            }
        }
    }
    LitCells scaled() const {
        std::size_t count = 0;
        return m_scaler.frames(count).front();
    }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }

    int m_width;
    int m_height;
    std::vector<Rgba> m_pixels;
    FrameScaler m_scaler;
};

// Reads the pixels of the frame whose descriptor was just read and paints them on `canvas`:
// the transparent index and indices past the colour table leave the canvas as it was.
FileResult paint_frame(GifFileType* gif, int transparent, Canvas& canvas) {
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (colours == nullptr) {
        return failed("a frame of the GIF has no colour table");
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from
    // 2, every 2nd from 1.
    static constexpr int Pass_Start[] = {0, 4, 2, 1};
    static constexpr int Pass_Step[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? Pass_Start[pass] : 0;
        const int step = frame.Interlace ? Pass_Step[pass] : 1;
        for (int y = start; y < frame.Height; y += step) {
            if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
                return giflib_failed(gif->Error);
            }
            for (int x = 0; x < frame.Width; ++x) {
                const int index = line[static_cast<std::size_t>(x)];
                const int canvas_x = frame.Left + x;
                const int canvas_y = frame.Top + y;
                if (index == transparent || index >= colours->ColorCount ||
                    !canvas.contains(canvas_x, canvas_y)) {
                    continue;
                }
                const GifColorType& colour = colours->Colors[index];
                canvas.set(canvas_x, canvas_y, {colour.Red, colour.Green, colour.Blue, 255});
            }
        }
    }
    return FileResult::success();
}

// Passes over the compressed pixels of a frame that has none.
FileResult skip_frame(GifFileType* gif) {
    int code_size = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &code_size, &block) == GIF_ERROR) {
        return giflib_failed(gif->Error);
    }
    while (block != nullptr) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) {
            return giflib_failed(gif->Error);
        }
    }
    return FileResult::success();
}

std::string size_text(long width, long height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

} // namespace

FileResult import_gif(std::string_view bytes, const ImportOptions& options, std::size_t most,
                      std::vector<LitCells>& frames) {
    GifInput input{reinterpret_cast<const GifByteType*>(bytes.data()), bytes.size(), 0};
    int error = 0;
    const std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&input, read_bytes, &error));
    if (gif == nullptr) {
        return giflib_failed(error);
    }
    const std::string limit = std::to_string(Gif_Pixels_Max);
    if (gif->SWidth <= 0 || gif->SHeight <= 0) {
        return failed("the GIF's screen is " + size_text(gif->SWidth, gif->SHeight));
    }
    if (std::uint64_t(gif->SWidth) * std::uint64_t(gif->SHeight) > Gif_Pixels_Max) {
        return failed("the GIF's screen is " + size_text(gif->SWidth, gif->SHeight) +
                      ", more than the " + limit + " pixels a GIF may hold");
    }
    Canvas canvas(gif->SWidth, gif->SHeight, options);
    std::vector<LitCells> read;
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
            return giflib_failed(gif->Error);
        }
        if (record == TERMINATE_RECORD_TYPE) {
            break;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
                return giflib_failed(gif->Error);
            }
            // A control block says how the next frame is drawn and disposed of.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4) {
                DGifExtensionToGCB(4, block + 1, &control);
            }
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
                    return giflib_failed(gif->Error);
                }
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) {
            continue;
        }
        if (read.size() >= most) {
            break;
        }
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
            return giflib_failed(gif->Error);
        }
        const GifImageDesc frame = gif->Image;
        if (frame.Width < 0 || frame.Height < 0 ||
            std::uint64_t(frame.Width) * std::uint64_t(frame.Height) > Gif_Pixels_Max) {
            return failed("a frame of the GIF is " + size_text(frame.Width, frame.Height) +
                          ", more than the " + limit + " pixels a GIF may hold");
        }
        // Only the frame's own rectangle changes, so only it is kept to be put back.
        const Area area = canvas.clipped(frame.Left, frame.Top, frame.Width, frame.Height);
        const std::vector<Rgba> previous =
            control.DisposalMode == DISPOSE_PREVIOUS ? canvas.save(area) : std::vector<Rgba>();
        const FileResult painted = frame.Width == 0 || frame.Height == 0
                                       ? skip_frame(gif.get())
                                       : paint_frame(gif.get(), control.TransparentColor, canvas);
        if (!painted.ok()) {
            return painted;
        }
        read.push_back(canvas.scaled());
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            canvas.clear(area);
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas.restore(area, previous);
        }
        control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
    if (read.empty()) {
        return failed("the GIF holds no frame");
    }
    frames.insert(frames.end(), read.begin(), read.end());
    return FileResult::success();
}

} // namespace motifs
