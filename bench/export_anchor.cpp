// The anchors of the export at scale: the least a converter does that reads scene files and
// writes each one's object file beside it, replacing it whole or not at all after a crash, with
// the same reader and formatter as motifs-export and nothing else around them.
//
//   export_anchor per-file FILE.scn...   each file replaced in turn: temporary file written and
//                                        flushed, renamed over the old one, directory flushed
//   export_anchor batched FILE.scn...    every temporary file written first, then one syncfs
//                                        of each file system they are on, then the renames,
//                                        then one flush of each directory
//   export_anchor fsync-each FILE.scn... the same, but each temporary file flushed with an
//                                        fsync of its own instead of the syncfs
//   export_anchor batched-kept FILE.scn...
//                                        batched, and the new file keeps what the old one had
//                                        as a careful save keeps it: its permissions, owner and
//                                        group, and its extended attributes (looked for); a
//                                        file the user may not write is not replaced
//
//   export_anchor make DIR N             writes N scene files of 100 images into DIR, for the
//                                        others to convert
//   export_anchor measure PROGRAM ARG... runs the program and prints its wall time and peak
//                                        resident memory: a small process forks it, so that
//                                        the peak is the program's, not a large parent's
//                                        copied by the fork
//
// Object files go beside their scenes as FILE.txt. The exit status is 1 at the first failure.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "files/object_file.h"
#include "files/scene_file.h"
#include "full_scene.h"
#include "scene/scene.h"

namespace {

bool fail(const std::string& what) {
    std::fprintf(stderr, "export_anchor: %s: %s\n", what.c_str(), std::strerror(errno));
    return false;
}

std::string object_path(const std::string& input) {
    return std::filesystem::path(input).replace_extension(".txt").string();
}

std::string directory_of(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

bool read_whole(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return fail(path);
    }
    bytes.clear();
    char block[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, block, sizeof block)) > 0) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return got == 0 || fail(path);
}

// Gives the new file open as `fd` what the old file at `target` had, where there is one: its
// owner and group (when they differ), its permissions, and the list of its extended attributes,
// whose values would be copied (these scenes' files have none). Refuses a file the user may not
// write, which a rename would replace all the same.
bool keep_old_file(const std::string& target, int fd) {
    static const uid_t user = ::geteuid();
    static const gid_t group = ::getegid();
    struct stat old {};
    if (::lstat(target.c_str(), &old) != 0) {
        return errno == ENOENT || fail(target);
    }
    if (::access(target.c_str(), W_OK) != 0 ||
        ((old.st_uid != user || old.st_gid != group) &&
         ::fchown(fd, old.st_uid, old.st_gid) != 0) ||
        ::fchmod(fd, old.st_mode & 07777) != 0) {
        return fail(target);
    }
    const ssize_t listed = ::llistxattr(target.c_str(), nullptr, 0);
    return listed == 0 || (listed < 0 && errno == ENOTSUP) || fail(target);
}

// Reads and converts one scene, then writes its object file into a new temporary file beside
// the target, left open for the caller to flush; `keep`: with what the old file had.
int write_temporary(const std::string& input, std::string& temporary, bool keep = false) {
    std::string scene_bytes;
    motifs::Scene scene;
    std::string object;
    if (!read_whole(input, scene_bytes) || !motifs::parse_scene_file(scene_bytes, scene).ok() ||
        !motifs::format_object_file(scene, object).ok()) {
        fail(input);
        return -1;
    }
    temporary = object_path(input) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0 ||
        ::write(fd, object.data(), object.size()) != static_cast<ssize_t>(object.size()) ||
        !(keep ? keep_old_file(object_path(input), fd) : ::fchmod(fd, 0644) == 0)) {
        fail(temporary);
        return -1;
    }
    return fd;
}

bool flush_directory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return flushed || fail(directory);
}

bool per_file(const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        std::string temporary;
        const int fd = write_temporary(input, temporary);
        if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0 ||
            std::rename(temporary.c_str(), object_path(input).c_str()) != 0) {
            return fail(input);
        }
        if (!flush_directory(directory_of(input))) {
            return false;
        }
    }
    return true;
}

// Brings every temporary file to the disk before any rename, so that after a crash every
// target is old or whole: an fsync each, or one syncfs for each file system the directories
// are on, which flushes all of the files there at once and reports any of them that failed.
bool flush_temporaries(const std::vector<std::string>& temporaries,
                       const std::set<std::string>& directories, bool syncfs_once) {
    if (!syncfs_once) {
        for (const std::string& temporary : temporaries) {
            const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0) {
                return fail(temporary);
            }
        }
        return true;
    }
    std::set<dev_t> synced;
    for (const std::string& directory : directories) {
        struct stat info {};
        if (::stat(directory.c_str(), &info) != 0) {
            return fail(directory);
        }
        if (!synced.insert(info.st_dev).second) {
            continue;
        }
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::syncfs(fd) != 0 || ::close(fd) != 0) {
            return fail(directory);
        }
    }
    return true;
}

bool batched(const std::vector<std::string>& inputs, bool syncfs_once, bool keep = false) {
    std::vector<std::string> temporaries;
    temporaries.reserve(inputs.size());
    std::set<std::string> directories;
    for (const std::string& input : inputs) {
        std::string temporary;
        const int fd = write_temporary(input, temporary, keep);
        if (fd < 0 || ::close(fd) != 0) {
            return fail(input);
        }
        temporaries.push_back(std::move(temporary));
        directories.insert(directory_of(input));
    }
    if (!flush_temporaries(temporaries, directories, syncfs_once)) {
        return false;
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (std::rename(temporaries[i].c_str(), object_path(inputs[i]).c_str()) != 0) {
            return fail(temporaries[i]);
        }
    }
    for (const std::string& directory : directories) {
        if (!flush_directory(directory)) {
            return false;
        }
    }
    return true;
}

bool make_scenes(const std::string& directory, int count) {
    motifs::Scene scene;
    motifs::bench::fill_every_image(scene);
    const std::string bytes = motifs::format_scene_file(scene);
    for (int file = 0; file < count; ++file) {
        char name[32];
        std::snprintf(name, sizeof name, "/scene_%05d.scn", file);
        const std::string path = directory + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) ==
                                            static_cast<ssize_t>(bytes.size());
        if (fd >= 0) {
            ::close(fd);
        }
        if (!written) {
            return fail(path);
        }
    }
    return true;
}

int measure(char** command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(command[0], command);
        std::perror(command[0]);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) {
        return fail("fork") ? 0 : 1;
    }
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("measured ms=%.3f peak_kb=%ld status=%d\n", elapsed, usage.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "measure") == 0) {
        return measure(argv + 2);
    }
    if (argc == 4 && std::strcmp(argv[1], "make") == 0) {
        return make_scenes(argv[2], std::atoi(argv[3])) ? 0 : 1;
    }
    const std::string mode = argc >= 3 ? argv[1] : "";
    if (mode != "per-file" && mode != "batched" && mode != "fsync-each" && mode != "batched-kept") {
        std::fputs("usage: export_anchor per-file|batched|fsync-each|batched-kept FILE.scn... |"
                   " make DIR N\n",
                   stderr);
        return 2;
    }
    const std::vector<std::string> inputs(argv + 2, argv + argc);
    const bool done = mode == "per-file"
                          ? per_file(inputs)
                          : batched(inputs, mode != "fsync-each", mode == "batched-kept");
    return done ? 0 : 1;
}
