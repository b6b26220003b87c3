// The watch behind the file lists: it tells when the names in the directory it watches change,
// and about that directory alone.

#include <functional>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "dialog_test_support.h"
#include "test_main.h"
#include "windows/directory_watch.h"

namespace motifs::testing {

using namespace Qt::Literals::StringLiterals;

class DirectoryWatchTests final : public QObject {
    Q_OBJECT

private slots:
    void tells_each_change_of_the_names() {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        // Made before the watch begins, so its creation is not among the changes and the removal
        // step has a file to remove.
        write_file(directory.filePath(u"old.scn"_s), " 1 \r\n");
        DirectoryWatch watch;
        QSignalSpy changes(&watch, &DirectoryWatch::changed);
        watch.watch(directory.path());

        // Makes one change and waits up to five seconds for the signal. The wait runs the event
        // loop and counts only signals that arrive during it, so the change must come first and
        // its signal must be delivered through the loop.
        const auto expect_change = [&](const char* what, const std::function<bool()>& change) {
            changes.clear();
            QVERIFY2(change(), what);
            QVERIFY2(changes.wait(5000), what);
        };
        // The file stays empty and closes at once: the new name alone must be told.
        expect_change("made", [&] {
            return QFile(directory.filePath(u"new.scn"_s)).open(QIODevice::WriteOnly);
        });
        expect_change("renamed", [&] {
            return QFile::rename(directory.filePath(u"new.scn"_s),
                                 directory.filePath(u"renamed.scn"_s));
        });
        expect_change("removed", [&] { return QFile::remove(directory.filePath(u"old.scn"_s)); });
        // A subdirectory counts as a changed name just as a file does.
        expect_change("a directory made",
                      [&] { return QDir(directory.path()).mkdir(u"scenes"_s); });
    }

    // Watching another directory ends the watch of the first.
    void watches_one_directory_at_a_time() {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(first.isValid() && second.isValid());
        DirectoryWatch watch;
        QSignalSpy changes(&watch, &DirectoryWatch::changed);
        watch.watch(first.path());
        watch.watch(second.path());

        write_file(first.filePath(u"elsewhere.scn"_s), " 1 \r\n");
        // Here the wait must run out, so the test spends the full 300 ms; the five-second waits
        // end as soon as a signal comes.
        QVERIFY(!changes.wait(300));
        // Shows that the silence before came from the switch of directory, not from a watch that
        // had stopped telling anything.
        write_file(second.filePath(u"here.scn"_s), " 1 \r\n");
        QVERIFY(changes.wait(5000));
    }
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::DirectoryWatchTests)

#include "directory_watch_tests.moc"
