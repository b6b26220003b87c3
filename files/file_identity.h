#pragma once

#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace motifs {

/// What makes a file the same file whatever name it goes by: its device and inode. An inode of
/// 0 stands for no file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool known() const { return inode != 0; }
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity identity_of(const struct stat& info);
/// The file `path` names at the end of any links; nothing when it cannot be looked at.
std::optional<FileIdentity> identity_of_path(const std::string& path);
/// The file open as `fd`; nothing when it cannot be looked at.
std::optional<FileIdentity> identity_of_descriptor(int fd);

/// Where a write lands: the directory and the name of the file at the end of any links, and
/// that file when it exists already (unknown when not).
struct WritePlace {
    FileIdentity directory;
    std::string name;
    FileIdentity file;

    /// The same file (another hard link to it), or the same name in the same directory; a
    /// directory that could not be looked at is the same as none, another such one included.
    /// A write's own place always has its directory known: AtomicWrite::find() fails without.
    bool same_as(const WritePlace& other) const;
};

/// The directory part of `path`: "." for a bare name, "/" for a name in the root.
std::string directory_of(const std::string& path);

/// Where walk_links() ended.
struct LinkEnd {
    std::string path;     // the last name looked at
    struct stat info {};  // its status, st_mode 0 when it does not exist or could not be seen
    int error = 0;        // 0, or the errno that stopped the walk: ELOOP for a loop
    bool stopped = false; // on_hop ended the walk at `path`
};

/// Follows the links from `path` as the system would, to the name they end at, which need not
/// exist. `on_hop`, when given, sees each name on the way before it is looked at, `path` first,
/// and ends the walk there by returning true. A name that cannot be looked at for another
/// reason than its absence, or a link that cannot be read, ends the walk with that error.
LinkEnd walk_links(const std::string& path,
                   const std::function<bool(const std::string& name)>& on_hop = nullptr);

/// The place of the name a walk ended at, the directory's identity left unknown.
WritePlace place_at(const LinkEnd& end);

/// The file a walk ended at, as identity_of_path() of the walk's path would give it: nothing
/// when the walk failed or the name does not exist.
std::optional<FileIdentity> identity_at(const LinkEnd& end);

/// A descriptor owned: closed (through the system-call layer) when the owner goes.
class Descriptor final {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    /// The descriptor, -1 when none is held.
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    /// Gives the descriptor up without closing it.
    int release();
    /// Closes the descriptor held, if any, and holds `fd` instead; what the close returned, 0
    /// when there was nothing to close.
    int reset(int fd = -1);

private:
    int m_fd = -1;
};

} // namespace motifs
