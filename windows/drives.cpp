#include "windows/drives.h"

#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace motifs {

namespace {

#ifdef _WIN32
constexpr Qt::CaseSensitivity Path_Case = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity Path_Case = Qt::CaseSensitive;
#endif

QStringList list_mounted_volumes() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // Single files bound into place (containers do this) are no place to keep scenes.
        if (volume.isValid() && QFileInfo(root).isDir() && !roots.contains(root)) {
            roots.append(root);
        }
    }
    roots.sort(Path_Case);
    return roots;
}

bool can_read_volume(const QString& root) {
    // A volume unmounted since the list was made leaves its mount point to the volume below.
    const QStorageInfo volume(root);
    return volume.isValid() && volume.isReady() && volume.rootPath() == root &&
           QDir(root).isReadable();
}

} // namespace

Drives::Drives(Lister lister, Checker checker)
    : m_lister(std::move(lister)), m_checker(std::move(checker)) {}

Drives& Drives::of_this_system() {
    static Drives drives(list_mounted_volumes, can_read_volume);
    return drives;
}

QString Drives::current_directory(const QString& root) const {
    return m_current_directories.value(root, root);
}

void Drives::remember(const QString& root, const QString& directory) {
    if (!root.isEmpty()) {
        m_current_directories.insert(root, directory);
    }
}

QString Drives::root_of(const QString& directory, const QStringList& roots) {
    const QString path = QDir::cleanPath(directory);
    QString best;
    qsizetype best_length = -1;
    for (const QString& candidate : roots) {
        const QString root = QDir::cleanPath(candidate);
        const QString prefix = root.endsWith(u'/') ? root : root + u'/';
        const bool holds = path.compare(root, Path_Case) == 0 || path.startsWith(prefix, Path_Case);
        if (holds && root.size() > best_length) {
            best = candidate;
            best_length = root.size();
        }
    }
    return best;
}

} // namespace motifs
