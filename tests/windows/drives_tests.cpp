#include "windows/drives.h"

#include <QObject>
#include <QStringList>
#include <QTest>

#include "test_main.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

class DrivesTests final : public QObject {
    Q_OBJECT

private slots:
    void lists_the_places_to_keep_files_data();
    void lists_the_places_to_keep_files();
};

namespace {

// A desktop's mount table, as /proc/self/mountinfo gives it: one line a mount.
QString mount(const QString& device, const QString& root, const QString& point, const QString& type,
              const QString& source = u"/dev/sda1"_s) {
    static int id = 20;
    ++id;
    return u"%1 1 %2 %3 %4 rw,relatime shared:1 - %5 %6 rw\n"_s.arg(id).arg(device, root, point,
                                                                            type, source);
}

QString desktop_system_mounts() {
    return mount(u"8:2"_s, u"/"_s, u"/"_s, u"ext4"_s) +
           mount(u"0:21"_s, u"/"_s, u"/proc"_s, u"proc"_s, u"proc"_s) +
           mount(u"0:22"_s, u"/"_s, u"/sys"_s, u"sysfs"_s, u"sysfs"_s) +
           mount(u"0:6"_s, u"/"_s, u"/dev"_s, u"devtmpfs"_s, u"udev"_s) +
           mount(u"0:25"_s, u"/"_s, u"/run"_s, u"tmpfs"_s, u"tmpfs"_s) +
           mount(u"0:45"_s, u"/"_s, u"/run/user/1000"_s, u"tmpfs"_s, u"tmpfs"_s) +
           mount(u"8:1"_s, u"/"_s, u"/boot/efi"_s, u"vfat"_s) +
           mount(u"7:0"_s, u"/"_s, u"/snap/core22/1380"_s, u"squashfs"_s, u"/dev/loop0"_s) +
           mount(u"0:32"_s, u"/"_s, u"/sys/fs/cgroup"_s, u"cgroup2"_s, u"cgroup2"_s);
}

} // namespace

void DrivesTests::lists_the_places_to_keep_files_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("places");

    const QString home = u"/home/ada"_s;
    QTest::newRow("system mounts only") << desktop_system_mounts() << home << QStringList{u"/"_s};
    QTest::newRow("home on its own volume")
        << desktop_system_mounts() + mount(u"8:3"_s, u"/"_s, u"/home"_s, u"ext4"_s) << home
        << QStringList{u"/"_s, u"/home"_s};
    QTest::newRow("removable and user mounts")
        << desktop_system_mounts() +
               mount(u"8:17"_s, u"/"_s, u"/media/ada/STICK"_s, u"vfat"_s, u"/dev/sdb1"_s) +
               mount(u"8:33"_s, u"/"_s, u"/run/media/ada/CARD"_s, u"exfat"_s, u"/dev/sdc1"_s) +
               mount(u"8:49"_s, u"/"_s, u"/mnt/backup"_s, u"ext4"_s, u"/dev/sdd1"_s) +
               mount(u"0:50"_s, u"/"_s, u"/home/ada/nas"_s, u"nfs4"_s, u"nas:/share"_s)
        << home
        << QStringList{u"/"_s, u"/home/ada/nas"_s, u"/media/ada/STICK"_s, u"/mnt/backup"_s,
                       u"/run/media/ada/CARD"_s};
    QTest::newRow("bind mounts and mounts hidden in dot directories")
        << desktop_system_mounts() + mount(u"8:2"_s, u"/srv/data"_s, u"/mnt/data"_s, u"ext4"_s) +
               mount(u"8:17"_s, u"/"_s, u"/media/ada/STICK"_s, u"vfat"_s, u"/dev/sdb1"_s) +
               mount(u"8:17"_s, u"/"_s, u"/mnt/stick-again"_s, u"vfat"_s, u"/dev/sdb1"_s) +
               mount(u"0:51"_s, u"/"_s, u"/home/ada/.cache/doc"_s, u"fuse.portal"_s, u"portal"_s) +
               mount(u"0:52"_s, u"/"_s, u"/home/ada/.local/mnt"_s, u"ext4"_s, u"/dev/sde1"_s)
        << home << QStringList{u"/"_s, u"/media/ada/STICK"_s};
    QTest::newRow("btrfs subvolumes are volumes of their own")
        << mount(u"0:30"_s, u"/@"_s, u"/"_s, u"btrfs"_s) +
               mount(u"0:30"_s, u"/@home"_s, u"/home"_s, u"btrfs"_s) +
               mount(u"0:30"_s, u"/@media"_s, u"/media/archive"_s, u"btrfs"_s)
        << home << QStringList{u"/"_s, u"/home"_s, u"/media/archive"_s};
    QTest::newRow("a container: an overlay root, files bound into /etc")
        << mount(u"0:40"_s, u"/"_s, u"/"_s, u"overlay"_s, u"overlay"_s) +
               mount(u"254:0"_s, u"/var/lib/docker/hosts"_s, u"/etc/hosts"_s, u"ext4"_s) +
               mount(u"0:21"_s, u"/"_s, u"/proc"_s, u"proc"_s, u"proc"_s)
        << u"/root"_s << QStringList{u"/"_s};
    QTest::newRow("a blank in a mount point, written as \\040")
        << desktop_system_mounts() +
               mount(u"8:17"_s, u"/"_s, u"/media/ada/MY\\040STICK"_s, u"vfat"_s, u"/dev/sdb1"_s)
        << home << QStringList{u"/"_s, u"/media/ada/MY STICK"_s};
    QTest::newRow("a later mount on the same point hides the earlier one")
        << desktop_system_mounts() +
               mount(u"8:17"_s, u"/"_s, u"/media/usb"_s, u"vfat"_s, u"/dev/sdb1"_s) +
               mount(u"7:1"_s, u"/"_s, u"/media/usb"_s, u"squashfs"_s, u"/dev/loop1"_s)
        << home << QStringList{u"/"_s};
    QTest::newRow("broken lines are passed over")
        << u"garbage\n1 2 3\n"_s + mount(u"8:17"_s, u"/"_s, u"/media/usb"_s, u"vfat"_s) << home
        << QStringList{u"/"_s, u"/media/usb"_s};
}

void DrivesTests::lists_the_places_to_keep_files() {
    QFETCH(QString, table);
    QFETCH(QString, home);
    QFETCH(QStringList, places);
    QCOMPARE(Drives::places_in_mount_table(table, home), places);
}

} // namespace motifs

MOTIFS_WINDOW_TEST_MAIN(motifs::DrivesTests)

#include "drives_tests.moc"
