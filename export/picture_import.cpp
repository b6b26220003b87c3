#include "export/picture_import.h"

#include <filesystem>

#include "files/regular_file.h"
#include "scene/paths.h"

namespace motifs {

namespace {

constexpr std::string_view Gif_Signatures[] = {"GIF87a", "GIF89a"};
constexpr std::string_view Png_Signature = "\x89PNG\r\n\x1a\n";

std::string too_many_frames() {
    return "more than " + std::to_string(Image_Max) +
           " frames, the most a scene holds; --first N takes the first N";
}

void fill_scene(const std::vector<LitCells>& frames, Scene& scene) {
    Scene::Store store{};
    for (std::size_t index = 0; index < frames.size(); ++index) {
        for (int row = 0; row < Grid_Rows; ++row) {
            for (int column = 0; column < Grid_Columns; ++column) {
                store[First_Grid_Row + row][column][index + 1] =
                    frames[index][static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]
                        ? 1
                        : 0;
            }
        }
    }
    scene.Motifs = store;
    scene.Nombre_Images = static_cast<std::int16_t>(frames.size());
}

// Adds the frames of one picture to `frames`, counting against the scene's room.
FileResult add_picture(std::string_view bytes, const std::string& name,
                       const ImportOptions& options, std::vector<LitCells>& frames) {
    const std::size_t wanted =
        options.first > 0 ? static_cast<std::size_t>(options.first) : std::size_t{Image_Max};
    // One more than the room, so that a picture holding too many says so.
    const std::size_t most = wanted - frames.size() + (options.first > 0 ? 0 : 1);
    FileResult result = import_picture(bytes, options, most, frames);
    if (result.ok() && frames.size() > wanted) {
        result = FileResult::failure(FileAction::Read, {}, too_many_frames());
    }
    result.path = name;
    return result;
}

} // namespace

std::optional<PictureType> picture_type_of(std::string_view bytes) {
    for (const std::string_view signature : Gif_Signatures) {
        if (bytes.starts_with(signature)) {
            return PictureType::Gif;
        }
    }
    if (bytes.starts_with(Png_Signature)) {
        return PictureType::Png;
    }
    return std::nullopt;
}

FileResult import_picture(std::string_view bytes, const ImportOptions& options, std::size_t most,
                          std::vector<LitCells>& frames) {
    const std::optional<PictureType> type = picture_type_of(bytes);
    if (!type) {
        return FileResult::failure(FileAction::Read, {}, "neither a GIF nor a PNG picture");
    }
    if (*type == PictureType::Gif) {
        if (options.grid_columns > 0) {
            return FileResult::failure(FileAction::Read, {},
                                       "a GIF, and --grid is for a sheet in a PNG");
        }
        return import_gif(bytes, options, most, frames);
    }
    return import_png(bytes, options, most, frames);
}

FileResult read_picture_file(const std::string& path, std::string& bytes) {
    return read_regular_file(path, Picture_Bytes_Max, bytes);
}

FileResult import_scene(const std::vector<std::string>& paths, const ImportOptions& options,
                        Scene& scene, const PictureCheck& check) {
    std::vector<LitCells> frames;
    std::string bytes;
    for (const std::string& path : paths) {
        if (options.first > 0 && frames.size() >= static_cast<std::size_t>(options.first)) {
            break;
        }
        FileIdentity file;
        if (FileResult read = read_regular_file(path, Picture_Bytes_Max, bytes, &file);
            !read.ok()) {
            return read;
        }
        if (check) {
            if (FileResult checked = check(path, file); !checked.ok()) {
                return checked;
            }
        }
        if (FileResult added = add_picture(bytes, path, options, frames); !added.ok()) {
            return added;
        }
    }
    fill_scene(frames, scene);
    return FileResult::success();
}

bool is_too_many_frames(const FileResult& result) {
    return !result.ok() && result.reason == too_many_frames();
}

FileResult import_scene_bytes(std::string_view bytes, const std::string& name,
                              const ImportOptions& options, Scene& scene) {
    std::vector<LitCells> frames;
    if (FileResult added = add_picture(bytes, name, options, frames); !added.ok()) {
        return added;
    }
    fill_scene(frames, scene);
    return FileResult::success();
}

std::string scene_path_beside(const std::string& picture_path) {
    return std::filesystem::path(picture_path).replace_extension(Scene_Extension).string();
}

} // namespace motifs
