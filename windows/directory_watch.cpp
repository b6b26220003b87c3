#include "windows/directory_watch.h"

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <QThreadPool>
#else
#include <QFileSystemWatcher>
#endif

namespace motifs {

#ifdef Q_OS_LINUX

namespace {

// The directory's own events about its names; IN_ATTRIB and the like would report the entries'
// own changes, and asking for those is what makes the system walk every entry it has cached.
constexpr std::uint32_t Name_Events =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

DirectoryWatch::DirectoryWatch(QObject* parent)
    : QObject(parent), m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_inotify >= 0) {
        m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &DirectoryWatch::read_events);
    }
}

DirectoryWatch::~DirectoryWatch() {
    if (m_inotify >= 0) {
        delete m_notifier; // before its descriptor goes
        // Closing an inotify descriptor waits for the kernel to retire its watches, up to a
        // dozen milliseconds on a busy machine: a dialog closing must not hold the window.
        // (At the program's very end the pool may be gone already.)
        if (QThreadPool* const pool = QThreadPool::globalInstance(); pool != nullptr) {
            pool->start([inotify = m_inotify] { ::close(inotify); });
        } else {
            ::close(m_inotify);
        }
    }
}

void DirectoryWatch::watch(const QString& directory) {
    if (m_inotify < 0) {
        return;
    }
    if (m_watched >= 0) {
        ::inotify_rm_watch(m_inotify, m_watched);
    }
    m_watched = ::inotify_add_watch(m_inotify, QFile::encodeName(directory).constData(),
                                    Name_Events | IN_ONLYDIR);
}

void DirectoryWatch::read_events() {
    bool changed_here = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) {
            continue;
        }
        if (length <= 0) {
            break; // EAGAIN: every event is read
        }
        for (ssize_t at = 0; at < length;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            // Events of a directory watched before, and the end of its watch, change nothing
            // here; a queue that overflowed may have lost some of this directory's.
            if ((event.wd == m_watched && event.wd >= 0 && (event.mask & IN_IGNORED) == 0) ||
                (event.mask & IN_Q_OVERFLOW) != 0) {
                changed_here = true;
            }
            if (event.wd == m_watched && (event.mask & IN_IGNORED) != 0) {
                m_watched = -1; // the directory is gone, and its watch with it
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
    if (changed_here) {
        emit changed();
    }
}

#else

DirectoryWatch::DirectoryWatch(QObject* parent)
    : QObject(parent), m_watcher(new QFileSystemWatcher(this)) {
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DirectoryWatch::changed);
}

DirectoryWatch::~DirectoryWatch() = default;

void DirectoryWatch::watch(const QString& directory) {
    if (!m_watcher->directories().isEmpty()) {
        m_watcher->removePaths(m_watcher->directories());
    }
    static_cast<void>(m_watcher->addPath(directory));
}

#endif

} // namespace motifs
