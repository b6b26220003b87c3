#pragma once

#include <string>

#include "export/led_picture.h"
#include "files/file_result.h"

struct GifFileType;

namespace motifs {

/// An animated GIF that loops for ever, built frame by frame in memory, every frame a whole
/// picture of the same size with the pictures' palette.
class GifWriter final {
public:
    GifWriter(int width, int height);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    /// Adds a frame shown for `delay_cs` hundredths of a second.
    void add_frame(LedPicture& picture, int delay_cs);

    /// Ends the file and hands over its bytes, or says what went wrong on the way.
    FileResult finish(std::string& bytes);

private:
    static int write_bytes(GifFileType* gif, const unsigned char* data, int length);
    void fail(int error);

    GifFileType* m_gif = nullptr;
    std::string m_bytes;
    int m_width;
    int m_height;
    int m_error = 0; // giflib's first error code; 0 while all is well
};

/// The delay of frame `frame` in hundredths of a second when every frame shows `interval_ms`:
/// a GIF counts in hundredths, so the delays round the frames' start times, not each delay,
/// and a loop keeps the window's pace within 5 ms.
int gif_delay_cs(int frame, int interval_ms);

} // namespace motifs
