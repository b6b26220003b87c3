#include "files/scene_file.h"

namespace motifs {

FileResult Sauver_Scene(const Scene&) { return FileResult::failure("not yet"); }

FileResult Charger_Scene(Scene&) { return FileResult::failure("not yet"); }

} // namespace motifs
