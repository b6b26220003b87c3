#pragma once

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace motifs {

/// What one read of a directory found, each list sorted by name without regard to letter case.
struct DirectoryContents {
    QString directory;       // as it was asked for
    QStringList directories; // the subdirectories, hidden ones left out
    QStringList scene_files; // the files matching "*.SCN" in any letter case, hidden ones too
                             // (or the extensions the read was given)
};

/// What one pass over a directory found, sorted as DirectoryContents lists it, the names still
/// as the file system's bytes, one after another in their order. A read away from the window's
/// thread hands this back, and the names' strings are made on the window's thread, which keeps
/// them in its lists: made on the reading thread, they would be fresh memory to that thread's
/// heap at every read, and far from the window thread's caches.
struct DirectoryNames {
    QString directory;      // as it was asked for
    QByteArray bytes;       // the subdirectories' names, then the scene files'
    QList<int> directories; // the size of each subdirectory's name, in bytes
    QList<int> scene_files; // the size of each scene file's name, in bytes
};

/// Reads `directory` in one pass and sorts what it found. It touches no widget, so it may run
/// on any thread.
DirectoryNames read_directory_names(const QString& directory);

/// The same read, its files those whose names end in one of `extensions` (".gif", plain ASCII,
/// any letter case) instead of the scene files: for the file dialogs of other kinds of file.
DirectoryNames read_directory_names_ending_in(const QString& directory,
                                              const QList<QByteArray>& extensions);

/// The names as the lists show them.
DirectoryContents decode_names(const DirectoryNames& names);

/// Reads `directory` in one pass: read_directory_names, then decode_names.
DirectoryContents read_directory(const QString& directory);

/// Reads directories away from the thread it lives on, so that a slow disk or a network mount
/// never holds up the windows, and hands what it found back on its own thread. The reads asked
/// for while one event is handled are started together after it, one for each directory, so
/// the directory list and the file list of a dialog share a single read.
class DirectoryReader final : public QObject {
    Q_OBJECT

public:
    using Read = std::function<DirectoryNames(const QString& directory)>;

    explicit DirectoryReader(QObject* parent = nullptr, Read read = read_directory_names);

    /// Asks for `directory` to be read; `finished` hands over the contents later, never
    /// before this returns. A read started after this call is what answers it.
    void request(const QString& directory);

    /// Asks for `directory` to be read, content with a read of it under way already: for a
    /// list that does not follow the disk, to which a read begun a moment before is as good.
    void join(const QString& directory);

    /// Starts the reads asked for so far at once, rather than after the event being handled:
    /// for a caller that has made every request it will, so that what it does next (building
    /// and showing a window) overlaps the reads.
    void start_requested();

signals:
    /// A read has ended. Of two reads of the same directory ending out of order, the older
    /// is dropped.
    void finished(const motifs::DirectoryContents& contents);

private:
    void deliver(const DirectoryNames& names, std::uint64_t serial);

    Read m_read;
    QStringList m_requested;                   // asked for, the reads not started yet
    QHash<QString, int> m_under_way;           // the reads started and not ended, by directory
    std::uint64_t m_serial = 0;                // of the last read started
    QHash<QString, std::uint64_t> m_delivered; // the newest read handed over, by directory
};

} // namespace motifs
