#include "export/scene_export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "files/atomic_write.h"
#include "files/scene_file.h"
#include "scene/scene.h"

namespace motifs {

namespace {

// A scene named x.txt would otherwise be replaced by its own object file, and -o may name the
// scene itself or a link to it.
bool is_same_file(const std::string& input, const std::string& output) {
    std::error_code ignored;
    return input == output || std::filesystem::equivalent(input, output, ignored);
}

bool write_standard_output(const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        report_error("standard output", 0, std::strerror(errno));
        std::clearerr(stdout); // reported once, here
        return false;
    }
    return true;
}

} // namespace

void report_error(const std::string& file, int line, const std::string& reason) {
    std::string message = "motifs-export: ";
    if (!file.empty()) {
        message += file;
        if (line > 0) {
            message += ':' + std::to_string(line);
        }
        message += ": ";
    }
    std::cerr << message << reason << '\n';
}

bool export_scene(const std::string& input, const std::string& output,
                  const ExportOptions& options) {
    const bool to_standard_output = output == Standard_Output;
    if (!to_standard_output && is_same_file(input, output)) {
        report_error(input, 0, "the object file \"" + output + "\" would replace the scene file");
        return false;
    }

    Scene scene;
    SceneFileLines lines;
    const FileResult read = read_scene_file(input, scene, &lines);
    // Errors name the file as found, which may differ from the name given in letter case.
    const std::string& found = read.path.empty() ? input : read.path;
    if (!read.ok()) {
        report_error(found, read.line, read.reason);
        return false;
    }
    std::string bytes;
    if (const FileResult formatted = format_scene(scene, input, options, bytes, &lines);
        !formatted.ok()) {
        report_error(found, formatted.line, formatted.reason);
        return false;
    }

    if (to_standard_output) {
        return write_standard_output(bytes);
    }
    if (const FileResult written = write_file_atomically(output, bytes); !written.ok()) {
        report_error(output, 0, written.reason);
        return false;
    }
    return true;
}

} // namespace motifs
