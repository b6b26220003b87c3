/*
 * Encodes LED pictures into an animated GIF held in a string, handing giflib each step in the
 * order the format needs. The constructor writes the header, palette and loop block, each added
 * frame then appends its control block and pixels, and finishing closes the encoder and gives the
 * bytes away. Encoded bytes come back through a callback that finds the writer by giflib's user
 * pointer. The first error is kept: later frames are then skipped, and the caller learns of it at
 * the end.
 */
#include "export/gif_writer.h"

#include <array>

#include <gif_lib.h>

namespace motifs {

namespace {

// The palette's four colours need two bits a pixel.
constexpr int Colour_Bits = 2;

// Rounds half up: at 125 ms, frame 1 starts at (125 + 5) / 10 = 13 and frame 2 at (250 + 5) / 10 =
// 25.
int start_cs(int frame, int interval_ms) {
    return (frame * interval_ms + 5) / 10;
}

} // namespace

// At 125 ms the delays run 13, 12, 13, 12: the rounding errors cancel instead of adding up.
int gif_delay_cs(int frame, int interval_ms) {
    return start_cs(frame + 1, interval_ms) - start_cs(frame, interval_ms);
}

// Giflib keeps `this` as its user pointer, so the writer must stay at one address while the
// encoder is open.
GifWriter::GifWriter(int width, int height) : m_width(width), m_height(height) {
    int error = 0;
    m_gif = EGifOpen(this, &GifWriter::write_bytes, &error);
    if (m_gif == nullptr) {
        fail(error);
        return;
    }
    // Delays and looping need the 89a version.
    EGifSetGifVersion(m_gif, true);

    std::array<GifColorType, Palette.size()> colours{};
    for (std::size_t index = 0; index < Palette.size(); ++index) {
        colours[index] = {Palette[index][0], Palette[index][1], Palette[index][2]};
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    if (map == nullptr) {
        fail(E_GIF_ERR_NOT_ENOUGH_MEM);
        return;
    }
    if (EGifPutScreenDesc(m_gif, width, height, Colour_Bits, Board, map) == GIF_ERROR) {
        fail(m_gif->Error);
    }
    // Giflib has copied the map by now, so it is freed before the error check and neither way out
    // leaks it.
    GifFreeMapObject(map);
    if (m_error != 0) {
        return;
    }

    // The NETSCAPE2.0 block with a loop count of 0: play for ever, as the window does.
    static const char application[] = "NETSCAPE2.0";
    // A sub-block id of 1, then the loop count in two bytes, low byte first.
    static const unsigned char loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(m_gif, sizeof application - 1, application) == GIF_ERROR ||
        EGifPutExtensionBlock(m_gif, sizeof loop, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(m_gif) == GIF_ERROR) {
        fail(m_gif->Error);
    }
}

GifWriter::~GifWriter() {
    if (m_gif != nullptr) {
        int ignored = 0;
        EGifCloseFile(m_gif, &ignored);
    }
}

void GifWriter::add_frame(LedPicture& picture, int delay_cs) {
    if (m_error != 0) {
        return;
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay_cs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension.data()));
    // The control block must come before the image it governs. The whole picture goes in as one
    // line, since giflib counts pixels and not rows, so `picture.pixels` must hold width x height
    // palette indices.
    if (EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, length, extension.data()) == GIF_ERROR ||
        EGifPutImageDesc(m_gif, 0, 0, m_width, m_height, false, nullptr) == GIF_ERROR ||
        EGifPutLine(m_gif, picture.pixels.data(), m_width * m_height) == GIF_ERROR) {
        fail(m_gif->Error);
    }
}

FileResult GifWriter::finish(std::string& bytes) {
    bytes.clear();
    if (m_gif != nullptr) {
        int error = 0;
        // Closing writes the GIF's last bytes through write_bytes, so m_bytes is complete only
        // after it. The null pointer then keeps the destructor from closing again; no frame may be
        // added after this.
        const int closed = EGifCloseFile(m_gif, &error);
        m_gif = nullptr;
        if (closed == GIF_ERROR) {
            fail(error);
        }
    }
    if (m_error != 0) {
        const char* text = GifErrorString(m_error);
        return FileResult::failure(FileAction::Write, {},
                                   std::string("cannot make the GIF animation: ") +
                                       (text != nullptr ? text : "unknown error"));
    }
    bytes = std::move(m_bytes);
    return FileResult::success();
}

// Giflib takes a count other than `length` as a failed write.
int GifWriter::write_bytes(GifFileType* gif, const unsigned char* data, int length) {
    auto* writer = static_cast<GifWriter*>(gif->UserData);
    writer->m_bytes.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return length;
}

// An error code of 0 is replaced, because m_error at 0 means success.
void GifWriter::fail(int error) {
    if (m_error == 0) {
        m_error = error != 0 ? error : E_GIF_ERR_WRITE_FAILED;
    }
}

} // namespace motifs
