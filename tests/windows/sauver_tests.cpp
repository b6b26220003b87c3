/*
 * Drives the save dialog through its controls, with clicks and key presses, then checks the scene,
 * the path labels, the message boxes and the files on disk. The fixture is started and finished
 * around each test, and a test that needs a special scene changes it before opening the dialog. A
 * save writes to the directory and name held in the scene, not to the directory the dialog shows,
 * and several tests rest on that difference. The failing saves cover a missing directory, a
 * directory that cannot be flushed and a file size limit; another save meets a copy left by a
 * killed process.
 */
#include "windows/sauver.h"

#include <csignal>
#include <memory>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "dialog_test_support.h"
#include "directory_flush_failure.h"
#include "files/pending_files.h"
#include "files/scene_file.h"
#include "scene/paths.h"
#include "scene/scene.h"
#include "test_main.h"
#include "windows/colour_button.h"
#include "windows/directory_list.h"
#include "windows/program_title.h"
#include "windows/scene_file_list.h"

namespace motifs {

using namespace testing;
using namespace Qt::Literals::StringLiterals;

// QObject has to stay the first base, as moc requires with multiple inheritance. The second base
// supplies what the tests use without declaring it here, such as m_dialog, m_scene and m_labels.
class SauverTests final : public QObject, public DialogFixture<Sauver> {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void places_every_control_data();
    void places_every_control();
    void looks_as_designed();
    void focus_starts_on_save_and_follows_the_tab_order();
    void has_no_default_button();
    void escape_does_what_cancel_does();

    void opens_on_the_start_directory_and_name();
    void typing_updates_the_path_label_at_each_keystroke();
    void cancel_keeps_the_typed_name();
    void saves_into_chemin_from_whatever_directory_is_shown();
    void progress_bar_reads_zero_at_each_activation();
    void saved_file_is_listed_when_the_dialog_comes_back();
    void failed_save_shows_the_error_and_changes_nothing();
    void save_whose_directory_cannot_be_flushed_warns_and_goes_on();
    void save_beyond_the_file_size_limit_says_so_and_keeps_the_old_file();
    void save_names_the_copy_a_killed_save_left_and_keeps_it();
    void close_box_discards_the_dialog_and_touches_nothing();

private:
    // Clicks "SAVE" so that the save runs through the dialog's own handling. The click is handled
    // before the call returns, so results can be checked at once, and a test that expects a
    // message box creates its MessageCatcher first.
    void press_save() const {
        QTest::mouseClick(control<QPushButton>(u"Command1"_s), Qt::LeftButton);
    }
};

// The home directory, where the scene starts, and elsewhere/ with the scene file old.SCN.
void SauverTests::init() {
    // QVERIFY returns from init on failure, so nothing is written below unless the fixture has
    // started.
    QVERIFY(start());
    use_drives({u"/"_s});
    make_directory(home(u"elsewhere"_s));
    // These bytes are read back in saves_into_chemin_from_whatever_directory_is_shown, to prove
    // that a save made while this directory is shown leaves the file alone.
    write_file(home(u"elsewhere/old.SCN"_s), " 0 \r\n");
}

void SauverTests::cleanup() {
    finish();
}

void SauverTests::places_every_control_data() {
    QTest::addColumn<QString>("name");
    // The rectangles are x, y, width and height within the parent widget. "Cancel", for example,
    // starts at 272 and is 89 wide, so it ends at 361 and leaves 15 pixels before "SAVE" at 376.
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("drive list") << "Drive1" << QRect(16, 24, 225, 21);
    QTest::newRow("directory list") << "Dir1" << QRect(16, 56, 225, 186);
    QTest::newRow("name field") << "Text1" << QRect(272, 24, 185, 19);
    QTest::newRow("progress bar") << "ProgressBar1" << QRect(272, 56, 185, 17);
    QTest::newRow("per cent") << "Label1" << QRect(464, 56, 9, 17);
    QTest::newRow("file list") << "File1" << QRect(272, 80, 193, 136);
    QTest::newRow("Cancel") << "Command2" << QRect(272, 224, 89, 33);
    QTest::newRow("SAVE") << "Command1" << QRect(376, 224, 89, 33);
}

void SauverTests::places_every_control() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    open_dialog();
    const QWidget* widget = control<QWidget>(name);
    // QVERIFY leaves the function on failure, so a control that is not found ends the row here and
    // is not dereferenced below.
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
}

void SauverTests::looks_as_designed() {
    open_dialog();
    const QColor yellow(255, 255, 0);
    QCOMPARE(m_dialog->windowTitle(), u"Save a file"_s);
    QCOMPARE(m_dialog->size(), QSize(492, 262));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
    // Pixel (2, 2) lies clear of the controls, which start at x 16 and y 24, so it shows the
    // dialog's own background.
    QCOMPARE(m_dialog->grab().toImage().pixelColor(2, 2), yellow);

    const auto* percent = control<QLabel>(u"Label1"_s);
    QCOMPARE(percent->text(), u"%"_s);
    // The palette colour alone would prove little: the label fills its ground with it when
    // autoFillBackground is on, so both are checked.
    QVERIFY(percent->autoFillBackground());
    QCOMPARE(percent->palette().color(QPalette::Window), yellow);

    const auto* progress = control<QProgressBar>(u"ProgressBar1"_s);
    QCOMPARE(progress->minimum(), 0);
    QCOMPARE(progress->maximum(), 100);

    // The home directory holds no scene file, so the list shows only its background.
    auto* files = control<SceneFileList>(u"File1"_s);
    QCOMPARE(list_items(files), QStringList());
    const QImage list = files->viewport()->grab().toImage();
    QCOMPARE(list.pixelColor(list.width() / 2, list.height() / 2), QColor(255, 255, 128));

    auto* cancel = control<ColourButton>(u"Command2"_s);
    QVERIFY(cancel != nullptr);
    QCOMPARE(cancel->text(), u"Cancel"_s);
    QCOMPARE(cancel->colour(), QColor(255, 128, 0));
    // The colour is checked as painted too, at a pixel near the button's corner, and not just as
    // stored.
    QCOMPARE(cancel->grab().toImage().pixelColor(6, 6), QColor(255, 128, 0));
    QCOMPARE(control<QPushButton>(u"Command1"_s)->text(), u"SAVE"_s);
}

void SauverTests::focus_starts_on_save_and_follows_the_tab_order() {
    open_dialog();
    // Six steps give seven names, the starting one included. The last is Command1 again, which
    // shows that the tab chain closes after six controls.
    QCOMPARE(walk_tab_order(6), (QStringList{u"Command1"_s, u"Command2"_s, u"Text1"_s, u"File1"_s,
                                             u"Drive1"_s, u"Dir1"_s, u"Command1"_s}));
}

void SauverTests::has_no_default_button() {
    open_dialog();
    QCOMPARE(default_buttons(), QStringList());
    auto* name = control<QLineEdit>(u"Text1"_s);
    // Return in a line edit would press a dialog's default button, if there were one, and so save
    // or cancel by surprise.
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(m_dialog->isVisible());
    // A save adds ".scn" to the name as it stands, so the starting name Sans_Nom.SCN would give
    // Sans_Nom.SCN.scn. The absence of that file shows that nothing was saved.
    QVERIFY(!QFile::exists(home(u"Sans_Nom.SCN.scn"_s)));
}

// Escape hides the dialog as "Cancel" does, from whichever control has the focus.
void SauverTests::escape_does_what_cancel_does() {
    // A QVERIFY inside the lambda returns from the lambda alone, but the failure is still recorded
    // against this test.
    press_escape_everywhere([this] { QVERIFY(!QFile::exists(home(u"Sans_Nom.SCN.scn"_s))); });
}

void SauverTests::opens_on_the_start_directory_and_name() {
    open_dialog();
    QCOMPARE(control<DirectoryList>(u"Dir1"_s)->path(), home());
    QCOMPARE(control<QLineEdit>(u"Text1"_s)->text(), u"Sans_Nom.SCN"_s);
    // A QProgressBar that was never given a value reports -1, so 0 shows that opening the dialog
    // sets it.
    QCOMPARE(control<QProgressBar>(u"ProgressBar1"_s)->value(), 0);
    // Setting the name field on activation writes the path label, without extension.
    QCOMPARE(m_labels.paths, QStringList{home(u"Sans_Nom.SCN"_s)});
    QVERIFY(m_labels.counts.isEmpty());
}

void SauverTests::typing_updates_the_path_label_at_each_keystroke() {
    open_dialog();
    auto* field = control<QLineEdit>(u"Text1"_s);
    // Clearing the field is a text change as well and may write the label, so the record is
    // emptied after it. The three keystrokes then give exactly three entries: a, ab, a.
    field->clear();
    m_labels.paths.clear();
    QTest::keyClicks(field, u"ab"_s);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(m_labels.paths, (QStringList{home(u"a"_s), home(u"ab"_s), home(u"a"_s)}));
    QCOMPARE(m_scene.Nom_Scene, "a");
}

void SauverTests::cancel_keeps_the_typed_name() {
    open_dialog();
    auto* field = control<QLineEdit>(u"Text1"_s);
    field->clear();
    QTest::keyClicks(field, u"neu"_s);
    QTest::mouseClick(control<QPushButton>(u"Command2"_s), Qt::LeftButton);

    // m_dialog turns null when the dialog is deleted, so this tells hiding from closing. The name
    // went into the scene as it was typed, and "Cancel" does not take it back.
    QVERIFY(m_dialog != nullptr);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_scene.Nom_Scene, "neu");
    QCOMPARE(m_labels.paths.last(), home(u"neu"_s));
    QVERIFY(!QFile::exists(home(u"neu.scn"_s)));
}

void SauverTests::saves_into_chemin_from_whatever_directory_is_shown() {
    // A second image and one set cell give the scene content of its own, so the comparison of
    // bytes below says more than it would for an untouched scene.
    m_scene.Nombre_Images = 2;
    m_scene.cell(6, 5, 2) = 1;
    open_dialog();
    // Opening another directory changes what the lists show but not Chemin. Choosing old.SCN there
    // takes over its name without the extension, so the label reads old in the home directory, not
    // in elsewhere.
    double_click_item(control<DirectoryList>(u"Dir1"_s), u"elsewhere"_s);
    click_item(control<SceneFileList>(u"File1"_s), u"old.SCN"_s);
    QCOMPARE(m_scene.Nom_Scene, "old");
    QCOMPARE(m_scene.Chemin, start_directory());
    QCOMPARE(m_labels.paths.last(), home(u"old"_s));

    press_save();

    QFile saved(home(u"old.scn"_s));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray::fromStdString(format_scene_file(m_scene)));
    QFile untouched(home(u"elsewhere/old.SCN"_s));
    QVERIFY(untouched.open(QIODevice::ReadOnly));
    QCOMPARE(untouched.readAll(), QByteArray(" 0 \r\n"));
    // The directory shown still holds its one file, so the save left nothing beside it, not even
    // under another name.
    QCOMPARE(QDir(home(u"elsewhere"_s)).entryList(QDir::Files), QStringList{u"old.SCN"_s});

    // The bar stands at 10 of 100 after a save that worked; after one that failed it stays at 0.
    QCOMPARE(control<QProgressBar>(u"ProgressBar1"_s)->value(), 10);
    QCOMPARE(m_labels.paths.last(), home(u"old"_s));
    QCOMPARE(m_scene.Chemin, start_directory());
    QVERIFY(m_dialog != nullptr);
    QVERIFY(!m_dialog->isVisible());
}

void SauverTests::progress_bar_reads_zero_at_each_activation() {
    QWidget main_window;
    main_window.resize(100, 100);
    open_dialog();
    press_save();
    auto* progress = control<QProgressBar>(u"ProgressBar1"_s);
    QCOMPARE(progress->value(), 10);

    // Showing another window and then the dialog again makes the window system activate the dialog
    // anew, which must reset the bar.
    open_window(&main_window);
    open_window(m_dialog);
    QCOMPARE(progress->value(), 0);

    // The handler is also called directly, from a bar set back to 10, so the reset is tested apart
    // from the window system's events.
    progress->setValue(10);
    m_dialog->handle_activation();
    QCOMPARE(progress->value(), 0);
}

void SauverTests::saved_file_is_listed_when_the_dialog_comes_back() {
    QWidget main_window;
    main_window.resize(100, 100);
    open_dialog();
    auto* field = control<QLineEdit>(u"Text1"_s);
    field->clear();
    QTest::keyClicks(field, u"vague"_s);
    press_save();
    QVERIFY(QFile::exists(home(u"vague.scn"_s)));

    // Coming back sets the directory list to the directory it shows, which runs nothing: the
    // list has followed the disk on its own.
    open_window(&main_window);
    open_window(m_dialog);
    auto* files = control<SceneFileList>(u"File1"_s);
    QTRY_COMPARE(list_items(files), QStringList{u"vague.scn"_s});
}

void SauverTests::failed_save_shows_the_error_and_changes_nothing() {
    // Tests may run as root, whom no permission stops: a missing directory cannot be written.
    m_scene.Chemin = home(u"missing"_s).toStdString();
    open_dialog();
    // The list falls back to the nearest directory that exists, while Chemin still names the
    // missing one, so the save below goes there and fails.
    QCOMPARE(control<DirectoryList>(u"Dir1"_s)->path(), home());
    const QStringList labels_before = m_labels.paths;
    const QStringList home_before = QDir(home()).entryList(QDir::AllEntries | QDir::Hidden);
    // The same save is run directly to get the expected text. The listing of the home directory
    // was taken before it, so the comparison below covers both attempts.
    const FileResult expected = Sauver_Scene(m_scene);
    QVERIFY(!expected.ok());

    MessageCatcher catcher;
    press_save();

    QCOMPARE(catcher.messages.size(), 1);
    QCOMPARE(catcher.messages.first().text, to_qstring(expected.message()));
    QVERIFY(catcher.messages.first().text.contains(home(u"missing"_s)));
    QCOMPARE(catcher.messages.first().title, program_title());
    QCOMPARE(catcher.messages.first().icon, QMessageBox::NoIcon);
    QVERIFY(!QFileInfo::exists(home(u"missing"_s)));
    QCOMPARE(QDir(home()).entryList(QDir::AllEntries | QDir::Hidden), home_before);
    QCOMPARE(control<QProgressBar>(u"ProgressBar1"_s)->value(), 0);
    QCOMPARE(m_labels.paths, labels_before);
    // The dialog stays open after a failure, unlike after a save that worked, so the user can try
    // again or cancel.
    QVERIFY(m_dialog->isVisible());
}

void SauverTests::save_whose_directory_cannot_be_flushed_warns_and_goes_on() {
    open_dialog();
    MessageCatcher catcher;
    {
        // The failure lasts as long as this object, so the block confines it to the one save.
        const DirectoryFlushFailure failure;
        press_save();
    }
    const QString path = to_qstring(scene_file_path(m_scene));
    QCOMPARE(catcher.messages.size(), 1);
    QCOMPARE(catcher.messages.first().text,
             u"\""_s + path +
                 u"\" is written, but its directory could not be flushed (Input/output error), "
                 "so the change may not survive a crash."_s);
    QVERIFY(QFile::exists(path));
    // A failed flush is a warning and no refusal: the file exists, the bar reads 10 and the dialog
    // hides, as after a plain save.
    QCOMPARE(control<QProgressBar>(u"ProgressBar1"_s)->value(), 10);
    QVERIFY(!m_dialog->isVisible());
}

void SauverTests::save_beyond_the_file_size_limit_says_so_and_keeps_the_old_file() {
    // Under ulimit -f, with SIGXFSZ left as a shell leaves it: the write beyond the limit must
    // fail and say so, not end the program with the file cut short.
    m_scene.Nombre_Images = Image_Max;
    open_dialog();
    const QString path = to_qstring(scene_file_path(m_scene));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the old scene");
    old.close();
    // A second name: the file is rewritten in place, its old bytes put back from a copy.
    QCOMPARE(::link(qPrintable(path), qPrintable(path + u".second"_s)), 0);
    // Taken once the old file and its second name exist, so the comparison at the end shows just
    // what the save itself added or removed.
    const QStringList home_before = QDir(home()).entryList(QDir::AllEntries | QDir::Hidden);
    MessageCatcher catcher;
    {
        // std::signal returns the handler it replaces. It is put back after the save together with
        // the limit, since both hold for the whole process and would reach the tests that follow.
        const auto handler = std::signal(SIGXFSZ, SIG_DFL);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // A scene of Image_Max images takes more than 4096 bytes, so the write runs into the
        // limit. The soft limit alone is lowered, because a process without privileges could not
        // raise a lowered hard limit again.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        press_save();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
    }
    QCOMPARE(catcher.messages.size(), 1);
    QVERIFY2(catcher.messages.first().text.contains(u"File too large"_s) &&
                 catcher.messages.first().text.contains(u"ulimit -f"_s),
             qPrintable(catcher.messages.first().text));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the old scene"));
    // Hidden files are compared too, so the copy from which the old bytes were put back must be
    // gone.
    QCOMPARE(QDir(home()).entryList(QDir::AllEntries | QDir::Hidden), home_before);
}

void SauverTests::save_names_the_copy_a_killed_save_left_and_keeps_it() {
    // A copy of a file a save was rewriting in place when it was killed: this machine's, of a
    // process that no longer runs.
    const pid_t ended = fork();
    if (ended == 0) {
        _exit(0);
    }
    QCOMPARE(waitpid(ended, nullptr, 0), ended);
    // The name is built from the host label and the process number: label pc and process 4242
    // would give .motifs-pc-4242-1.old.
    const QString copy = home(u".motifs-"_s + QString::fromStdString(host_label()) + u"-"_s +
                              QString::number(ended) + u"-1.old"_s);
    QFile planted(copy);
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.write("the old bytes");
    planted.close();
    open_dialog();
    MessageCatcher catcher;
    press_save();
    QCOMPARE(catcher.messages.size(), 1);
    // The message must give the copy's full path in quotes, so that the user can find the hidden
    // file. The save itself goes through, and the copy is left where it was.
    QVERIFY2(catcher.messages.first().text.contains(u"\""_s + copy + u"\""_s),
             qPrintable(catcher.messages.first().text));
    QVERIFY(QFile::exists(to_qstring(scene_file_path(m_scene))));
    QVERIFY(QFile::exists(copy));
}

void SauverTests::close_box_discards_the_dialog_and_touches_nothing() {
    open_dialog();
    const Scene before = m_scene;
    const QStringList labels_before = m_labels.paths;
    // Unlike "Cancel", which hides the dialog for later use, the close box deletes it. The
    // deletion comes through the event loop, after close() has returned, hence the wait.
    QVERIFY(m_dialog->close());
    QTRY_VERIFY(m_dialog.isNull());
    QVERIFY(m_scene == before);
    QCOMPARE(m_labels.paths, labels_before);
    QVERIFY(!QFile::exists(home(u"Sans_Nom.SCN.scn"_s)));
}

} // namespace motifs

MOTIFS_WINDOW_TEST_MAIN(motifs::SauverTests)

#include "sauver_tests.moc"
