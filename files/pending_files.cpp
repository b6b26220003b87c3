#include "files/pending_files.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "files/system_calls.h"

namespace motifs {

namespace {

// A slot holds the name's characters, owned by its writer, from before the file has the name
// until it has gone.
std::atomic<const char*> g_pending[Pending_Max];
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void remove_pending_and_end(int signal) {
    for (std::atomic<const char*>& slot : g_pending) {
        if (const char* name = slot.load(); name != nullptr) {
            ::unlink(name);
        }
    }
    // The handler was reset on entry: the signal ends the process once this returns.
    ::raise(signal);
}

} // namespace

void add_pending(const std::string& name) {
    for (std::atomic<const char*>& slot : g_pending) {
        const char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, name.c_str())) {
            return;
        }
    }
}

void remove_pending(const std::string& name) {
    for (std::atomic<const char*>& slot : g_pending) {
        const char* held = name.c_str();
        if (slot.compare_exchange_strong(held, nullptr)) {
            return;
        }
    }
}

std::string temporary_name(const std::string& directory) {
    static unsigned counter = 0;
    return directory + "/.motifs-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

int create_named(const std::string& directory, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporary_name(directory);
        add_pending(name);
        const int fd = system_calls::open(name, O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
            return fd;
        }
        const int error = errno;
        remove_pending(name);
        if (error != EEXIST) {
            name.clear();
            errno = error;
            return -1;
        }
    }
    name.clear();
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

} // namespace motifs
