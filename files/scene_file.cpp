#include "files/scene_file.h"

namespace motifs {

std::string format_scene_file(const Scene&) {
    return {};
}

FileResult Sauver_Scene(const Scene&) {
    return FileResult::failure("not yet");
}

FileResult read_scene_file(const std::string&, Scene&) {
    return FileResult::failure("not yet");
}

FileResult Charger_Scene(Scene&) {
    return FileResult::failure("not yet");
}

} // namespace motifs
