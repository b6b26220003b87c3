#pragma once

#include <functional>

#include <QHash>
#include <QString>
#include <QStringList>

namespace motifs {

/// The drives the Load and Save dialogs offer, each with its current directory: the last
/// directory shown on it in this run, at first its root. Where there are no drive letters, the
/// mounted volumes stand for the drives. Roots and directories use '/' as Qt does.
class Drives final {
public:
    /// The roots of the drives, in the order the drive list shows them.
    using Lister = std::function<QStringList()>;
    /// Whether the drive with this root can be read now.
    using Checker = std::function<bool(const QString& root)>;

    Drives(Lister lister, Checker checker);

    /// This machine's drives, one set for the whole run so that the current directories are
    /// shared by every dialog and outlive a dialog closed by its close box.
    static Drives& of_this_system();

    QStringList roots() const { return m_lister(); }
    bool is_ready(const QString& root) const { return m_checker(root); }

    QString current_directory(const QString& root) const;
    void remember(const QString& root, const QString& directory);

    /// The root among `roots` that `directory` lies under, the longest when several do; empty
    /// when none does.
    static QString root_of(const QString& directory, const QStringList& roots);

    /// The places to keep files among the mounts of a Linux mount table (the text of
    /// /proc/self/mountinfo), sorted: "/", the volume of `home`, and the disks mounted under
    /// /media, /run/media, /mnt or `home`, as file managers show them. System and pseudo file
    /// systems, images such as snaps, and bind mounts are left out.
    static QStringList places_in_mount_table(const QString& mount_table, const QString& home);

private:
    Lister m_lister;
    Checker m_checker;
    QHash<QString, QString> m_current_directories;
};

} // namespace motifs
