// Opening a scene file from outside the dialogs: from the command line, and dropped onto the
// main window from a file manager.

#include "windows/scene_drop.h"

#include <memory>

#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "dialog_test_support.h"
#include "drop_test_support.h"
#include "files/scene_file.h"
#include "mainform_fixture.h"
#include "scene/paths.h"
#include "test_main.h"
#include "windows/message_box.h"
#include "windows/path_label.h"

namespace motifs::testing {

namespace {

// A scene of `count` images whose last image has one lit cell.
QByteArray make_scene_file(std::int16_t count) {
    Scene scene;
    scene.Nombre_Images = count;
    // Row 2, column 3 of the last image. The tests read this cell back, so a load that stopped
    // before the last image would be noticed, not just one with a wrong count.
    scene.cell(2, 3, count) = 1;
    return QByteArray::fromStdString(format_scene_file(scene));
}

} // namespace

class SceneDropTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Each readable file holds a different number of images, from 2 to 6, so the count alone
        // tells which file was opened. Both.SCN (5) and Both.scn (6) are two files only where the
        // file system tells letter case apart.
        write_file(m_dir->filePath(u"vague.scn"_s), make_scene_file(3));
        write_file(m_dir->filePath(u"UPPER.SCN"_s), make_scene_file(2));
        write_file(m_dir->filePath(u"a.b.scn"_s), make_scene_file(4));
        write_file(m_dir->filePath(u"bad.scn"_s), "x\r\n");
        write_file(m_dir->filePath(u"Both.SCN"_s), make_scene_file(5));
        write_file(m_dir->filePath(u"Both.scn"_s), make_scene_file(6));
        m_f = std::make_unique<MainformFixture>();
        // A check that fails in init makes Qt Test skip the test itself, so the tests use m_f
        // without checking it again.
        QVERIFY(m_f->ready);
    }
    // The reverse of init: the window goes first, while the folder it may have loaded from still
    // exists.
    void cleanup() {
        m_f.reset();
        m_dir.reset();
    }

    void opens_a_scene_as_the_load_dialog_does_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::newRow("lower-case extension") << "vague.scn"
                                              << "vague" << 3;
        QTest::newRow("upper-case extension") << "UPPER.SCN"
                                              << "UPPER" << 2;
        // The name is the file's less its extension, not the dialog's first-dot rule.
        QTest::newRow("a dot inside the name") << "a.b.scn"
                                               << "a.b" << 4;
        // The file named itself, when another differs from it in letter case alone.
        QTest::newRow("beside another letter case") << "Both.SCN"
                                                    << "Both" << 5;
    }

    void opens_a_scene_as_the_load_dialog_does() {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(int, count);
        m_f->window.open_scene_file(m_dir->filePath(file));
        // QTemporaryDir gives its path with forward slashes, while the scene is expected to hold
        // the platform's own separators, hence the conversion before comparing.
        QCOMPARE(to_qstring(m_f->scene.Chemin), QDir::toNativeSeparators(m_dir->path()));
        QCOMPARE(to_qstring(m_f->scene.Nom_Scene), name);
        QCOMPARE(m_f->scene.Nombre_Images, count);
        // The cell make_scene_file lit: for a.b.scn, row 2, column 3 of image 4.
        QCOMPARE(m_f->scene.cell(2, 3, static_cast<std::int16_t>(count)), 1);
        QCOMPARE(m_f->count_label(), QString::number(count));
        QCOMPARE(m_f->find<PathLabel>(u"Nom_Fichier"_s)->text(),
                 to_qstring(scene_file_path(m_f->scene)));
        // As after "Load", the grid shows the previous picture until the image changes.
        QVERIFY(!m_f->grid().join(QString()).contains(u'#'));
    }

    void unreadable_file_says_why_and_keeps_the_start_up_scene_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("not a scene") << "bad.scn";
        QTest::newRow("no such file") << "missing.scn";
        // The file named, never another: not vague.scn for vague, nor UPPER.SCN for upper.scn.
        QTest::newRow("no extension given") << "vague";
        QTest::newRow("another letter case") << "upper.scn";
    }

    void unreadable_file_says_why_and_keeps_the_start_up_scene() {
        QFETCH(QString, file);
        // A copy, not a reference, so that the comparison after the failed load is with the state
        // before it.
        const Scene before = m_f->scene;
        const QString label = m_f->find<PathLabel>(u"Nom_Fichier"_s)->text();
        // The box is expected here, so it is collected; left to itself, it would fail the test
        // through the guard that test_main.h sets up.
        const QStringList messages =
            collect_message_boxes([&] { m_f->window.open_scene_file(m_dir->filePath(file)); });
        QCOMPARE(messages.size(), 1);
        // 0x2e is the dot, so only the part before the first one is looked for: "missing.scn"
        // gives "missing", and "vague" stays whole. The message may thus name the file with or
        // without its extension.
        const QString named = m_dir->filePath(file.section(QChar(0x2e), 0, 0));
        QVERIFY2(messages.first().contains(named), qPrintable(messages.first()));
        QVERIFY(m_f->scene == before);
        QCOMPARE(m_f->find<PathLabel>(u"Nom_Fichier"_s)->text(), label);
        QCOMPARE(m_f->count_label(), u"1"_s);
    }

    void takes_one_local_scene_file_only_data() {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<bool>("taken");
        // No test creates these paths, so the answer has to come from the dragged URLs and not
        // from the disk.
        QTest::newRow("a scene") << QStringList{u"/home/ada/vague.scn"_s} << true;
        QTest::newRow("upper case") << QStringList{u"/home/ada/VAGUE.SCN"_s} << true;
        QTest::newRow("another kind of file") << QStringList{u"/home/ada/vague.txt"_s} << false;
        QTest::newRow("two scenes")
            << QStringList{u"/home/ada/a.scn"_s, u"/home/ada/b.scn"_s} << false;
        QTest::newRow("not on this machine")
            << QStringList{u"https://example.org/vague.scn"_s} << false;
    }

    void takes_one_local_scene_file_only() {
        QFETCH(QStringList, urls);
        QFETCH(bool, taken);
        // The events keep only a pointer to this data, so it must outlive them both here and in
        // the drop test.
        const auto data = files_data(urls);
        // An empty result means the drag is refused; the window's answer to the drag below must
        // agree with it.
        QCOMPARE(SceneDrop::scene_file_of(data.get()).isEmpty(), !taken);

        const QPoint where(100, 100);
        QDragEnterEvent enter(where, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_f->window, &enter);
        QCOMPARE(enter.isAccepted(), taken);
    }

    void dropped_scene_opens_through_the_same_steps() {
        const auto data = files_data({m_dir->filePath(u"vague.scn"_s)});
        const QPoint where(100, 100);
        // As a real drag: entering makes the window the target the drop goes to.
        QDragEnterEvent enter(where, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_f->window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(where, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_f->window, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(m_f->scene.Nombre_Images, 3);
        QCOMPARE(m_f->scene.Nom_Scene, "vague");
        QCOMPARE(m_f->count_label(), u"3"_s);

        // A drop of anything else changes nothing.
        const Scene before = m_f->scene;
        // The file is never written. Its drop is sent even though the enter was refused, and must
        // leave the scene loaded from vague.scn as it was.
        const auto other = files_data({m_dir->filePath(u"notes.txt"_s)});
        QDragEnterEvent refused_enter(where, Qt::CopyAction, other.get(), Qt::LeftButton,
                                      Qt::NoModifier);
        QApplication::sendEvent(&m_f->window, &refused_enter);
        QVERIFY(!refused_enter.isAccepted());
        QDropEvent refused(where, Qt::CopyAction, other.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_f->window, &refused);
        QVERIFY(!refused.isAccepted());
        QVERIFY(m_f->scene == before);
    }

    // A second file refused while the box about the first is on the screen, as two drops in a
    // row give: one box, never one inside another, and its words are the second file's.
    void a_second_refusal_replaces_the_words_of_the_box_on_screen() {
        const AwaitMessageBoxes awaiting;
        const auto visible_boxes = [] {
            QList<QMessageBox*> boxes;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    boxes << box;
                }
            }
            return boxes;
        };
        qsizetype most = 0;
        QString said;
        // From the event loop, which runs whether the first box waits in its own or not.
        QTimer::singleShot(0, &m_f->window,
                           [&] { m_f->window.open_scene_file(m_dir->filePath(u"missing.scn"_s)); });
        QTimer::singleShot(300, &m_f->window, [&] {
            const QList<QMessageBox*> boxes = visible_boxes();
            most = boxes.size();
            said = boxes.isEmpty() ? QString() : boxes.last()->text();
            for (QMessageBox* box : boxes) {
                box->reject();
            }
        });
        m_f->window.open_scene_file(m_dir->filePath(u"bad.scn"_s));
        QVERIFY(QTest::qWaitFor([&] { return visible_boxes().isEmpty() && most > 0; }, 5000));
        QCOMPARE(most, 1);
        QVERIFY2(said.contains(m_dir->filePath(u"missing"_s)), qPrintable(said));
        QVERIFY2(!said.contains(m_dir->filePath(u"bad"_s)), qPrintable(said));
    }

    // A box about something else from outside (the board's) is on the screen when a file is
    // refused: the file gets a box of its own, and the other keeps its words.
    void a_refused_file_leaves_another_outside_box_alone() {
        const AwaitMessageBoxes awaiting;
        const QString board_words = u"The board speaks version 9 of the live protocol."_s;
        QMessageBox* board = show_outside_message(&m_f->window, u"board"_s, board_words);
        QVERIFY(QTest::qWaitFor([&] { return board->isVisible(); }, 5000));
        QStringList texts;
        QTimer::singleShot(300, &m_f->window, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    texts << box->text();
                    box->reject();
                }
            }
        });
        m_f->window.open_scene_file(m_dir->filePath(u"bad.scn"_s));
        QVERIFY(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 5000));
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.contains(board_words), qPrintable(texts.join(u" | "_s)));
        QVERIFY2(!texts.filter(m_dir->filePath(u"bad"_s)).isEmpty(),
                 qPrintable(texts.join(u" | "_s)));
    }

private:
    // Declared before m_f, so that the window is destroyed before the folder even without cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::SceneDropTests)

#include "scene_drop_tests.moc"
