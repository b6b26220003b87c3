/*
 * Gives tests scratch directories, whole-file reads and writes, sorted listings, and two ways to
 * run a check in a forked child. One child hands back a yes or no through its exit status, the
 * other a string through a pipe. What a check changes in the child's memory, gtest failures
 * included, does not reach the parent.
 */
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace motifs::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "motifs-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer, which
    // then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary directory";
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Directories a test made read-only must be writable again to be removed.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

bool as_unprivileged_user(const std::function<bool()>& check) {
    if (geteuid() != 0) {
        return check();
    }
    const pid_t child = fork();
    if (child == 0) {
        // 65534 is "nobody" on Debian.
        const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
        // _exit runs no destructors or exit handlers, so the child does not remove a TempDir the
        // parent still uses.
        _exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::string in_child_process(const std::function<std::string()>& check) {
    int report[2];
    if (pipe(report) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        const std::string said = check();
        for (std::size_t at = 0; at < said.size();) {
            const ssize_t written = write(report[1], said.data() + at, said.size() - at);
            if (written <= 0) {
                break;
            }
            at += static_cast<std::size_t>(written);
        }
        _exit(0);
    }
    // While the parent holds a write end open, read never reports the end and the loop below would
    // hang.
    close(report[1]);
    std::string said;
    char buffer[512];
    // Drained before waitpid: a child with more to say than the pipe holds would block in write
    // and never exit.
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(got));
    }
    close(report[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        return "no child";
    }
    // Whatever the child wrote before the signal is dropped.
    if (WIFSIGNALED(status)) {
        return "ended by signal " + std::to_string(WTERMSIG(status));
    }
    return said;
}

std::string list_directory(const std::string& path) {
    // Directory iteration has no set order; the set sorts, so files b and a give "a\nb\n".
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        names.insert(entry.path().filename().string());
    }
    std::string listing;
    for (const std::string& name : names) {
        listing += name + "\n";
    }
    return listing;
}

} // namespace motifs::testing
