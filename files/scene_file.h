#pragma once

#include <string>
#include <string_view>

#include "files/file_identity.h"
#include "files/file_result.h"
#include "files/scene_file_parser.h"
#include "scene/scene.h"

namespace motifs {

/// The scene file's bytes: the count, then every cell of slots 0..count (slot 0 alone for a
/// count of 0, no cell for a count below 0), one value a line, each as a blank or a minus sign,
/// the digits and one blank, followed by CR LF. A count above 100 writes slots 0..100 only;
/// Sauver_Scene refuses such a scene.
std::string format_scene_file(const Scene& scene);

/// Writes the scene file at the scene's path, replacing it whole or not at all; where no file
/// has that name, a file whose name differs from it in letter case alone is the one replaced
/// (path_for_writing). A count above 100, which no reader would take back, is an error and
/// writes nothing.
FileResult Sauver_Scene(const Scene& scene);

/// Reads the scene file at `path` into Nombre_Images and the cells of slots 0..count, and
/// nothing else, reading the file only as far as its last value needed. On any error the scene
/// stays exactly as it was, and the result says what is wrong and on which line. A missing
/// file is an error and is not created; when `path` ends in ".scn" and is missing, a file in
/// the same directory whose name differs from it only in letter case (vague.SCN) is read; the
/// result's `path` names the file read. When `lines` is given, a good read fills it with the
/// lines a message about the values can name (see SceneFileLines); when `file` is, it receives
/// the file opened (unknown when none).
/// `seen`, when given, is the status of the file at `path` the caller has just looked at, as
/// open_regular_file() takes it.
FileResult read_scene_file(const std::string& path, Scene& scene, SceneFileLines* lines = nullptr,
                           FileIdentity* file = nullptr, const struct stat* seen = nullptr);

/// The file read_scene_file() would read, opened but not read yet, so that a caller can tell
/// which file it is before a byte of it is taken: `fd` is valid, and `identity` known, when it
/// could be opened; `result` is what read_scene_file() would say otherwise. `path` names the
/// file as found.
struct OpenedScene {
    Descriptor fd;
    std::string path;
    FileIdentity identity;
    FileResult result;
};
OpenedScene open_scene_file(const std::string& path, const struct stat* seen = nullptr);

/// Reads the file at `path` itself, by the same rules as read_scene_file, but never another
/// whose name differs from it in letter case: the file a user named, on a command line or by
/// dropping it.
FileResult read_named_scene_file(const std::string& path, Scene& scene);

/// Reads a scene file from a descriptor already open, such as standard input, by the same rules
/// as read_scene_file; `name` is what the message calls it. A pipe is read until its last value
/// needed, and waits for its writer as any reader of a pipe does.
FileResult read_scene_descriptor(int fd, const std::string& name, Scene& scene,
                                 SceneFileLines* lines = nullptr);

/// Reads a scene file's bytes held in memory by the same rules as read_scene_file; the message
/// names the line alone.
FileResult parse_scene_file(std::string_view bytes, Scene& scene);

/// Reads the scene file at the scene's path, as read_scene_file does.
FileResult Charger_Scene(Scene& scene);

} // namespace motifs
