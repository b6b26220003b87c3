#include "files/leftovers.h"

#include <cerrno>
#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_result.h"
#include "files/pending_files.h"
#include "files/system_calls.h"

namespace motifs {

namespace sys = system_calls;

namespace {

bool runs(pid_t pid) {
    // EPERM: it runs, as another user.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

} // namespace

Leftovers sweep_leftovers(int directory) {
    Leftovers found;
    const int listing = sys::openat(directory, ".", O_RDONLY | O_DIRECTORY);
    if (listing < 0) {
        return found;
    }
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        sys::close(listing);
        return found;
    }
    const pid_t self = ::getpid();
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        const std::optional<TemporaryName> parsed = parse_temporary_name(name);
        if (!parsed || parsed->host != host_label() || parsed->pid == self || runs(parsed->pid)) {
            continue;
        }
        struct stat info {};
        if (sys::fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_uid != user) {
            continue;
        }
        if (parsed->role == TemporaryRole::Old_Copy) {
            found.copies.push_back(name);
        } else if (sys::unlinkat(directory, name) == 0) {
            found.removed.push_back(name);
        }
    }
    ::closedir(entries);
    return found;
}

std::string path_for_message(const std::string& directory, const std::string& name) {
    return directory == "." ? name : directory == "/" ? "/" + name : directory + "/" + name;
}

std::string leftover_copies_note(const std::string& directory,
                                 const std::vector<std::string>& copies) {
    if (copies.empty()) {
        return {};
    }
    std::string names;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        names += (i == 0                   ? ""
                  : i + 1 == copies.size() ? " and "
                                           : ", ") +
                 quoted_file_name(path_for_message(directory, copies[i]));
    }
    const bool one = copies.size() == 1;
    return std::string(one ? "an interrupted save left a copy" : "interrupted saves left copies") +
           " of the file" + (one ? " it was" : "s they were") + " rewriting in this directory, " +
           names + ": compare " + (one ? "it" : "each") + " with the file, then remove " +
           (one ? "it" : "them");
}

} // namespace motifs
