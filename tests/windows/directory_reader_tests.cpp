#include "windows/directory_reader.h"

#include <atomic>
#include <memory>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <sys/stat.h>

#include "dialog_test_support.h"
#include "test_main.h"
#include "windows/directory_list.h"
#include "windows/scene_chooser.h"
#include "windows/scene_file_list.h"

namespace motifs {

using namespace testing;
using namespace Qt::Literals::StringLiterals;

namespace {

/// A disk whose answers for chosen directories come only when the test lets them go, as a
/// network mount's do: the read is made, then held. It counts every read. The reads run on
/// the reader's pool threads.
class SlowDisk final {
public:
    /// The next read of `directory` is held until release_all().
    void hold(const QString& directory) {
        const QMutexLocker lock(&m_mutex);
        m_held.insert(directory, std::make_shared<QSemaphore>());
    }

    void release_all() {
        const QMutexLocker lock(&m_mutex);
        for (const auto& gate : std::as_const(m_gates)) {
            gate->release();
        }
        m_gates.clear();
        m_held.clear();
    }

    /// Reads made and held, not yet let go.
    int waiting() const { return m_waiting; }
    int reads() const { return m_reads; }

    DirectoryReader::Read read() {
        return [this](const QString& directory) {
            ++m_reads;
            DirectoryNames contents = read_directory_names(directory);
            std::shared_ptr<QSemaphore> gate;
            {
                const QMutexLocker lock(&m_mutex);
                gate = m_held.take(directory);
                if (gate) {
                    m_gates.append(gate);
                }
            }
            if (gate) {
                ++m_waiting;
                gate->acquire();
                --m_waiting;
            }
            return contents;
        };
    }

private:
    QMutex m_mutex;
    QHash<QString, std::shared_ptr<QSemaphore>> m_held;
    QList<std::shared_ptr<QSemaphore>> m_gates; // of the reads held
    std::atomic<int> m_waiting = 0;
    std::atomic<int> m_reads = 0;
};

} // namespace

class DirectoryReaderTests final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reads_subdirectories_and_scene_files_sorted_ignoring_case();
    void sorts_letters_beyond_ascii_and_names_alike_but_for_case();
    void counts_links_as_what_they_point_to();
    void window_keeps_handling_events_while_a_slow_directory_is_read();
    void a_dialog_reads_each_directory_once();
    void a_directory_left_before_its_read_ended_changes_nothing();
    void an_older_read_of_the_same_directory_is_dropped();
    void a_join_takes_the_read_under_way_and_reads_once_none_is();
    void changes_during_a_refresh_make_one_more_read();

private:
    QString path(const QString& relative) const { return m_root->filePath(relative); }

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<SlowDisk> m_disk;
};

// a: Beta.scn, alpha.SCN, .hidden.scn, .SCN, notes.txt, scn, x.scn.txt, Zeta/, apple/, .git/,
//    dir.scn/;  b: only.scn
void DirectoryReaderTests::init() {
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_disk = std::make_unique<SlowDisk>();
    for (const QString& directory :
         {u"a/Zeta"_s, u"a/apple"_s, u"a/.git"_s, u"a/dir.scn"_s, u"b"_s}) {
        make_directory(path(directory));
    }
    for (const QString& file : {u"a/Beta.scn"_s, u"a/alpha.SCN"_s, u"a/.hidden.scn"_s, u"a/.SCN"_s,
                                u"a/notes.txt"_s, u"a/scn"_s, u"a/x.scn.txt"_s, u"b/only.scn"_s}) {
        write_file(path(file), " 1 \r\n");
    }
}

void DirectoryReaderTests::cleanup() {
    // No read may still wait on a pool thread once the test's disk is gone.
    m_disk->release_all();
    QTRY_COMPARE(m_disk->waiting(), 0);
    QThreadPool::globalInstance()->waitForDone();
    m_disk.reset();
    m_root.reset();
}

void DirectoryReaderTests::reads_subdirectories_and_scene_files_sorted_ignoring_case() {
    const DirectoryContents contents = read_directory(path(u"a"_s));
    QCOMPARE(contents.directory, path(u"a"_s));
    QCOMPARE(contents.directories, (QStringList{u"apple"_s, u"dir.scn"_s, u"Zeta"_s}));
    QCOMPARE(contents.scene_files,
             (QStringList{u".hidden.scn"_s, u".SCN"_s, u"alpha.SCN"_s, u"Beta.scn"_s}));

    const DirectoryContents gone = read_directory(path(u"missing"_s));
    QVERIFY(gone.directories.isEmpty());
    QVERIFY(gone.scene_files.isEmpty());
}

void DirectoryReaderTests::sorts_letters_beyond_ascii_and_names_alike_but_for_case() {
    // Folded, "été" sorts after every plain letter, as its first byte in UTF-8 does; names
    // alike but for letter case come capitals first, whatever the order they were made in.
    make_directory(path(u"c"_s));
    const QStringList sorted{u"B.scn"_s,  u"b.scn"_s,   u"ezra.scn"_s, u"Zoë.scn"_s,
                             u"zz.SCN"_s, u"Été.scn"_s, u"été.scn"_s};
    for (const QString& file : {u"été.scn"_s, u"zz.SCN"_s, u"b.scn"_s, u"Été.scn"_s, u"Zoë.scn"_s,
                                u"B.scn"_s, u"ezra.scn"_s}) {
        write_file(path(u"c/"_s + file), " 1 \r\n");
    }
    for (const QString& directory : {u"Ünter"_s, u"ultra"_s, u"Über"_s}) {
        make_directory(path(u"c/"_s + directory));
    }

    const DirectoryContents contents = read_directory(path(u"c"_s));
    QCOMPARE(contents.scene_files, sorted);
    QCOMPARE(contents.directories, (QStringList{u"ultra"_s, u"Über"_s, u"Ünter"_s}));
}

void DirectoryReaderTests::counts_links_as_what_they_point_to() {
    QVERIFY(QFile::link(path(u"a/Beta.scn"_s), path(u"b/link.scn"_s)));
    QVERIFY(QFile::link(path(u"a/apple"_s), path(u"b/linked"_s)));
    QVERIFY(QFile::link(path(u"a/nothing"_s), path(u"b/broken.scn"_s)));
    QVERIFY(QFile::link(path(u"a/dir.scn"_s), path(u"b/folder.scn"_s)));
    QCOMPARE(::mkfifo(QFile::encodeName(path(u"b/pipe.scn"_s)).constData(), 0600), 0);

    const DirectoryContents contents = read_directory(path(u"b"_s));
    QCOMPARE(contents.directories, (QStringList{u"folder.scn"_s, u"linked"_s}));
    QCOMPARE(contents.scene_files, (QStringList{u"link.scn"_s, u"only.scn"_s}));
}

void DirectoryReaderTests::window_keeps_handling_events_while_a_slow_directory_is_read() {
    m_disk->hold(path(u"a"_s));
    QWidget dialog;
    dialog.resize(400, 300);
    Drives drives = make_drives({u"/"_s});
    auto* chooser = new SceneChooser(&dialog, drives, path(u"a"_s), m_disk->read());
    chooser->file_list()->setGeometry(200, 30, 180, 260);
    chooser->name_field()->setGeometry(200, 0, 180, 21);
    open_window(&dialog);
    QTRY_COMPARE(m_disk->waiting(), 1);

    // The read waits; timers still fire, typing still runs its handling, the lists wait.
    bool fired = false;
    QTimer::singleShot(10, &dialog, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
    QTest::keyClicks(chooser->name_field(), u"vague"_s);
    QCOMPARE(chooser->name(), u"vague"_s);
    QCOMPARE(chooser->directory(), path(u"a"_s));
    QVERIFY(chooser->file_list()->is_listing());
    QCOMPARE(chooser->file_list()->count(), 0);
    QVERIFY(chooser->directory_list()->is_listing());

    m_disk->release_all();
    QCOMPARE(list_items(chooser->file_list()),
             (QStringList{u".hidden.scn"_s, u".SCN"_s, u"alpha.SCN"_s, u"Beta.scn"_s}));
    QVERIFY(wait_for_listing(chooser->directory_list()));
    QCOMPARE(chooser->directory_list()->currentItem()->childCount(), 3);
}

void DirectoryReaderTests::a_dialog_reads_each_directory_once() {
    QWidget dialog;
    Drives drives = make_drives({u"/"_s});
    auto* chooser = new SceneChooser(&dialog, drives, path(u"a"_s), m_disk->read());
    QVERIFY(wait_for_listing(chooser->file_list()));
    QVERIFY(wait_for_listing(chooser->directory_list()));
    QCOMPARE(m_disk->reads(), 1);

    chooser->set_directory(path(u"b"_s));
    QCOMPARE(list_items(chooser->file_list()), QStringList{u"only.scn"_s});
    QVERIFY(wait_for_listing(chooser->directory_list()));
    QCOMPARE(m_disk->reads(), 2);

    // The directory already shown is not read again.
    chooser->set_directory(path(u"b"_s));
    QTest::qWait(20);
    QCOMPARE(m_disk->reads(), 2);
}

void DirectoryReaderTests::a_directory_left_before_its_read_ended_changes_nothing() {
    m_disk->hold(path(u"a"_s));
    QWidget dialog;
    Drives drives = make_drives({u"/"_s});
    auto* chooser = new SceneChooser(&dialog, drives, path(u"a"_s), m_disk->read());
    QTRY_COMPARE(m_disk->waiting(), 1);
    chooser->set_directory(path(u"b"_s));
    QCOMPARE(list_items(chooser->file_list()), QStringList{u"only.scn"_s});
    QVERIFY(wait_for_listing(chooser->directory_list()));

    m_disk->release_all();
    QTRY_COMPARE(m_disk->waiting(), 0);
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20);
    QCOMPARE(list_items(chooser->file_list()), QStringList{u"only.scn"_s});
    QCOMPARE(chooser->directory_list()->currentItem()->childCount(), 0);
    QCOMPARE(chooser->directory(), path(u"b"_s));
}

void DirectoryReaderTests::an_older_read_of_the_same_directory_is_dropped() {
    DirectoryReader reader(nullptr, m_disk->read());
    QStringList delivered;
    connect(&reader, &DirectoryReader::finished, this,
            [&delivered](const DirectoryContents& contents) {
                delivered.append(contents.scene_files.join(u','));
            });
    m_disk->hold(path(u"b"_s));
    reader.request(path(u"b"_s));
    QTRY_COMPARE(m_disk->waiting(), 1);

    // A second read, started once the first was made, sees a file the first did not: its
    // answer comes first, and the first one's, older, is dropped when it comes.
    write_file(path(u"b/new.scn"_s), " 1 \r\n");
    reader.request(path(u"b"_s));
    QTRY_COMPARE(delivered, QStringList{u"new.scn,only.scn"_s});
    m_disk->release_all();
    QTRY_COMPARE(m_disk->waiting(), 0);
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20);
    QCOMPARE(delivered, QStringList{u"new.scn,only.scn"_s});
}

void DirectoryReaderTests::a_join_takes_the_read_under_way_and_reads_once_none_is() {
    DirectoryReader reader(nullptr, m_disk->read());
    int delivered = 0;
    connect(&reader, &DirectoryReader::finished, this,
            [&delivered](const DirectoryContents& /*contents*/) { ++delivered; });
    m_disk->hold(path(u"b"_s));
    reader.request(path(u"b"_s));
    QTRY_COMPARE(m_disk->waiting(), 1);
    reader.join(path(u"b"_s));
    QTest::qWait(20);
    QCOMPARE(m_disk->reads(), 1);
    m_disk->release_all();
    QTRY_COMPARE(delivered, 1);

    // That read has ended: the next join reads again.
    reader.join(path(u"b"_s));
    QTRY_COMPARE(delivered, 2);
    QCOMPARE(m_disk->reads(), 2);
}

void DirectoryReaderTests::changes_during_a_refresh_make_one_more_read() {
    DirectoryReader reader(nullptr, m_disk->read());
    SceneFileList list(nullptr, &reader);
    list.set_directory(path(u"b"_s));
    QCOMPARE(list_items(&list), QStringList{u"only.scn"_s});
    QCOMPARE(m_disk->reads(), 1);

    // The refresh's read saw the directory before the new file came; the changes that come
    // while it is under way ask for one read after it, not one each.
    m_disk->hold(path(u"b"_s));
    list.refresh();
    QTRY_COMPARE(m_disk->waiting(), 1);
    write_file(path(u"b/new.scn"_s), " 1 \r\n");
    for (int change = 0; change < 3; ++change) {
        list.refresh();
    }
    QTest::qWait(20);
    QCOMPARE(m_disk->reads(), 2);

    m_disk->release_all();
    QTRY_COMPARE(list_items(&list), (QStringList{u"new.scn"_s, u"only.scn"_s}));
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20);
    QCOMPARE(m_disk->reads(), 3);
}

} // namespace motifs

MOTIFS_WINDOW_TEST_MAIN(motifs::DirectoryReaderTests)

#include "directory_reader_tests.moc"
