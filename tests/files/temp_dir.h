#pragma once

#include <functional>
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

/// Runs `check` as a user without privileges, so that permissions hold as they do for a user:
/// when the tests run as root, in a child process that has given root up. Returns what `check`
/// returned.
bool as_unprivileged_user(const std::function<bool()>& check);

/// Runs `check` in a child process, for what may change the process (its limits, its
/// descriptors) or end it, and returns what `check` returned; "ended by signal N" when a
/// signal ended the child instead.
std::string in_child_process(const std::function<std::string()>& check);

/// The names of the files in a directory, sorted.
std::string list_directory(const std::string& path);

} // namespace motifs::testing
