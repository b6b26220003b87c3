#include "files/pending_files.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "files/system_calls.h"

namespace motifs {

namespace {

constexpr std::string_view Prefix = ".motifs-";
constexpr std::string_view New_Suffix = ".new";
constexpr std::string_view Old_Suffix = ".old";
// A host name is at most 64 characters (HOST_NAME_MAX); it is kept whole, since machines that
// share a directory may share the first label of their names.
constexpr std::size_t Host_Max = 64;

// A slot holds a pending file, owned by its writer, from before the file has the name until it
// has gone.
std::atomic<const PendingFile*> g_pending[Pending_Max];
static_assert(std::atomic<const PendingFile*>::is_always_lock_free);

extern "C" void remove_pending_and_end(int signal) {
    for (std::atomic<const PendingFile*>& slot : g_pending) {
        if (const PendingFile* file = slot.load(); file != nullptr) {
            ::unlinkat(file->directory, file->name.c_str(), 0);
        }
    }
    // The handler was reset on entry: the signal ends the process once this returns.
    ::raise(signal);
}

bool is_host_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

} // namespace

void add_pending(const PendingFile& file) {
    for (std::atomic<const PendingFile*>& slot : g_pending) {
        const PendingFile* empty = nullptr;
        if (slot.compare_exchange_strong(empty, &file)) {
            return;
        }
    }
}

void remove_pending(const PendingFile& file) {
    for (std::atomic<const PendingFile*>& slot : g_pending) {
        const PendingFile* held = &file;
        if (slot.compare_exchange_strong(held, nullptr)) {
            return;
        }
    }
}

namespace {

// The process's id, asked for once; a child made by fork() asks again.
std::atomic<pid_t> g_pid{0};

pid_t own_pid() {
    static const bool reset_in_children =
        ::pthread_atfork(nullptr, nullptr, [] { g_pid.store(0); }) == 0;
    pid_t pid = g_pid.load();
    if (pid == 0 || !reset_in_children) {
        pid = ::getpid();
        g_pid.store(pid);
    }
    return pid;
}

} // namespace

std::string host_label_of(std::string_view machine) {
    std::string text(machine.substr(0, Host_Max));
    for (char& c : text) {
        c = is_host_character(c) ? c : '_';
    }
    return text.empty() ? std::string("_") : text;
}

const std::string& host_label() {
    static const std::string label = [] {
        char name[HOST_NAME_MAX + 1] = {};
        return host_label_of(::gethostname(name, sizeof name - 1) == 0 ? name : "");
    }();
    return label;
}

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t index = 0; index < 256; ++index) {
            std::uint32_t value = index;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value & 1U) != 0 ? 0xEDB88320U ^ (value >> 1) : value >> 1;
            }
            entries[index] = value;
        }
        return entries;
    }();
    crc = ~crc;
    for (const char byte : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFFU] ^ (crc >> 8);
    }
    return ~crc;
}

RewriteRecord rewrite_record(unsigned long long inode, std::string_view bytes) {
    return {inode, bytes.size(), crc32(bytes)};
}

namespace {

std::string record_text(const RewriteRecord& record) {
    char crc[9] = {};
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(record.crc));
    return ".i" + std::to_string(record.inode) + "-s" + std::to_string(record.size) + "-c" + crc;
}

bool is_decimal(std::string_view digits) {
    return !digits.empty() && digits.size() <= 20 &&
           digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// The record that ends `name` (".iINODE-sSIZE-cCRC"), taken off it; none when it has none.
// Nothing else can end so: the count before a record is digits alone.
std::optional<RewriteRecord> take_record(std::string_view& name) {
    const std::size_t start = name.rfind(".i");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view text = name.substr(start + 2);
    const std::size_t size_at = text.find("-s");
    const std::size_t crc_at = text.find("-c");
    if (size_at == std::string_view::npos || crc_at == std::string_view::npos || crc_at < size_at) {
        return std::nullopt;
    }
    const std::string_view inode = text.substr(0, size_at);
    const std::string_view size = text.substr(size_at + 2, crc_at - size_at - 2);
    const std::string_view crc = text.substr(crc_at + 2);
    if (!is_decimal(inode) || !is_decimal(size) || crc.size() != 8 ||
        crc.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return std::nullopt;
    }
    RewriteRecord record;
    const auto number = [](std::string_view digits, auto& value, int base = 10) {
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        return error == std::errc() && end == digits.data() + digits.size();
    };
    if (!number(inode, record.inode) || !number(size, record.size) ||
        !number(crc, record.crc, 16)) {
        return std::nullopt;
    }
    name = name.substr(0, start);
    return record;
}

} // namespace

std::string temporary_name(TemporaryRole role, const std::optional<RewriteRecord>& record) {
    static unsigned counter = 0;
    const bool copy = role == TemporaryRole::Old_Copy;
    return std::string(Prefix) + host_label() + "-" + std::to_string(own_pid()) + "-" +
           std::to_string(++counter) + (copy && record ? record_text(*record) : "") +
           std::string(copy ? Old_Suffix : New_Suffix);
}

std::optional<TemporaryName> parse_temporary_name(std::string_view name) {
    TemporaryName parsed;
    if (!name.starts_with(Prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(Prefix.size());
    if (name.ends_with(New_Suffix)) {
        parsed.role = TemporaryRole::New_Bytes;
    } else if (name.ends_with(Old_Suffix)) {
        parsed.role = TemporaryRole::Old_Copy;
    } else {
        return std::nullopt;
    }
    name.remove_suffix(New_Suffix.size());
    if (parsed.role == TemporaryRole::Old_Copy) {
        parsed.record = take_record(name);
    }
    // HOST-PID-N: the host may hold '-' itself, the two numbers not.
    const std::size_t count_dash = name.rfind('-');
    if (count_dash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t pid_dash = name.rfind('-', count_dash == 0 ? 0 : count_dash - 1);
    if (pid_dash == std::string_view::npos || pid_dash == 0) {
        return std::nullopt;
    }
    const auto is_number = [](std::string_view digits) {
        return !digits.empty() && digits.size() <= 10 &&
               digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::string_view pid = name.substr(pid_dash + 1, count_dash - pid_dash - 1);
    const std::string_view count = name.substr(count_dash + 1);
    parsed.host = std::string(name.substr(0, pid_dash));
    if (!is_number(pid) || !is_number(count) || parsed.host.size() > Host_Max) {
        return std::nullopt;
    }
    long long value = 0;
    std::from_chars(pid.data(), pid.data() + pid.size(), value);
    if (value <= 0 || value > INT_MAX) {
        return std::nullopt;
    }
    parsed.pid = static_cast<pid_t>(value);
    return parsed;
}

int create_named(int directory, mode_t mode, TemporaryRole role, PendingFile& file,
                 const std::optional<RewriteRecord>& record) {
    file.directory = directory;
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.name = temporary_name(role, record);
        add_pending(file);
        const int fd = system_calls::openat(directory, file.name,
                                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (fd >= 0) {
            return fd;
        }
        const int error = errno;
        remove_pending(file);
        if (error != EEXIST) {
            file.name.clear();
            errno = error;
            return -1;
        }
    }
    file.name.clear();
    errno = EEXIST;
    return -1;
}

void remove_temporary_files_on_signals() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        // A run started with the signal ignored (nohup, a background job) keeps ignoring it.
        if (::sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) {
            continue;
        }
        action = {};
        action.sa_handler = remove_pending_and_end;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

HeldSignals::HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
}

HeldSignals::~HeldSignals() {
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

namespace {
// How many IgnoredFileSizeSignal live, and the disposition the first of them replaced: kept
// here rather than in each, since the last to go, not the first made, puts it back.
int g_size_signal_ignorers = 0;
struct sigaction g_size_signal_before {};
} // namespace

IgnoredFileSizeSignal::IgnoredFileSizeSignal() {
    if (g_size_signal_ignorers++ > 0) {
        return;
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &g_size_signal_before);
}

IgnoredFileSizeSignal::~IgnoredFileSizeSignal() {
    if (--g_size_signal_ignorers > 0) {
        return;
    }
    ::sigaction(SIGXFSZ, &g_size_signal_before, nullptr);
}

} // namespace motifs
