#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "export/formats.h"

namespace motifs {

/// The name standard output goes by, both as -o's argument and in messages.
inline constexpr char Standard_Output[] = "-";

/// The name standard input goes by as a scene.
inline constexpr char Standard_Input[] = "-";

/// The object files one run has written, each as the file found on disk, so that a second
/// scene bound for the same file is an error instead of silently replacing the first one's.
class RunOutputs final {
public:
    /// The scene whose object file `path` is, when this run has written that file already.
    std::optional<std::string> written_from(const std::string& path) const;
    /// Notes that `path` now holds the object file of `scene`.
    void add(const std::string& path, const std::string& scene);

private:
    struct Entry {
        dev_t device;
        ino_t inode;
        std::string scene;
    };
    std::vector<Entry> m_entries;
};

/// Converts the scene file at `input` ("-" for standard input) into its object file, or the
/// format `options` name, at `output` ("-" for standard output). A path naming a descriptor
/// already open (/dev/stdout, /dev/fd/N) is read or written through that descriptor. A scene
/// starts from the start-up record, so the file's count and cells alone decide the result. On
/// failure prints "motifs-export: FILE[:LINE]: what is wrong" to standard error, leaves `output`
/// exactly as it was, and returns false. With `outputs`, an object file this run has written
/// already is refused, and one written is noted there.
bool export_scene(const std::string& input, const std::string& output,
                  const ExportOptions& options = {}, RunOutputs* outputs = nullptr);

/// Prints "motifs-export: FILE:LINE: reason" to standard error; without ":LINE" for line 0,
/// without "FILE:" for an empty file name. A name that could forge text is quoted.
void report_error(const std::string& file, int line, const std::string& reason);

} // namespace motifs
