#include "windows/drives.h"

#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace motifs {

using namespace Qt::Literals::StringLiterals;

namespace {

#ifdef _WIN32
constexpr Qt::CaseSensitivity Path_Case = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity Path_Case = Qt::CaseSensitive;
#endif

// One line of /proc/self/mountinfo: the fields a choice of place needs.
struct Mount {
    QString device;      // major:minor
    QString root;        // the directory of the file system seen at the mount point
    QString mount_point; // where it is mounted
    QString type;        // the file system type
};

// Mount tables write a blank, a tab, a newline and a backslash as three octal digits.
QString decode_mount_field(const QString& field) {
    QByteArray bytes = field.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const auto is_octal = [&bytes](qsizetype index) {
            return index < bytes.size() && bytes[index] >= '0' && bytes[index] <= '7';
        };
        if (bytes[at] == '\\' && is_octal(at + 1) && is_octal(at + 2) && is_octal(at + 3)) {
            decoded.append(static_cast<char>(((bytes[at + 1] - '0') << 6) |
                                             ((bytes[at + 2] - '0') << 3) | (bytes[at + 3] - '0')));
            at += 3;
        } else {
            decoded.append(bytes[at]);
        }
    }
    return QString::fromUtf8(decoded);
}

QList<Mount> read_mount_table(const QString& text) {
    QList<Mount> mounts;
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        // ID, parent ID, major:minor, root, mount point, options, optional fields..., "-",
        // type, source, super options.
        const QList<QStringView> fields = line.split(u' ', Qt::SkipEmptyParts);
        const qsizetype separator = fields.indexOf(u"-");
        if (fields.size() < 5 || separator < 5 || separator + 1 >= fields.size()) {
            continue;
        }
        mounts.append({fields[2].toString(), decode_mount_field(fields[3].toString()),
                       decode_mount_field(fields[4].toString()), fields[separator + 1].toString()});
    }
    return mounts;
}

bool lies_under(const QString& path, const QString& directory) {
    return path == directory ||
           path.startsWith(directory.endsWith(u'/') ? directory : directory + u'/');
}

// Kernel views, memory and images: nowhere a person keeps files of their own.
bool is_system_type(const QString& type) {
    static const QSet<QString> system_types{
        u"autofs"_s,     u"binfmt_misc"_s,     u"bpf"_s,         u"cgroup"_s,    u"cgroup2"_s,
        u"configfs"_s,   u"debugfs"_s,         u"devpts"_s,      u"devtmpfs"_s,  u"efivarfs"_s,
        u"fusectl"_s,    u"fuse.gvfsd-fuse"_s, u"fuse.portal"_s, u"hugetlbfs"_s, u"mqueue"_s,
        u"nsfs"_s,       u"overlay"_s,         u"proc"_s,        u"pstore"_s,    u"ramfs"_s,
        u"rpc_pipefs"_s, u"securityfs"_s,      u"selinuxfs"_s,   u"squashfs"_s,  u"sysfs"_s,
        u"tmpfs"_s,      u"tracefs"_s};
    return system_types.contains(type);
}

// Mounted where people mount their disks, and not hidden in a dot directory.
bool is_user_place(const QString& mount_point, const QString& home) {
    const bool placed = lies_under(mount_point, u"/media"_s) ||
                        lies_under(mount_point, u"/run/media"_s) ||
                        lies_under(mount_point, u"/mnt"_s) ||
                        (!home.isEmpty() && home != u"/"_s && lies_under(mount_point, home));
    return placed && !mount_point.contains(u"/."_s);
}

#ifdef __linux__
QStringList list_mounted_volumes() {
    QFile table(u"/proc/self/mountinfo"_s);
    if (!table.open(QIODevice::ReadOnly)) {
        return {QDir::rootPath()};
    }
    QStringList roots =
        Drives::places_in_mount_table(QString::fromUtf8(table.readAll()), QDir::homePath());
    // A single file bound into place (containers do this) is no place to keep scenes.
    roots.removeIf([](const QString& root) { return !QFileInfo(root).isDir(); });
    return roots;
}
#else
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
#endif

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

QStringList Drives::places_in_mount_table(const QString& mount_table, const QString& home) {
    const QList<Mount> mounts = read_mount_table(mount_table);
    // A later mount on the same point hides the earlier one.
    QHash<QString, qsizetype> on_top;
    QString home_volume;
    for (qsizetype index = 0; index < mounts.size(); ++index) {
        const QString& point = mounts[index].mount_point;
        on_top.insert(point, index);
        if (!home.isEmpty() && lies_under(home, point) && point.size() > home_volume.size()) {
            home_volume = point;
        }
    }

    QStringList places{u"/"_s};
    QSet<QString> devices;
    for (qsizetype index = 0; index < mounts.size(); ++index) {
        const Mount& mount = mounts[index];
        if (on_top.value(mount.mount_point) != index) {
            continue;
        }
        const QString& point = mount.mount_point;
        if (point == u"/"_s) {
            devices.insert(mount.device);
            continue;
        }
        if (point == home_volume) {
            places.append(point);
            devices.insert(mount.device);
            continue;
        }
        // A bind mount shows again a directory of a volume that is mounted already; btrfs
        // subvolumes look alike but are volumes of their own.
        const bool btrfs = mount.type == u"btrfs"_s;
        const bool bound = !btrfs && (mount.root != u"/"_s || devices.contains(mount.device));
        if (bound || is_system_type(mount.type) || !is_user_place(point, home) ||
            places.contains(point)) {
            continue;
        }
        places.append(point);
        devices.insert(mount.device);
    }
    places.sort(Path_Case);
    return places;
}

} // namespace motifs
