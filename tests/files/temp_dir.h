#pragma once

#include <string>

namespace motifs::testing {

/// A fresh directory under the system's temporary directory, removed with all it holds when
/// the object goes.
class TempDir final {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

/// The whole content of a file; fails the test when it cannot be read.
std::string read_file(const std::string& path);

/// Writes a file directly, for test fixtures.
void write_file(const std::string& path, const std::string& bytes);

/// The names of the files in a directory, sorted.
std::string list_directory(const std::string& path);

} // namespace motifs::testing
