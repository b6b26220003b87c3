#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QString>

#include "files/recovery_journal.h"
#include "scene/scene.h"

class QTimer;

namespace motifs {

/// The recovery journal of one running window: the scene kept in a file of its own under the
/// user's state directory, written through the atomic write a moment after each change, on a
/// thread of its own so that the window never waits for the disk.
///
/// A change arms a short timer and the changes that follow within it join the same write; a
/// stream of changes is written at least once in `Longest_Wait`, so every change is on the disk
/// within a second. The window's thread only copies the scene (some 13 kB) and compares it with
/// the copy last written: nothing is written while nothing changed, and the current image
/// alone moving (playback, navigation) is kept with the next change, never written by itself.
class RecoveryJournal final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds Quiet_Wait{150};
    static constexpr std::chrono::milliseconds Longest_Wait{600};

    /// The journal of `scene` in `directory` (journal_directory() for the user's), named by a
    /// new_journal_id(). Nothing is created before the first change.
    RecoveryJournal(const Scene& scene, std::string directory, QObject* parent = nullptr);
    /// Writes what is waiting, then lets the writer go; the journal stays on the disk, as after
    /// a kill.
    ~RecoveryJournal() override;

    const std::string& id() const { return m_id; }
    const std::string& directory() const { return m_directory; }

    /// What the window shows of the scene may have changed.
    void scene_touched();
    /// The journal `id`, restored into this window, is removed once this window's own journal
    /// holds the drawing.
    void adopt(const std::string& id);
    /// A clean end: everything written first; then the journal is removed when the drawing is
    /// that of its scene file, and kept otherwise.
    void end();
    /// Waits until every change noted so far is on the disk (or its write failed).
    void wait_written();

    /// Looks, on the writer's thread, for the journals of windows that ended (the old ones
    /// removed first), and hands them to `found` on the window's thread; none of a window
    /// still running, and not `except`.
    void look_for_left(std::function<void(std::vector<JournalEntry>)> found,
                       std::string except = {});

signals:
    /// Recovery is off, and why: said once a run, at the first failure. Editing goes on; later
    /// changes are tried again.
    void recovery_off(const QString& why);

private:
    struct Job {
        JournalContent content;
        std::uint64_t generation = 0;
    };

    void timer_fired();
    void write_due();
    void writer_loop();
    void write(JournalContent& content);
    void look(std::function<void(std::vector<JournalEntry>)> found, const std::string& except);
    void tell_failure(const std::string& why);

    const Scene& m_scene;
    std::string m_directory;
    std::string m_id;
    QTimer* m_timer = nullptr;
    std::chrono::steady_clock::time_point m_first_unwritten{};
    std::chrono::steady_clock::time_point m_last_touch{};
    std::optional<Scene> m_last; // what was last handed to the writer, or the start

    // Shared with the writer thread, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::optional<Job> m_pending;
    std::uint64_t m_generation = 0; // of the last job handed over
    std::uint64_t m_finished = 0;   // of the last job the writer finished
    bool m_stop = false;
    std::function<void(std::vector<JournalEntry>)> m_found; // a look asked for
    std::string m_except;
    std::string m_adopted;
    bool m_written = false; // the journal exists on the disk
    bool m_told = false;

    // The writer's own.
    JournalLock m_lock;
    std::thread m_writer;
};

} // namespace motifs
