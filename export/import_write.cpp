#include "export/import_write.h"

#include <cerrno>
#include <cstdio>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "export/open_descriptor.h"
#include "export/program_text.h"
#include "files/atomic_write.h"
#include "files/descriptor_io.h"
#include "files/file_identity.h"
#include "files/pending_files.h"
#include "files/scene_file.h"

namespace motifs {

namespace {

constexpr char Standard_Output[] = "-";

} // namespace

FileResult import_scene_file(const std::vector<std::string>& inputs, const ImportOptions& options,
                             const std::string& output, int* interval_ms) {
    std::optional<LinkEnd> output_walk;
    const std::optional<int> output_descriptor =
        output == Standard_Output ? STDOUT_FILENO : open_descriptor_named(output, &output_walk);
    // The file the scene would replace: the regular file a descriptor appends to, or the one in
    // the directory the write holds.
    std::optional<FileIdentity> replaced;
    std::optional<AtomicWrite> write;
    if (output_descriptor) {
        struct stat info {};
        if (::fstat(*output_descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
            replaced = identity_of(info);
        }
    } else {
        write.emplace(output);
        // A failure to find the place is the write's, said once the pictures are read.
        if (write->find(output_walk ? &*output_walk : nullptr).ok() &&
            write->place().file.known()) {
            replaced = write->place().file;
        }
    }
    const std::string shown = output == Standard_Output ? "standard output" : output;
    const PictureCheck not_the_output = [&](const std::string& input, const FileIdentity& file) {
        if (replaced && file == *replaced) {
            return FileResult::failure(FileAction::Read, input,
                                       "the scene file " + quoted_file_name(shown) +
                                           " would replace the picture");
        }
        return FileResult::success(input);
    };

    Scene scene;
    SceneImport imported = import_scene(inputs, options, scene, not_the_output);
    if (!imported.ok()) {
        return std::move(imported.result);
    }
    if (interval_ms != nullptr) {
        *interval_ms = imported.interval_ms;
    }
    const std::string bytes = format_scene_file(scene);

    if (output_descriptor) {
        // Beyond a file-size limit the write fails, rather than SIGXFSZ ending the run.
        const IgnoredFileSizeSignal size_signal;
        if ((*output_descriptor == STDOUT_FILENO && std::fflush(stdout) != 0) ||
            !write_all_waiting(*output_descriptor, bytes)) {
            return FileResult::failure(FileAction::Write, shown, write_error_reason(errno));
        }
        return FileResult::success(shown);
    }
    FileResult written = write_atomically(*write, bytes);
    written.path = output;
    return written;
}

} // namespace motifs
