#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QSocketNotifier;

namespace motifs {

/// Tells when the names in one directory change: an entry made, removed or renamed there, or
/// the directory itself removed or renamed. What a list of its names needs, and nothing more:
/// a watch on the entries' own changes too (times, permissions) makes Linux mark every entry of
/// the directory it holds in memory as the watch begins, milliseconds in a folder of thousands.
/// Where the system cannot watch (no notifications, too many watches), it tells nothing.
class DirectoryWatch final : public QObject {
    Q_OBJECT

public:
    explicit DirectoryWatch(QObject* parent = nullptr);
    ~DirectoryWatch() override;
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    /// Watches `directory` from now on, in place of the directory watched before.
    void watch(const QString& directory);

signals:
    void changed();

private:
#ifdef Q_OS_LINUX
    void read_events();

    int m_inotify = -1;
    int m_watched = -1; // the watch descriptor of the directory watched, or -1
    QSocketNotifier* m_notifier = nullptr;
#else
    QFileSystemWatcher* m_watcher;
#endif
};

} // namespace motifs
