#include "scene/paths.h"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace motifs {

std::string start_directory() {
#ifdef _WIN32
    return "C:\\";
#else
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/";
#endif
}

std::string scene_path(const Scene& scene, const std::string& extension) {
    std::string path = scene.Chemin;
    if (path.empty() || path.back() != Path_Separator) {
        path += Path_Separator;
    }
    return path + scene.Nom_Scene + extension;
}

} // namespace motifs
