#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/arduino_sketch.h"
#include "files/file_result.h"
#include "files/scene_file_parser.h"
#include "scene/paths.h"
#include "scene/playback_interval.h"
#include "scene/scene.h"

namespace motifs {

/// What motifs-export writes a scene as.
enum class Format { Ldata, C, Hex, Json, Png, Gif, Arduino };

/// A format's name on the command line and the extension of its file.
struct FormatName {
    Format format;
    const char* name;
    const char* extension;
};

/// Every format, ldata first, in the order --help lists them.
inline constexpr FormatName Format_Names[] = {
    {Format::Ldata, "ldata", Object_Extension},
    {Format::C, "c", ".h"},
    {Format::Hex, "hex", ".hex"},
    {Format::Json, "json", ".json"},
    {Format::Png, "png", ".png"},
    {Format::Gif, "gif", ".gif"},
    {Format::Arduino, "arduino", ""}, // a folder, named after the scene without its extension
};

std::optional<Format> format_named(std::string_view name);
const char* format_name(Format format);
const char* format_extension(Format format);

// Pixels per LED in the pictures: one pixel is the least, and a 100-image sheet at the most
// stays within what image viewers open.
inline constexpr int Scale_Min = 1;
inline constexpr int Scale_Max = 64;
inline constexpr int Scale_Default = 16;

/// How a scene is written, beyond its format. Each field matters only to the formats named.
struct ExportOptions {
    Format format = Format::Ldata;
    std::string name;                      // c: the array's name; empty: from the scene's file
    int interval_ms = Interval_Default;    // c, json, gif, arduino
    int scale = Scale_Default;             // png, gif: pixels per LED
    int grid_columns = 0;                  // png: images a row of the sheet; 0: all in one row
    std::string program = "motifs-export"; // c: the program the header says wrote it
    SketchWiring wiring;                   // arduino: the matrix's pins and levels
};

/// The bytes of `scene` in the chosen format; `scene_path` gives the C array its default name.
/// Every format first takes the object file's row values and fails as the object file does;
/// c, hex and json also refuse a grid cell of images 1..count that is neither 0 nor 1, naming
/// it and, with the `lines` its scene file was read with, its line there. `bytes` is left empty
/// on failure.
FileResult format_scene(const Scene& scene, const std::string& scene_path,
                        const ExportOptions& options, std::string& bytes,
                        const SceneFileLines* lines = nullptr);

} // namespace motifs
