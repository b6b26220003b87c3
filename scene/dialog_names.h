#pragma once

#include <string>
#include <string_view>

#include "scene/scene.h"

namespace motifs {

// What the Load and Save dialogs do to the scene's name and directory. The dialogs own their
// lists and fields; these are the rules behind them.

/// The scene name a chosen file gives: its name up to, not including, its first "." found at
/// the second character or later; the whole name when there is no such dot. So vague.SCN gives
/// vague, a.b.SCN gives a, and .SCN stays .SCN.
std::string take_scene_name(std::string_view file_name);

/// The Load dialog's name field changed (typed, or set from a chosen file): the scene's files
/// go to the directory its directory list shows, under the name the field holds.
void load_name_changed(Scene& scene, std::string directory, std::string name);

/// The Save dialog's name field changed: only the name; Chemin stays as it was. Returns the
/// text for the main window's path label, Chemin joined with the name without extension.
std::string save_name_changed(Scene& scene, std::string name);

} // namespace motifs
