#pragma once

#include <string>

#include "export/led_picture.h"
#include "files/file_result.h"

namespace motifs {

/// The picture as a PNG file's bytes, an indexed image with the pictures' palette.
FileResult encode_png(const LedPicture& picture, std::string& bytes);

} // namespace motifs
