#pragma once

#include <cstdint>
#include <functional>

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace motifs {

/// What one read of a directory found, each list sorted by name without regard to letter case.
struct DirectoryContents {
    QString directory;       // as it was asked for
    QStringList directories; // the subdirectories, hidden ones left out
    QStringList scene_files; // the files matching "*.SCN" in any letter case, hidden ones too
};

/// Reads `directory` in one pass. It touches no widget, so it may run on any thread.
DirectoryContents read_directory(const QString& directory);

/// Reads directories away from the thread it lives on, so that a slow disk or a network mount
/// never holds up the windows, and hands what it found back on its own thread. The reads asked
/// for while one event is handled are started together after it, one for each directory, so
/// the directory list and the file list of a dialog share a single read.
class DirectoryReader final : public QObject {
    Q_OBJECT

public:
    using Read = std::function<DirectoryContents(const QString& directory)>;

    explicit DirectoryReader(QObject* parent = nullptr, Read read = read_directory);

    /// Asks for `directory` to be read; `finished` hands over the contents later, never
    /// before this returns. A read started after this call is what answers it.
    void request(const QString& directory);

    /// Starts the reads asked for so far at once, rather than after the event being handled:
    /// for a caller that has made every request it will, so that what it does next (building
    /// and showing a window) overlaps the reads.
    void start_requested();

signals:
    /// A read has ended. Of two reads of the same directory ending out of order, the older
    /// is dropped.
    void finished(const motifs::DirectoryContents& contents);

private:
    void deliver(const DirectoryContents& contents, std::uint64_t serial);

    Read m_read;
    QStringList m_requested;                   // asked for, the reads not started yet
    std::uint64_t m_serial = 0;                // of the last read started
    QHash<QString, std::uint64_t> m_delivered; // the newest read handed over, by directory
};

} // namespace motifs
