// motifs-import: a scene file from animated GIFs and PNG pictures, written as the window's
// Save writes it.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <unistd.h>

#include "export/command_line.h"
#include "export/import_command_line.h"
#include "export/picture_import.h"
#include "export/program_text.h"
#include "files/atomic_write.h"
#include "files/descriptor_io.h"
#include "files/file_identity.h"
#include "files/pending_files.h"
#include "files/scene_file.h"
#include "files/standard_streams.h"

namespace {

constexpr char Standard_Output[] = "-";

constexpr char Program[] = "motifs-import";

void report(const std::string& file, const std::string& reason) {
    motifs::report_program_error(Program, file, 0, reason);
}

int finish(int status) {
    return motifs::finish_standard_output(Program, status);
}

bool same_file(const std::string& a, const std::string& b) {
    const std::optional<motifs::FileIdentity> first = motifs::identity_of_path(a);
    return first && first == motifs::identity_of_path(b);
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything opens a descriptor: a closed standard error would otherwise become the
    // scene's temporary file, and an error message would land in the scene.
    if (!motifs::open_standard_streams()) {
        return motifs::Exit_Bad_Input;
    }
    using motifs::ImportCommandLine;

    const motifs::ParsedImportCommandLine parsed = motifs::parse_import_command_line(argc, argv);
    if (parsed.usage_error) {
        if (!parsed.error.empty()) {
            motifs::report_program_message(Program, parsed.error);
        }
        std::fputs(motifs::import_usage_hint().c_str(), stderr);
        return motifs::Exit_Usage;
    }
    const ImportCommandLine& command = parsed.command;
    switch (command.action) {
    case ImportCommandLine::Action::Help:
        std::fputs(motifs::import_help_text().c_str(), stdout);
        return finish(motifs::Exit_Success);
    case ImportCommandLine::Action::Version:
        std::fputs("motifs-import (motifs) " MOTIFS_VERSION "\n", stdout);
        return finish(motifs::Exit_Success);
    case ImportCommandLine::Action::Import:
        break;
    }

    const std::string output =
        command.output.value_or(motifs::scene_path_beside(command.inputs.front()));
    if (output != Standard_Output) {
        for (const std::string& input : command.inputs) {
            if (same_file(input, output)) {
                report(input, "the scene file " + motifs::quoted_file_name(output) +
                                  " would replace the picture");
                return motifs::Exit_Bad_Input;
            }
        }
    }

    motifs::Scene scene;
    const motifs::SceneImport imported =
        motifs::import_scene(command.inputs, command.options, scene);
    if (!imported.ok()) {
        report(imported.result.path, imported.result.reason);
        return motifs::Exit_Bad_Input;
    }
    const std::string bytes = motifs::format_scene_file(scene);
    // The pace the frames' delays were read at, for the one who plays the scene; beside the
    // scene on standard output it would spoil the scene.
    const auto tell_interval = [&] {
        if (imported.interval_ms == 0) {
            return;
        }
        std::fprintf(
            output == Standard_Output ? stderr : stdout,
            "%s: play at %d ms an image (motifs-export --interval %d, the Speed bar)\n",
            motifs::file_name_for_message(output == Standard_Output ? "standard output" : output)
                .c_str(),
            imported.interval_ms, imported.interval_ms);
    };

    if (output == Standard_Output) {
        if (std::fflush(stdout) != 0 || !motifs::write_all_waiting(STDOUT_FILENO, bytes)) {
            report("standard output", std::strerror(errno));
            return motifs::Exit_Bad_Input;
        }
        tell_interval();
        return finish(motifs::Exit_Success);
    }
    motifs::remove_temporary_files_on_signals();
    const motifs::FileResult written = motifs::write_file_atomically(output, bytes);
    if (!written.ok()) {
        report(output, written.reason);
        return motifs::Exit_Bad_Input;
    }
    if (written.has_warning()) {
        report(output, "written, but " + written.warning);
    }
    tell_interval();
    return finish(motifs::Exit_Success);
}
