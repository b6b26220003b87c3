#pragma once

#include <string>

#include "export/formats.h"

namespace motifs {

/// The name standard output goes by, both as -o's argument and in messages.
inline constexpr char Standard_Output[] = "-";

/// Converts the scene file at `input` into its object file, or the format `options` name, at
/// `output` ("-" for standard output). A scene starts from the start-up record, so the file's count
/// and cells alone decide the result. On failure prints "motifs-export: FILE[:LINE]: what is wrong"
/// to standard error, leaves `output` exactly as it was, and returns false.
bool export_scene(const std::string& input, const std::string& output,
                  const ExportOptions& options = {});

/// Prints "motifs-export: FILE:LINE: reason" to standard error; without ":LINE" for line 0,
/// without "FILE:" for an empty file name.
void report_error(const std::string& file, int line, const std::string& reason);

} // namespace motifs
