#include "windows/recovery_journal.h"

#include <ctime>

#include <sys/stat.h>

#include <QTimer>

#include "files/atomic_write.h"

namespace motifs {

namespace {

// The part of a scene the journal keeps, the current image aside.
bool same_drawing(const Scene& a, const Scene& b) {
    return a.Nombre_Images == b.Nombre_Images && a.Chemin == b.Chemin &&
           a.Nom_Scene == b.Nom_Scene && a.Motifs == b.Motifs;
}

} // namespace

RecoveryJournal::RecoveryJournal(const Scene& scene, std::string directory, QObject* parent)
    : QObject(parent), m_scene(scene), m_directory(std::move(directory)), m_id(new_journal_id()),
      m_last(scene) {
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &RecoveryJournal::timer_fired);
    m_writer = std::thread([this] { writer_loop(); });
}

RecoveryJournal::~RecoveryJournal() {
    if (m_timer->isActive()) {
        m_timer->stop();
        write_due();
    }
    {
        const std::lock_guard guard(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_writer.join();
}

void RecoveryJournal::scene_touched() {
    // Only the time is noted: the timer, once armed, is moved on when it fires, never here, so
    // that a change costs the window's thread a clock reading.
    m_last_touch = std::chrono::steady_clock::now();
    if (!m_timer->isActive()) {
        m_first_unwritten = m_last_touch;
        m_timer->start(Quiet_Wait);
    }
}

void RecoveryJournal::timer_fired() {
    // A burst still going on puts the write off by the quiet wait, never past the longest one.
    const auto now = std::chrono::steady_clock::now();
    const auto quiet_left = Quiet_Wait - (now - m_last_touch);
    const auto longest_left = Longest_Wait - (now - m_first_unwritten);
    const auto wait = std::min<std::chrono::steady_clock::duration>(quiet_left, longest_left);
    if (wait > std::chrono::milliseconds(1)) {
        m_timer->start(std::chrono::ceil<std::chrono::milliseconds>(wait));
        return;
    }
    write_due();
}

void RecoveryJournal::adopt(const std::string& id) {
    // Written whatever the drawing restored, even one like the start: the adopted journal goes
    // only once this one holds it.
    m_last.reset();
    const std::lock_guard guard(m_mutex);
    m_adopted = id;
}

void RecoveryJournal::write_due() {
    if (m_last && same_drawing(*m_last, m_scene)) {
        return;
    }
    m_last = m_scene;
    Job job;
    job.content.scene.Motifs = m_scene.Motifs;
    job.content.scene.Nombre_Images = m_scene.Nombre_Images;
    job.content.scene.Image_Courante = m_scene.Image_Courante;
    job.content.scene.Chemin = m_scene.Chemin;
    job.content.scene.Nom_Scene = m_scene.Nom_Scene;
    job.content.changed = static_cast<std::int64_t>(std::time(nullptr));
    {
        const std::lock_guard guard(m_mutex);
        job.generation = ++m_generation;
        // A write still waiting is replaced: only the newest drawing matters.
        m_pending = std::move(job);
    }
    m_wake.notify_one();
}

void RecoveryJournal::wait_written() {
    if (m_timer->isActive()) {
        m_timer->stop();
        write_due();
    }
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_finished == m_generation; });
}

void RecoveryJournal::end() {
    wait_written();
    std::string adopted;
    bool written = false;
    {
        const std::lock_guard guard(m_mutex);
        adopted = m_adopted;
        written = m_written;
    }
    if (scene_equals_its_file(m_scene)) {
        // The drawing is safe in its file: neither this journal nor the one it came from is
        // needed any more.
        if (written) {
            (void)remove_journal(m_directory, m_id);
        }
        if (!adopted.empty()) {
            (void)remove_journal(m_directory, adopted);
        }
    }
}

void RecoveryJournal::writer_loop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending.has_value() || m_found != nullptr || m_stop; });
        if (m_found) {
            auto found = std::move(m_found);
            m_found = nullptr;
            const std::string except = m_except;
            lock.unlock();
            look(std::move(found), except);
            lock.lock();
            continue;
        }
        if (!m_pending) {
            break;
        }
        Job job = std::move(*m_pending);
        m_pending.reset();
        lock.unlock();
        write(job.content);
        lock.lock();
        m_finished = job.generation;
        m_done.notify_all();
    }
}

void RecoveryJournal::look_for_left(std::function<void(std::vector<JournalEntry>)> found,
                                    std::string except) {
    {
        const std::lock_guard guard(m_mutex);
        m_found = std::move(found);
        m_except = std::move(except);
    }
    m_wake.notify_one();
}

void RecoveryJournal::look(std::function<void(std::vector<JournalEntry>)> found,
                           const std::string& except) {
    remove_old_journals(m_directory, static_cast<std::int64_t>(std::time(nullptr)));
    std::vector<JournalEntry> left = list_journals(m_directory);
    std::erase_if(left, [this, &except](const JournalEntry& entry) {
        return entry.running || entry.id == m_id || entry.id == except;
    });
    QMetaObject::invokeMethod(
        this,
        [found = std::move(found), left = std::move(left)]() mutable { found(std::move(left)); },
        Qt::QueuedConnection);
}

void RecoveryJournal::write(JournalContent& content) {
    // Read here, off the window's thread: whether the drawing differs from its scene file.
    content.unsaved = !scene_equals_its_file(content.scene);
    if (const FileResult locked = m_lock.take(m_directory, m_id); !locked.ok()) {
        tell_failure(locked.message());
        return;
    }
    const std::string path = journal_path(m_directory, m_id);
    const FileResult result = write_file_atomically(path, format_journal(content));
    if (!result.ok()) {
        tell_failure(result.message());
        return;
    }
    // A drawing is the user's alone, whatever the umask gave the new file; the atomic write
    // keeps this mode from then on.
    if (!m_written) {
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    }
    std::string adopted;
    {
        const std::lock_guard guard(m_mutex);
        m_written = true;
        adopted.swap(m_adopted);
    }
    if (!adopted.empty()) {
        (void)remove_journal(m_directory, adopted);
    }
}

void RecoveryJournal::tell_failure(const std::string& why) {
    {
        const std::lock_guard guard(m_mutex);
        if (m_told) {
            return;
        }
        m_told = true;
    }
    QMetaObject::invokeMethod(
        this, [this, text = QString::fromStdString(why)] { emit recovery_off(text); },
        Qt::QueuedConnection);
}

} // namespace motifs
