#include "export/png_writer.h"

#include <memory>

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

    // Compressed once, into room for the largest PNG the picture could make: the room is only
    // reserved, and only the pages the compressed bytes reach are ever touched.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    const std::unique_ptr<char[]> room(new char[size]);
    if (png_image_write_to_memory(&image, room.get(), &size, 0, picture.pixels.data(),
                                  picture.width, Palette.data()) != 0) {
        bytes.assign(room.get(), size);
        return FileResult::success();
    }
    bytes.clear();
    const std::string message = std::string("cannot make the PNG picture: ") + image.message;
    png_image_free(&image);
    return FileResult::failure(FileAction::Write, {}, message);
}

} // namespace motifs
