#include "export/png_writer.h"

#include <png.h>

namespace motifs {

FileResult encode_png(const LedPicture& picture, std::string& bytes) {
    bytes.clear();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(Palette.size());

    // libpng's memory writer says the size first when given no memory, then fills it.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), picture.width,
                                  Palette.data()) != 0) {
        bytes.resize(size);
        if (png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(),
                                      picture.width, Palette.data()) != 0) {
            bytes.resize(size);
            return FileResult::success();
        }
    }
    bytes.clear();
    const std::string message = std::string("cannot make the PNG picture: ") + image.message;
    png_image_free(&image);
    return FileResult::failure(FileAction::Write, {}, message);
}

} // namespace motifs
