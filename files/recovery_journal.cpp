#include "files/recovery_journal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/atomic_write.h"
#include "files/pending_files.h"
#include "files/scene_file.h"
#include "files/system_calls.h"
#include "scene/paths.h"

namespace motifs {

namespace {

constexpr char Journal_First_Line[] = "motifs recovery journal ";
constexpr int Cells_Per_Slot = Rows * Columns;

void append_number(std::string& out, std::int64_t value) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

// Reads the journal strictly, so that only what format_journal writes is taken: any other
// byte is a reason to refuse the whole file.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    bool literal(std::string_view text) {
        if (m_bytes.substr(m_at, text.size()) != text) {
            return false;
        }
        m_at += text.size();
        return true;
    }

    // A decimal number with no leading zero, no '+' and no "-0", within [low, high].
    bool number(std::int64_t low, std::int64_t high, std::int64_t& value) {
        const std::size_t start = m_at;
        bool negative = false;
        if (m_at < m_bytes.size() && m_bytes[m_at] == '-') {
            negative = true;
            ++m_at;
        }
        const std::size_t digits = m_at;
        while (m_at < m_bytes.size() && m_bytes[m_at] >= '0' && m_bytes[m_at] <= '9' &&
               m_at - digits < 19) {
            ++m_at;
        }
        const std::size_t count = m_at - digits;
        if (count == 0 || (m_bytes[digits] == '0' && (count > 1 || negative))) {
            m_at = start;
            return false;
        }
        const auto [end, error] =
            std::from_chars(m_bytes.data() + start, m_bytes.data() + m_at, value);
        if (error != std::errc{} || end != m_bytes.data() + m_at || value < low || value > high) {
            m_at = start;
            return false;
        }
        return true;
    }

    bool text(std::string& value) {
        std::int64_t length = 0;
        if (!number(0, 1 << 20, length) || !literal(" ") ||
            m_bytes.size() - m_at < static_cast<std::size_t>(length)) {
            return false;
        }
        value.assign(m_bytes.substr(m_at, static_cast<std::size_t>(length)));
        m_at += static_cast<std::size_t>(length);
        return literal("\n");
    }

    std::size_t at() const { return m_at; }
    bool at_end() const { return m_at == m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

bool valid_id(std::string_view id) {
    if (id.empty() || id.size() > 200 || id.front() == '.' || id.front() == '-') {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_';
    });
}

std::string host_name() {
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0) {
        return "unknown";
    }
    std::string kept;
    // Only the bytes a file name may hold whatever the file system, the rest as '-': never
    // '_', which parts the name's fields, so that the user's id is found after the first one.
    for (const char c : std::string_view(name.data())) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        kept.push_back(plain ? c : '-');
    }
    if (kept.empty() || kept.front() == '.' || kept.front() == '-') {
        kept.insert(kept.begin(), 'h');
    }
    return kept.substr(0, 120);
}

// Whether a window still holds the journal's lock: a lock file no one holds, or none at all,
// is a window that ended.
bool lock_held(const std::string& lock_path) {
    const int fd = system_calls::open(lock_path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    const int answer = ::fcntl(fd, F_OFD_GETLK, &lock);
    system_calls::close(fd);
    // A file system that cannot tell (no lock service) counts as held: a journal that may be a
    // running window's is never offered.
    return answer != 0 || lock.l_type != F_UNLCK;
}

bool read_whole(const std::string& path, std::string& bytes, std::string& reason) {
    const int fd = system_calls::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (system_calls::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        system_calls::close(fd);
        return false;
    }
    // No journal is near this size: a larger file is none of ours, and is not read whole.
    constexpr off_t Largest = 1 << 22;
    if (info.st_size > Largest) {
        reason = "too large for a journal";
        system_calls::close(fd);
        return false;
    }
    bytes.clear();
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got =
            system_calls::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(bytes.size()));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            reason = std::strerror(errno);
            system_calls::close(fd);
            return false;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
        if (bytes.size() > static_cast<std::size_t>(Largest)) {
            reason = "too large for a journal";
            system_calls::close(fd);
            return false;
        }
    }
    system_calls::close(fd);
    return true;
}

} // namespace

std::string format_journal(const JournalContent& content) {
    const Scene& scene = content.scene;
    std::string out;
    out.reserve(static_cast<std::size_t>(Slots) * Cells_Per_Slot * 2 + 256 + scene.Chemin.size() +
                scene.Nom_Scene.size());
    out += Journal_First_Line;
    append_number(out, Journal_Version);
    out += "\nchanged ";
    append_number(out, content.changed);
    out += content.unsaved ? "\nunsaved 1\ncount " : "\nunsaved 0\ncount ";
    append_number(out, scene.Nombre_Images);
    out += "\ncurrent ";
    append_number(out, scene.Image_Courante);
    out += "\nchemin ";
    append_number(out, static_cast<std::int64_t>(scene.Chemin.size()));
    out += ' ';
    out += scene.Chemin;
    out += "\nnom ";
    append_number(out, static_cast<std::int64_t>(scene.Nom_Scene.size()));
    out += ' ';
    out += scene.Nom_Scene;
    out += '\n';
    for (int slot = 0; slot < Slots; ++slot) {
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                if (row != 0 || column != 0) {
                    out += ' ';
                }
                append_number(out, scene.cell(row, column, slot));
            }
        }
        out += '\n';
    }
    std::array<char, 16> crc{};
    std::snprintf(crc.data(), crc.size(), "%08x", static_cast<unsigned>(crc32(out)));
    out += "end ";
    out += crc.data();
    out += '\n';
    return out;
}

JournalReading parse_journal(std::string_view bytes) {
    const auto refused = [](const char* why) {
        return JournalReading{std::nullopt, why};
    };
    Reader reader(bytes);
    std::int64_t version = 0;
    if (!reader.literal(Journal_First_Line) ||
        !reader.number(0, std::numeric_limits<int>::max(), version) || !reader.literal("\n")) {
        return refused("not a motifs recovery journal");
    }
    if (version != Journal_Version) {
        return refused("a recovery journal of another version");
    }
    JournalContent content;
    Scene& scene = content.scene;
    std::int64_t unsaved = 0;
    std::int64_t count = 0;
    std::int64_t current = 0;
    constexpr std::int64_t Int16_Min = std::numeric_limits<std::int16_t>::min();
    constexpr std::int64_t Int16_Max = std::numeric_limits<std::int16_t>::max();
    if (!reader.literal("changed ") ||
        !reader.number(0, std::numeric_limits<std::int64_t>::max(), content.changed) ||
        !reader.literal("\nunsaved ") || !reader.number(0, 1, unsaved) ||
        !reader.literal("\ncount ") || !reader.number(Int16_Min, Image_Max, count) ||
        !reader.literal("\ncurrent ") || !reader.number(0, Image_Max, current) ||
        !reader.literal("\nchemin ") || !reader.text(scene.Chemin) || !reader.literal("nom ") ||
        !reader.text(scene.Nom_Scene)) {
        return refused("torn or damaged");
    }
    content.unsaved = unsaved == 1;
    scene.Nombre_Images = static_cast<std::int16_t>(count);
    scene.Image_Courante = static_cast<std::int16_t>(current);
    for (int slot = 0; slot < Slots; ++slot) {
        for (int cell = 0; cell < Cells_Per_Slot; ++cell) {
            std::int64_t value = 0;
            if ((cell != 0 && !reader.literal(" ")) ||
                !reader.number(Int16_Min, Int16_Max, value)) {
                return refused("torn or damaged");
            }
            scene.cell(cell / Columns, cell % Columns, slot) = static_cast<std::int16_t>(value);
        }
        if (!reader.literal("\n")) {
            return refused("torn or damaged");
        }
    }
    const std::uint32_t expected = crc32(bytes.substr(0, reader.at()));
    std::array<char, 16> crc{};
    std::snprintf(crc.data(), crc.size(), "%08x", static_cast<unsigned>(expected));
    if (!reader.literal("end ") || !reader.literal(crc.data()) || !reader.literal("\n") ||
        !reader.at_end()) {
        return refused("torn or damaged");
    }
    return {std::move(content), {}};
}

std::string journal_directory() {
    // The base directory specification takes a relative XDG_STATE_HOME for unset.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        return std::string(state) + "/motifs";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/state/motifs";
    }
    return {};
}

std::string new_journal_id() {
    std::array<unsigned char, 8> random{};
    std::size_t got = 0;
    while (got < random.size()) {
        const ssize_t more = ::getrandom(random.data() + got, random.size() - got, 0);
        if (more < 0 && errno == EINTR) {
            continue;
        }
        if (more <= 0) {
            // No random source: the time to the nanosecond stands in, with the pid beside it.
            struct timespec now {};
            ::clock_gettime(CLOCK_REALTIME, &now);
            const auto stamp = static_cast<std::uint64_t>(now.tv_sec) * 1000000000U +
                               static_cast<std::uint64_t>(now.tv_nsec);
            std::memcpy(random.data(), &stamp, random.size());
            break;
        }
        got += static_cast<std::size_t>(more);
    }
    std::string hex;
    for (const unsigned char byte : random) {
        std::array<char, 4> two{};
        std::snprintf(two.data(), two.size(), "%02x", byte);
        hex += two.data();
    }
    return host_name() + "_u" + std::to_string(::getuid()) + "_p" + std::to_string(::getpid()) +
           "_" + hex;
}

long journal_id_user(std::string_view id) {
    if (!valid_id(id)) {
        return -1;
    }
    // host_u<uid>_p<pid>_<hex>: the host holds no '_', so the user's id follows the first one.
    const std::size_t mark = id.find("_u");
    if (mark == std::string_view::npos) {
        return -1;
    }
    const std::string_view rest = id.substr(mark + 2);
    long user = -1;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), user);
    if (error != std::errc{} || end == rest.data() || std::string_view(end, 2) != "_p") {
        return -1;
    }
    return user;
}

std::string journal_path(const std::string& directory, const std::string& id) {
    return directory + "/" + id + Journal_Extension;
}

std::string journal_lock_path(const std::string& directory, const std::string& id) {
    return directory + "/" + id + Journal_Lock_Extension;
}

std::vector<JournalEntry> list_journals(const std::string& directory) {
    std::vector<JournalEntry> entries;
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) {
        return entries;
    }
    const long user = static_cast<long>(::getuid());
    const std::string_view extension = Journal_Extension;
    std::vector<std::string> ids;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= extension.size() || !name.ends_with(extension)) {
            continue;
        }
        const std::string id(name.substr(0, name.size() - extension.size()));
        // Another user's journal, sharing a home, is theirs: not offered, not named.
        if (journal_id_user(id) == user) {
            ids.push_back(id);
        }
    }
    ::closedir(listing);
    for (const std::string& id : ids) {
        JournalEntry entry;
        entry.id = id;
        entry.path = journal_path(directory, id);
        entry.running = lock_held(journal_lock_path(directory, id));
        struct stat info {};
        if (system_calls::lstat(entry.path, &info) == 0) {
            entry.modified = info.st_mtim.tv_sec;
        }
        std::string bytes;
        if (!read_whole(entry.path, bytes, entry.unreadable)) {
            entries.push_back(std::move(entry));
            continue;
        }
        JournalReading reading = parse_journal(bytes);
        entry.content = std::move(reading.content);
        entry.unreadable = std::move(reading.reason);
        // Said as things stand now: a save after the journal's last change, or before a crash
        // that left it, makes it the file's drawing.
        if (entry.content && !entry.running) {
            entry.content->unsaved = !scene_equals_its_file(entry.content->scene);
        }
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const JournalEntry& a, const JournalEntry& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.id < b.id;
    });
    return entries;
}

FileResult remove_journal(const std::string& directory, const std::string& id) {
    const std::string path = journal_path(directory, id);
    if (!valid_id(id)) {
        return FileResult::failure(FileAction::Write, path, "no journal of ours");
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return FileResult::failure(FileAction::Write, path, std::strerror(errno));
    }
    // The lock file goes after the journal: a journal never stands without its lock file
    // while its window runs.
    ::unlink(journal_lock_path(directory, id).c_str());
    return FileResult::success(path);
}

void remove_old_journals(const std::string& directory, std::int64_t now) {
    constexpr std::int64_t Seconds_Kept = std::int64_t{Journal_Days_Kept} * 24 * 60 * 60;
    for (const JournalEntry& entry : list_journals(directory)) {
        if (!entry.running && entry.content && now - entry.content->changed > Seconds_Kept &&
            now - entry.modified > Seconds_Kept) {
            (void)remove_journal(directory, entry.id);
        }
    }
}

JournalLock::~JournalLock() {
    if (m_fd >= 0) {
        system_calls::close(m_fd);
    }
}

FileResult JournalLock::take(const std::string& directory, const std::string& id) {
    if (m_fd >= 0) {
        return FileResult::success(m_path);
    }
    if (directory.empty()) {
        return FileResult::failure(FileAction::Write, directory,
                                   "neither XDG_STATE_HOME nor HOME names a directory");
    }
    // Every missing directory on the way, private to the user as the base directory
    // specification asks of the state directory.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = directory.find('/', slash + 1);
        const std::string part = directory.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return FileResult::failure(FileAction::Write, part, std::strerror(errno));
        }
    }
    const std::string path = journal_lock_path(directory, id);
    // A window that cleans up after itself could remove a lock file between its making and its
    // locking here; the lock counts only on the file the name still gives.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd =
            system_calls::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            return FileResult::failure(FileAction::Write, path, std::strerror(errno));
        }
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            const int error = errno;
            system_calls::close(fd);
            return FileResult::failure(FileAction::Write, path, std::strerror(error));
        }
        struct stat held {};
        struct stat named {};
        if (system_calls::fstat(fd, &held) == 0 && system_calls::lstat(path, &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            m_path = path;
            return FileResult::success(path);
        }
        system_calls::close(fd);
    }
    return FileResult::failure(FileAction::Write, path, "the lock file keeps being removed");
}

void JournalLock::release() {
    if (m_fd < 0) {
        return;
    }
    ::unlink(m_path.c_str());
    system_calls::close(m_fd);
    m_fd = -1;
}

bool scene_equals_its_file(const Scene& scene) {
    Scene saved;
    saved.Nombre_Images = static_cast<std::int16_t>(-1);
    if (!read_scene_file(scene_file_path(scene), saved).ok() ||
        saved.Nombre_Images != scene.Nombre_Images) {
        return false;
    }
    // The file holds slots 0..count, slot 0 alone for a count of 0, none below it.
    const int last = scene.Nombre_Images < 0 ? -1 : std::min<int>(scene.Nombre_Images, Image_Max);
    for (int slot = 0; slot <= last; ++slot) {
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                if (saved.cell(row, column, slot) != scene.cell(row, column, slot)) {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace motifs
