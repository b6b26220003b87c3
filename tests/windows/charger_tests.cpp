/*
 * Works the Load dialog through its controls and checks what reaches the scene, the main window's
 * labels and the screen. Before each test, init lays out a small home directory and a list of
 * drives; a test may then change m_scene or add files, and calls open_dialog to bring up the
 * dialog on that scene. Typing a name or clicking a file writes to m_scene at once, while m_labels
 * stays empty until a load succeeds. Several tests rely on that difference to tell a load from a
 * cancel, an error or a mere change of directory.
 */
#include "windows/charger.h"

#include <memory>

#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "dialog_test_support.h"
#include "files/scene_file.h"
#include "scene/paths.h"
#include "scene/scene.h"
#include "test_main.h"
#include "windows/colour_button.h"
#include "windows/directory_list.h"
#include "windows/path_text.h"
#include "windows/program_title.h"
#include "windows/scene_file_list.h"

namespace motifs {

using namespace testing;
using namespace Qt::Literals::StringLiterals;

// m_dialog, m_scene and m_labels come from the fixture base. QObject has to stay the first base,
// as moc requires. A slot whose name ends in _data fills the table for the slot of the same name,
// which QTest then runs once for each row.
class ChargerTests final : public QObject, public DialogFixture<Charger> {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void places_every_control_data();
    void places_every_control();
    void looks_as_designed();
    void focus_starts_on_cancel_and_follows_the_tab_order();
    void has_no_default_button();
    void escape_does_what_cancel_does();

    void opens_on_the_start_directory_and_name();
    void loads_the_start_up_scene();
    void clicking_a_file_sets_the_directory_and_name_data();
    void clicking_a_file_sets_the_directory_and_name();
    void arrow_keys_choose_a_file_too();
    void loads_the_chosen_file_and_updates_the_labels();
    void failed_load_shows_the_error_and_changes_nothing_data();
    void failed_load_shows_the_error_and_changes_nothing();
    void cancel_keeps_the_typed_name_and_directory();
    void chemin_that_is_gone_stays_as_it_is();

    void each_activation_takes_the_scene_again();
    void coming_back_from_a_message_is_no_activation();
    void drive_chosen_on_an_inactive_dialog_activates_it_first();
    void close_box_discards_the_dialog_and_touches_nothing();

private:
};

// A scene of `count` images whose last image has one lit cell, as its file holds it.
QByteArray make_scene_file(std::int16_t count) {
    // The lit cell lies in the last image, so a load that stops short or mixes up the images is
    // noticed: with count 3, cell(2, 3, 3) has to come back as 1. Images are numbered from 1, so
    // count has to be at least 1.
    Scene scene;
    scene.Nombre_Images = count;
    scene.cell(2, 3, count) = 1;
    return QByteArray::fromStdString(format_scene_file(scene));
}

// The home directory, where the scene starts: scenes/ with vague.SCN (3 images), a.b.SCN,
// .SCN and bad.SCN (no number); the drive "usb" cannot be read.
void ChargerTests::init() {
    // If this fails, init returns here and QTest does not run the test itself.
    QVERIFY(start());
    // The first list holds the drives on offer, the second those that cannot be read. "usb" is
    // made as a real directory below, so it is this second list, not a missing directory, that
    // makes it fail.
    use_drives({u"/"_s, home(u"usb"_s)}, {home(u"usb"_s)});
    make_directory(home(u"scenes"_s));
    make_directory(home(u"usb"_s));
    write_file(home(u"scenes/vague.SCN"_s), make_scene_file(3));
    write_file(home(u"scenes/a.b.SCN"_s), make_scene_file(1));
    write_file(home(u"scenes/.SCN"_s), make_scene_file(1));
    write_file(home(u"scenes/bad.SCN"_s), "x\r\n");
}

void ChargerTests::cleanup() {
    finish();
}

// Positions are relative to the control's parent. The right edges give a quick check when a row
// changes: the name field (208 + 169), the file list (216 + 161) and "Load" (312 + 65) all end at
// 377.
void ChargerTests::places_every_control_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("drive list") << "Drive1" << QRect(8, 8, 193, 21);
    QTest::newRow("directory list") << "Dir1" << QRect(8, 40, 193, 216);
    QTest::newRow("caption") << "Label1" << QRect(216, 8, 185, 17);
    QTest::newRow("name field") << "Text1" << QRect(208, 40, 169, 21);
    QTest::newRow("file list") << "File1" << QRect(216, 80, 161, 136);
    QTest::newRow("Cancel") << "Command2" << QRect(216, 232, 65, 25);
    QTest::newRow("Load") << "Action" << QRect(312, 232, 65, 25);
}

void ChargerTests::places_every_control() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    open_dialog();
    const QWidget* widget = control<QWidget>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
}

void ChargerTests::looks_as_designed() {
    open_dialog();
    QCOMPARE(m_dialog->windowTitle(), u"Load a file"_s);
    QCOMPARE(m_dialog->size(), QSize(409, 276));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
    // This pixel shows the dialog's own background: the nearest control, the drive list, starts at
    // 8,8.
    QCOMPARE(m_dialog->grab().toImage().pixelColor(2, 2), QColor(0, 255, 0));
    QVERIFY(!m_dialog->windowIcon().isNull());
    QCOMPARE(m_dialog->cursor().shape(), Qt::ArrowCursor);

    const auto* caption = control<QLabel>(u"Label1"_s);
    QCOMPARE(caption->text(), u"Load file (.SCN) :"_s);
    QCOMPARE(caption->font().pointSizeF(), 9.75);
    QVERIFY(caption->font().bold());
    // With no fill of its own, the label lets the dialog's green show behind its text.
    QVERIFY(!caption->autoFillBackground());

    auto* cancel = control<ColourButton>(u"Command2"_s);
    QVERIFY(cancel != nullptr);
    QCOMPARE(cancel->text(), u"Cancel"_s);
    QCOMPARE(cancel->colour(), QColor(255, 128, 0));
    // colour() tells what the button was given; the grabbed pixel tells that it is painted so.
    QCOMPARE(cancel->grab().toImage().pixelColor(6, 6), QColor(255, 128, 0));
    QCOMPARE(control<QPushButton>(u"Action"_s)->text(), u"Load"_s);
    QVERIFY(control<QLineEdit>(u"Text1"_s) != nullptr);
}

void ChargerTests::focus_starts_on_cancel_and_follows_the_tab_order() {
    open_dialog();
    // Six steps give seven names, the starting one included. Ending on "Command2" again shows that
    // the order closes into a ring with no further stop.
    QCOMPARE(walk_tab_order(6), (QStringList{u"Command2"_s, u"Text1"_s, u"File1"_s, u"Drive1"_s,
                                             u"Dir1"_s, u"Action"_s, u"Command2"_s}));
}

void ChargerTests::has_no_default_button() {
    open_dialog();
    QCOMPARE(default_buttons(), QStringList());
    auto* name = control<QLineEdit>(u"Text1"_s);
    // In a QDialog, Return pressed in a line edit goes on to the default button. With none, the
    // dialog has to stay open and no load be reported.
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_labels.paths.isEmpty());
}

// Escape hides the dialog as "Cancel" does, from whichever control has the focus.
void ChargerTests::escape_does_what_cancel_does() {
    press_escape_everywhere([this] { QVERIFY(m_labels.paths.isEmpty()); });
}

void ChargerTests::opens_on_the_start_directory_and_name() {
    open_dialog();
    QCOMPARE(control<DirectoryList>(u"Dir1"_s)->path(), home());
    QCOMPARE(control<QLineEdit>(u"Text1"_s)->text(), u"Sans_Nom.SCN"_s);
    QCOMPARE(m_scene.Chemin, start_directory());
    QCOMPARE(m_scene.Nom_Scene, std::string(Start_Nom_Scene));
    // The Load dialog writes the main window's labels only once it has loaded.
    QVERIFY(m_labels.paths.isEmpty());
}

void ChargerTests::loads_the_start_up_scene() {
    // The start name already ends in ".SCN", and the load adds ".scn" to whatever the name is:
    // "Sans_Nom.SCN" is looked for as "Sans_Nom.SCN.scn".
    write_file(home(u"Sans_Nom.SCN.scn"_s), make_scene_file(2));
    open_dialog();
    QTest::mouseClick(control<QPushButton>(u"Action"_s), Qt::LeftButton);

    QCOMPARE(m_scene.Nombre_Images, 2);
    QCOMPARE(m_scene.cell(2, 3, 2), 1);
    QCOMPARE(m_labels.paths, QStringList{home(u"Sans_Nom.SCN.scn"_s)});
    QCOMPARE(m_labels.counts, QList<std::int16_t>{2});
    // A load hides the dialog but does not delete it; m_dialog would read as null if it did.
    QVERIFY(m_dialog != nullptr);
    QVERIFY(!m_dialog->isVisible());
}

void ChargerTests::clicking_a_file_sets_the_directory_and_name_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("vague.SCN") << "vague.SCN"
                               << "vague";
    // The name is cut at the first dot, not the last: "a.b.SCN" gives "a", not "a.b".
    QTest::newRow("a.b.SCN") << "a.b.SCN"
                             << "a";
    // Nothing stands before the first dot here, so the whole file name is kept rather than an
    // empty one.
    QTest::newRow(".SCN") << ".SCN"
                          << ".SCN";
}

void ChargerTests::clicking_a_file_sets_the_directory_and_name() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    open_dialog();
    double_click_item(control<DirectoryList>(u"Dir1"_s), u"scenes"_s);
    // Moving through the directories alone leaves the scene's directory as it was.
    QCOMPARE(m_scene.Chemin, start_directory());

    // The click stores two things together: the directory on view becomes Chemin and the shortened
    // name becomes Nom_Scene.
    click_item(control<SceneFileList>(u"File1"_s), file);
    QCOMPARE(m_scene.Chemin, home(u"scenes"_s).toStdString());
    QCOMPARE(m_scene.Nom_Scene, name.toStdString());
    QCOMPARE(control<QLineEdit>(u"Text1"_s)->text(), name);
}

void ChargerTests::arrow_keys_choose_a_file_too() {
    m_scene.Chemin = home(u"scenes"_s).toStdString();
    open_dialog();
    auto* files = control<SceneFileList>(u"File1"_s);
    // The listing may arrive after the dialog is up; a key pressed before that would have no item
    // to move to.
    QVERIFY(wait_for_listing(files));
    files->setFocus();
    // The first Down lands on the first entry, ".SCN", and the second on "a.b.SCN". The scene
    // follows the current item, with no click or Return.
    QTest::keyClick(files, Qt::Key_Down);
    QCOMPARE(m_scene.Nom_Scene, ".SCN");
    QTest::keyClick(files, Qt::Key_Down);
    QCOMPARE(files->currentItem()->text(), u"a.b.SCN"_s);
    QCOMPARE(m_scene.Nom_Scene, "a");
}

void ChargerTests::loads_the_chosen_file_and_updates_the_labels() {
    // A number beyond the three images of the file, so that a load which reset or limited it would
    // show in the comparison below.
    m_scene.Image_Courante = 7;
    open_dialog();
    double_click_item(control<DirectoryList>(u"Dir1"_s), u"scenes"_s);
    click_item(control<SceneFileList>(u"File1"_s), u"vague.SCN"_s);
    // What the window system is told while the file is read: the busy pointer.
    Qt::CursorShape while_reading = Qt::ArrowCursor;
    // The timer can fire only when the event loop turns, and the test does not turn it before
    // comparing. The load has to do so inside the click, with the busy pointer already set, or
    // while_reading would still hold the arrow.
    QTimer::singleShot(0, m_dialog,
                       [this, &while_reading] { while_reading = m_dialog->cursor().shape(); });
    QTest::mouseClick(control<QPushButton>(u"Action"_s), Qt::LeftButton);

    QCOMPARE(while_reading, Qt::WaitCursor);
    QCOMPARE(m_scene.Nombre_Images, 3);
    QCOMPARE(m_scene.cell(2, 3, 3), 1);
    QCOMPARE(m_scene.Image_Courante, 7);
    // The file on disk is "vague.SCN", but the label gets the path as the program composes it: the
    // name without its ending, then ".scn".
    QCOMPARE(m_labels.paths, QStringList{home(u"scenes/vague.scn"_s)});
    QCOMPARE(m_labels.counts, QList<std::int16_t>{3});
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->cursor().shape(), Qt::ArrowCursor);
}

void ChargerTests::failed_load_shows_the_error_and_changes_nothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pipe");     // the scene file is a named pipe, which no read may wait on
    QTest::addColumn<QString>("shown"); // how the message shows the name
    // The message names the file that was found, "bad.SCN", although the typed name has no ending.
    // In the next row there is no file to find, so the composed ".scn" name appears.
    QTest::newRow("no number in the file") << u"bad"_s << false << u"/bad.SCN\""_s;
    QTest::newRow("no such file") << u"missing"_s << false << u"/missing.scn\""_s;
    QTest::newRow("a named pipe") << u"pipe"_s << true << u"/pipe.scn\": not a regular file."_s;
    // A line end in the name could make the box say something else: it is quoted.
    QTest::newRow("a line end in the name")
        << u"a\nCannot read \"b\""_s << false << u"/a'$'\\n''Cannot read \"b\".scn': file"_s;
    // Nor may markup in the name draw a heading of its own: the box shows its text as it is.
    QTest::newRow("markup in the name")
        << u"<h1>Scene saved<!--"_s << false << u"/<h1>Scene saved<!--.scn\""_s;
}

// The expected message is not written out here: the same load is run on a copy of the scene, and
// the dialog has to show exactly what that returns. The "shown" column then pins down how the name
// itself appears in it.
void ChargerTests::failed_load_shows_the_error_and_changes_nothing() {
    QFETCH(QString, name);
    QFETCH(bool, pipe);
    QFETCH(QString, shown);
    if (pipe) {
        // Nothing opens this pipe for writing, so a plain blocking open for reading would hang the
        // test instead of giving an error.
        QCOMPARE(
            ::mkfifo(QFile::encodeName(home(u"scenes/"_s + name + u".scn"_s)).constData(), 0600),
            0);
    }
    m_scene.Chemin = home(u"scenes"_s).toStdString();
    // Makes the scene differ from an empty one, so that a load which cleared the images before
    // failing would be noticed.
    m_scene.cell(1, 1, 1) = 1;
    open_dialog();
    auto* field = control<QLineEdit>(u"Text1"_s);
    field->clear();
    if (name.contains(u'\n')) {
        field->setText(name); // no key types a line end into the field
    } else {
        QTest::keyClicks(field, name);
    }
    // Taken after the typing, because typing itself changes the scene's name. A copy made any
    // earlier would differ from m_scene even when the load touched nothing.
    const Scene before = m_scene;
    // A copy of its own, so that trying the load here cannot alter the scene the dialog works on.
    Scene probe = m_scene;
    const FileResult expected = Charger_Scene(probe);
    QVERIFY(!expected.ok());

    // Has to exist before the click, since the message comes up while the click is being handled.
    MessageCatcher catcher;
    QTest::mouseClick(control<QPushButton>(u"Action"_s), Qt::LeftButton);

    QCOMPARE(catcher.messages.size(), 1);
    QCOMPARE(catcher.messages.first().text, to_qstring(expected.message()));
    QVERIFY(catcher.messages.first().text.contains(home(u"scenes"_s)));
    QVERIFY2(catcher.messages.first().text.contains(shown),
             qPrintable(catcher.messages.first().text));
    QVERIFY(!catcher.messages.first().text.contains(u'\n'));
    QCOMPARE(catcher.messages.first().title, program_title());
    QCOMPARE(catcher.messages.first().format, Qt::PlainText);
    QVERIFY(m_scene == before);
    QVERIFY(m_labels.paths.isEmpty());
    QVERIFY(m_labels.counts.isEmpty());
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->cursor().shape(), Qt::ArrowCursor);
    // Checked for every row, though it matters for "missing": trying to load a file that is not
    // there must not create it.
    QVERIFY(!QFile::exists(home(u"scenes/missing.scn"_s)));
}

// "Cancel" hides the dialog but undoes nothing. Going into scenes/ alone would leave Chemin as it
// was; typing the name then stores the name and the directory on view, so the scene's path becomes
// scenes/neu.scn under the home directory.
void ChargerTests::cancel_keeps_the_typed_name_and_directory() {
    open_dialog();
    double_click_item(control<DirectoryList>(u"Dir1"_s), u"scenes"_s);
    auto* field = control<QLineEdit>(u"Text1"_s);
    field->clear();
    QTest::keyClicks(field, u"neu"_s);
    QTest::mouseClick(control<QPushButton>(u"Command2"_s), Qt::LeftButton);

    QVERIFY(m_dialog != nullptr);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_scene.Chemin, home(u"scenes"_s).toStdString());
    QCOMPARE(m_scene.Nom_Scene, "neu");
    QCOMPARE(scene_path(m_scene, ".scn"), home(u"scenes/neu.scn"_s).toStdString());
    QVERIFY(m_labels.paths.isEmpty());
}

// A removed stick: the directory list shows the nearest parent, but Chemin is the user's
// until they choose another directory or name.
void ChargerTests::chemin_that_is_gone_stays_as_it_is() {
    // Neither "stick" nor "stick/scenes" is ever made, so the nearest parent that exists is the
    // home directory.
    const std::string gone = to_scene_path(home(u"stick/scenes"_s));
    m_scene.Chemin = gone;
    m_scene.Nom_Scene = "vague";
    open_dialog();
    QCOMPARE(control<DirectoryList>(u"Dir1"_s)->path(), home());
    QCOMPARE(control<QLineEdit>(u"Text1"_s)->text(), u"vague"_s);
    QTest::mouseClick(control<QPushButton>(u"Command2"_s), Qt::LeftButton);
    QCOMPARE(m_scene.Chemin, gone);
    QCOMPARE(m_scene.Nom_Scene, "vague");

    // Again from the activation's own handling, then the user types: that is a choice of
    // the directory on view.
    m_dialog->handle_activation();
    QCOMPARE(m_scene.Chemin, gone);
    // One key is enough to count as a choice: "vague" becomes "vague2", and Chemin moves from the
    // missing directory to the home directory on view.
    QTest::keyClicks(control<QLineEdit>(u"Text1"_s), u"2"_s);
    QCOMPARE(m_scene.Chemin, to_scene_path(home()));
    QCOMPARE(m_scene.Nom_Scene, "vague2");
}

// The dialog takes the scene when it becomes the active window, so a second window is needed to
// draw the activation away and let it come back.
void ChargerTests::each_activation_takes_the_scene_again() {
    QWidget main_window;
    main_window.resize(100, 100);
    open_window(&main_window);
    open_dialog();
    auto* directories = control<DirectoryList>(u"Dir1"_s);
    auto* field = control<QLineEdit>(u"Text1"_s);

    // The main window changes the scene while the user is there; coming back takes it.
    open_window(&main_window);
    m_scene.Chemin = home(u"scenes"_s).toStdString();
    m_scene.Nom_Scene = "vague";
    open_window(m_dialog);
    QCOMPARE(directories->path(), home(u"scenes"_s));
    QCOMPARE(field->text(), u"vague"_s);

    // Hidden by Cancel and shown again from the main window, the dialog is the same one and
    // activates again.
    QTest::mouseClick(control<QPushButton>(u"Command2"_s), Qt::LeftButton);
    open_window(&main_window);
    m_scene.Chemin = home().toStdString();
    // Remembers which dialog this is. The comparison after the next activation would fail if a new
    // one had taken its place.
    const QPointer<Charger> first = m_dialog;
    open_window(m_dialog);
    QCOMPARE(m_dialog, first);
    QCOMPARE(directories->path(), home());

    // Called directly, the handling does the same.
    m_scene.Nom_Scene = "direct";
    // The dialog is already active, so no window change can bring the new name into the field; it
    // comes from this call alone.
    m_dialog->handle_activation();
    QCOMPARE(field->text(), u"direct"_s);
}

void ChargerTests::coming_back_from_a_message_is_no_activation() {
    QWidget main_window;
    main_window.resize(100, 100);
    open_dialog();
    // No file is chosen, so the list shows scenes/ while Chemin is still the home directory. That
    // gap tells the two cases apart: a real activation takes the list back to the home directory,
    // a return from a message leaves it on scenes/.
    double_click_item(control<DirectoryList>(u"Dir1"_s), u"scenes"_s);

    MessageCatcher catcher;
    choose_drive(control<QComboBox>(u"Drive1"_s), home(u"usb"_s));
    QCOMPARE(catcher.messages.size(), 1);
    open_window(m_dialog);
    QCOMPARE(control<DirectoryList>(u"Dir1"_s)->path(), home(u"scenes"_s));
    // The choice of the unreadable drive is taken back, so the box agrees with the directory list
    // again.
    QCOMPARE(control<QComboBox>(u"Drive1"_s)->currentData().toString(), u"/"_s);

    // Now the activation really goes to another window and returns, so the scene's directory
    // replaces scenes/.
    open_window(&main_window);
    open_window(m_dialog);
    QCOMPARE(control<DirectoryList>(u"Dir1"_s)->path(), home());
}

// Choosing a drive gives the dialog the focus first: its activation takes the scene's directory
// at once, and the chosen drive's directory follows it, rather than the other way round once
// the window system has caught up.
void ChargerTests::drive_chosen_on_an_inactive_dialog_activates_it_first() {
    make_directory(home(u"disk"_s));
    // No second list this time: "disk" can be read, so choosing it brings no message.
    use_drives({u"/"_s, home(u"disk"_s)});
    QWidget main_window;
    main_window.resize(100, 100);
    open_dialog();
    open_window(&main_window);
    // Changed while the dialog is inactive. The name can reach the field only through an
    // activation, and it is looked for right after the drive is chosen, before any waiting.
    m_scene.Nom_Scene = "vague";

    choose_drive(control<QComboBox>(u"Drive1"_s), home(u"disk"_s));
    QCOMPARE(control<QLineEdit>(u"Text1"_s)->text(), u"vague"_s);
    QTRY_VERIFY(m_dialog->isActiveWindow());
    // Leaves time for a late activation from the window system. Were that handled as a second one,
    // the list would go back to the scene's directory and the chosen drive would be lost.
    QTest::qWait(20);
    QCOMPARE(control<DirectoryList>(u"Dir1"_s)->path(), home(u"disk"_s));
    QCOMPARE(control<QComboBox>(u"Drive1"_s)->currentData().toString(), home(u"disk"_s));
}

void ChargerTests::close_box_discards_the_dialog_and_touches_nothing() {
    open_dialog();
    const Scene before = m_scene;
    QVERIFY(m_dialog->close());
    // Unlike "Cancel", closing the window deletes the dialog. The check keeps the event loop
    // running, as the dialog need not be gone yet when close() returns.
    QTRY_VERIFY(m_dialog.isNull());
    QVERIFY(m_scene == before);
    QVERIFY(m_labels.paths.isEmpty());
    QVERIFY(m_labels.counts.isEmpty());
}

} // namespace motifs

MOTIFS_WINDOW_TEST_MAIN(motifs::ChargerTests)

#include "charger_tests.moc"
