#include "files/scene_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/atomic_write.h"
#include "files/descriptor_io.h"
#include "files/file_identity.h"
#include "files/letter_case.h"
#include "files/regular_file.h"
#include "files/scene_file_parser.h"
#include "scene/paths.h"

namespace motifs {

namespace {

constexpr std::size_t Extension_Length = sizeof(Scene_Extension) - 1;

// The writer's number form: the sign position (a blank or '-'), the digits, one blank, CR LF;
// at most Value_Bytes bytes for a 16-bit value. Returns the end of what it wrote.
constexpr std::size_t Value_Bytes = 9;

char* put_value(char* out, int value) {
    if (value >= 0) {
        *out++ = ' ';
    }
    out = std::to_chars(out, out + Value_Bytes, value).ptr;
    *out++ = ' ';
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

FileResult cannot_read(const std::string& path, const std::string& reason) {
    return FileResult::failure(FileAction::Read, path, reason);
}

bool has_scene_extension(const std::string& path) {
    return path.size() >= Extension_Length &&
           same_up_to_letter_case(std::string_view(path).substr(path.size() - Extension_Length),
                                  Scene_Extension);
}

FileResult not_found(const std::string& path, const std::vector<std::string>& rivals) {
    std::string reason = "file not found";
    if (!rivals.empty()) {
        reason += ", and " + several_by_letter_case(rivals);
    }
    return cannot_read(path, reason);
}

// The parser's verdict: the scene changes only when the whole file was good. The message names
// the file when there is one.
FileResult conclude(const SceneFileParser& parser, Scene& scene, const std::string& path) {
    if (const std::optional<SceneFileFault>& fault = parser.fault()) {
        return FileResult::failure(FileAction::Read, path, fault->reason, fault->line);
    }
    parser.apply(scene);
    return FileResult::success(path);
}

} // namespace

std::string format_scene_file(const Scene& scene) {
    const int count = scene.Nombre_Images;
    const int last = std::min<int>(count, Image_Max);
    // Sized for the longest values, written in place, then cut to what was written.
    std::string bytes(
        static_cast<std::size_t>(1 + std::max(last + 1, 0) * Rows * Columns) * Value_Bytes, '\0');
    char* out = put_value(bytes.data(), count);
    for (int image = 0; image <= last; ++image) {
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                out = put_value(out, scene.cell(row, column, image));
            }
        }
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
}

FileResult Sauver_Scene(const Scene& scene) {
    const WritePath target = path_for_writing(scene_file_path(scene));
    if (target.refused) {
        return *target.refused;
    }
    if (scene.Nombre_Images > Image_Max) {
        return FileResult::failure(FileAction::Write, target.path,
                                   image_count_above_limit(scene.Nombre_Images));
    }
    return write_file_atomically(target.path, format_scene_file(scene));
}

namespace {

OpenedScene open_scene_file_as_found(const std::string& path, bool by_letter_case,
                                     const struct stat* seen = nullptr) {
    OpenedScene scene;
    scene.path = path;
    OpenedFile opened = open_regular_file(path, seen);
    if (opened.error == ENOENT) {
        if (!by_letter_case || !has_scene_extension(path)) {
            scene.result = not_found(path, {});
            return scene;
        }
        const LetterCaseMatch match = find_by_letter_case(path);
        if (!match.path) {
            scene.result = not_found(path, match.rivals);
            return scene;
        }
        scene.path = *match.path;
        opened = open_regular_file(scene.path);
    }
    if (opened.not_regular) {
        scene.result = cannot_read(scene.path, "not a regular file");
    } else if (opened.fd < 0) {
        scene.result = cannot_read(scene.path, std::strerror(opened.error));
    } else {
        scene.fd.reset(opened.fd);
        scene.identity = opened.identity;
        scene.result = FileResult::success(scene.path);
    }
    return scene;
}

FileResult read_scene_file_as_found(const std::string& path, Scene& scene, std::string& chosen,
                                    SceneFileLines* lines, FileIdentity* file, bool by_letter_case,
                                    const struct stat* seen = nullptr) {
    OpenedScene opened = open_scene_file_as_found(path, by_letter_case, seen);
    chosen = opened.path;
    if (!opened.fd.valid()) {
        return opened.result;
    }
    if (file != nullptr) {
        *file = opened.identity;
    }
    return read_scene_descriptor(opened.fd.get(), chosen, scene, lines);
}

} // namespace

FileResult read_scene_descriptor(int fd, const std::string& name, Scene& scene,
                                 SceneFileLines* lines) {
    // Block by block, and no further than the parser wants: the tail of a file is never read.
    // A block holds a whole 100-image scene file (32 KB), so a scene takes one read.
    SceneFileParser parser(lines != nullptr);
    constexpr std::size_t Block_Size = 64 * 1024;
    const auto block = std::make_unique_for_overwrite<char[]>(Block_Size);
    while (parser.wants_more()) {
        const ssize_t got = read_waiting(fd, block.get(), Block_Size);
        if (got < 0) {
            return cannot_read(name, std::strerror(errno));
        }
        if (got == 0) {
            parser.finish();
        } else {
            parser.feed(std::string_view(block.get(), static_cast<std::size_t>(got)));
        }
    }
    FileResult result = conclude(parser, scene, name);
    if (result.ok() && lines != nullptr) {
        *lines = parser.take_lines();
    }
    return result;
}

FileResult read_scene_file(const std::string& path, Scene& scene, SceneFileLines* lines,
                           FileIdentity* file, const struct stat* seen) {
    std::string chosen;
    FileResult result = read_scene_file_as_found(path, scene, chosen, lines, file, true, seen);
    result.path = std::move(chosen);
    return result;
}

OpenedScene open_scene_file(const std::string& path, const struct stat* seen) {
    return open_scene_file_as_found(path, true, seen);
}

FileResult read_named_scene_file(const std::string& path, Scene& scene) {
    std::string chosen;
    return read_scene_file_as_found(path, scene, chosen, nullptr, nullptr, false);
}

FileResult parse_scene_file(std::string_view bytes, Scene& scene) {
    SceneFileParser parser;
    parser.feed(bytes);
    parser.finish();
    return conclude(parser, scene, {});
}

FileResult Charger_Scene(Scene& scene) {
    return read_scene_file(scene_file_path(scene), scene);
}

} // namespace motifs
