#include "export/formats.h"

#include <algorithm>
#include <vector>

#include "export/gif_writer.h"
#include "export/led_picture.h"
#include "export/png_writer.h"
#include "export/text_formats.h"
#include "files/object_file.h"

namespace motifs {

namespace {

const FormatName& entry(Format format) {
    return *std::find_if(std::begin(Format_Names), std::end(Format_Names),
                         [format](const FormatName& name) { return name.format == format; });
}

// A row value has one bit a cell: the text formats promise values of 0..63, so a hand-made
// cell of 2 or -1, which the object file adds in with its weight, has no place in them.
FileResult check_cells_are_bits(const Scene& scene, const SceneFileLines* lines) {
    for (int image = 1; image <= scene.Nombre_Images; ++image) {
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            for (int column = 0; column < Grid_Columns; ++column) {
                const int value = scene.cell(row, column, image);
                if (value != 0 && value != 1) {
                    return FileResult::failure(
                        FileAction::Write, {},
                        "image " + std::to_string(image) + ", row " + std::to_string(row) +
                            ", column " + std::to_string(column) + ": the cell holds " +
                            std::to_string(value) +
                            ", but a 6-bit row value holds only cells of 0 and 1",
                        lines != nullptr ? lines->cell_line(image, row, column) : 0);
                }
            }
        }
    }
    return FileResult::success();
}

// The window shows image 1 of a scene whose count is 0 or less and plays it as a one-image
// scene; the pictures do the same.
int pictured_images(const Scene& scene) {
    return std::max<int>(scene.Nombre_Images, 1);
}

FileResult format_png(const Scene& scene, const ExportOptions& options, std::string& bytes) {
    const int count = pictured_images(scene);
    const int columns = options.grid_columns > 0 ? std::min(options.grid_columns, count) : count;
    const int rows = (count + columns - 1) / columns;
    const LedDrawing drawing(options.scale);
    const int size = drawing.image_size();
    LedPicture sheet(columns * size, rows * size);
    for (int index = 0; index < count; ++index) {
        drawing.draw(scene, index + 1, sheet, index % columns * size, index / columns * size);
    }
    return encode_png(sheet, bytes);
}

FileResult format_gif(const Scene& scene, const ExportOptions& options, std::string& bytes) {
    const LedDrawing drawing(options.scale);
    const int size = drawing.image_size();
    LedPicture frame(size, size);
    GifWriter gif(size, size);
    // Playback goes 1, 2, ..., count and round again, each image on view for one interval.
    const int count = pictured_images(scene);
    for (int index = 0; index < count; ++index) {
        drawing.draw(scene, index + 1, frame, 0, 0);
        gif.add_frame(frame, gif_delay_cs(index, options.interval_ms));
    }
    return gif.finish(bytes);
}

} // namespace

std::optional<Format> format_named(std::string_view name) {
    for (const FormatName& format : Format_Names) {
        if (name == format.name) {
            return format.format;
        }
    }
    return std::nullopt;
}

const char* format_name(Format format) {
    return entry(format).name;
}

const char* format_extension(Format format) {
    return entry(format).extension;
}

FileResult format_scene(const Scene& scene, const std::string& scene_path,
                        const ExportOptions& options, std::string& bytes,
                        const SceneFileLines* lines) {
    bytes.clear();
    if (options.format == Format::Ldata) {
        return format_object_file(scene, bytes, lines);
    }
    // What the object file refuses, every format refuses, with the same message.
    std::vector<RowValues> images;
    if (FileResult computed = object_row_values(scene, images, lines); !computed.ok()) {
        return computed;
    }
    switch (options.format) {
    case Format::Ldata:
        break;
    case Format::C:
    case Format::Arduino: // the sketch's header; the sketch beside it names the array
    case Format::Hex:
    case Format::Json:
        if (FileResult checked = check_cells_are_bits(scene, lines); !checked.ok()) {
            return checked;
        }
        if (options.format == Format::Hex) {
            bytes = format_hex(images);
        } else if (options.format == Format::Json) {
            bytes = format_json(images, options.interval_ms);
        } else if (images.empty()) {
            // C has no empty arrays; the count stands on the scene file's first line.
            return FileResult::failure(FileAction::Write, {},
                                       "the scene has no image, and a C array needs one",
                                       lines != nullptr ? lines->count_line : 0);
        } else {
            bytes = format_c_header(
                images, options.name.empty() ? array_name_from_path(scene_path) : options.name,
                options.interval_ms, options.program);
        }
        break;
    case Format::Png:
        return format_png(scene, options, bytes);
    case Format::Gif:
        return format_gif(scene, options, bytes);
    }
    return FileResult::success();
}

} // namespace motifs
