/*
 * Checks the controls for finding a scene file: the directory list and the file list on their own,
 * then joined in a chooser with a drive list and a name field. Each test gets a fresh directory
 * tree, four of whose directories serve as drives beside the machine's root. The tests choose
 * drives, open directories by double click or set them from code, and watch the signals, lists and
 * message boxes that follow. The lists are filled after the call that changes the directory has
 * returned, so they are read through helpers that wait.
 */
#include "windows/scene_chooser.h"

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "dialog_test_support.h"
#include "test_main.h"
#include "windows/directory_list.h"
#include "windows/drives.h"
#include "windows/program_title.h"
#include "windows/scene_file_list.h"

namespace motifs {

using namespace testing;
using namespace Qt::Literals::StringLiterals;

// Qt Test runs init and cleanup around each test and each table row, so a test may add, remove and
// choose files without touching the next one.
class SceneChooserTests final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void finds_the_drive_of_a_directory_data();
    void finds_the_drive_of_a_directory();

    void lists_scene_files_in_any_letter_case();
    void reports_a_chosen_file_by_click_and_by_arrow_key();
    void file_list_follows_the_disk_and_keeps_the_choice();
    void directory_list_shows_the_chain_and_the_subdirectories();
    void directory_list_reports_only_a_change();
    void directory_list_falls_back_to_the_nearest_existing_parent();
    void double_click_opens_a_directory_and_lists_its_files();
    void setting_the_same_directory_keeps_the_file_selection();
    void setting_the_name_always_runs_its_change_handling();

    void starts_on_the_drive_of_its_directory();
    void each_drive_keeps_its_current_directory();
    void unready_drive_brings_the_lists_back_data();
    void unready_drive_brings_the_lists_back();
    void unready_drive_whose_fallback_fails_too_shows_one_message();

private:
    QString path(const QString& relative) const { return m_root->filePath(relative); }
    void make_chooser(const QString& directory);

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<Drives> m_drives;
    std::unique_ptr<QWidget> m_host;
    // Not owned here: the chooser is a child of m_host and is deleted with it.
    SceneChooser* m_chooser = nullptr;
};

// Drives c, d, e and f (e and f cannot be read) under the machine's root:
//   c/scenes: vague.SCN, a.b.SCN, .SCN, upper.scn, Mixed.ScN, notes.txt, dir.SCN/
//   c/scenes/more: deep.scn;  c/other;  d/work
void SceneChooserTests::init() {
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    for (const QString& directory :
         {u"c/scenes/more"_s, u"c/scenes/dir.SCN"_s, u"c/other"_s, u"d/work"_s, u"e"_s, u"f"_s}) {
        make_directory(path(directory));
    }
    for (const QString& file : {u"vague.SCN"_s, u"a.b.SCN"_s, u".SCN"_s, u"upper.scn"_s,
                                u"Mixed.ScN"_s, u"notes.txt"_s}) {
        write_file(path(u"c/scenes/"_s + file), " 1 \r\n");
    }
    write_file(path(u"c/scenes/more/deep.scn"_s), " 1 \r\n");
    // The first list holds the drives' roots, the second those that count as unreadable. The
    // directories e and f do exist, so a refusal comes from the second list and not from a missing
    // directory.
    m_drives = std::make_unique<Drives>(
        make_drives({u"/"_s, path(u"c"_s), path(u"d"_s), path(u"e"_s), path(u"f"_s)},
                    {path(u"e"_s), path(u"f"_s)}));
    m_host = std::make_unique<QWidget>();
    m_host->resize(400, 300);
}

void SceneChooserTests::cleanup() {
    // Taken apart in the reverse order of init. The chooser was handed *m_drives, so it goes
    // first, with its host, and the directory tree goes last, when no list shows it any more.
    m_chooser = nullptr;
    m_host.reset();
    m_drives.reset();
    m_root.reset();
}

// Builds the chooser on a given directory and opens its window. The four controls get places that
// do not overlap, since the tests click on them: the lists start at y 30, below the drive list and
// the name field, which are 21 high.
void SceneChooserTests::make_chooser(const QString& directory) {
    m_chooser = new SceneChooser(m_host.get(), *m_drives, directory);
    m_chooser->drive_list()->setGeometry(0, 0, 200, 21);
    m_chooser->directory_list()->setGeometry(0, 30, 200, 260);
    m_chooser->file_list()->setGeometry(210, 30, 180, 260);
    m_chooser->name_field()->setGeometry(210, 0, 180, 21);
    open_window(m_host.get());
}

void SceneChooserTests::finds_the_drive_of_a_directory_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("root");
    QTest::newRow("under the machine's root") << "/home/user"
                                              << "/";
    QTest::newRow("the root itself") << "/"
                                     << "/";
    // "/", "/media" and "/media/usb" all contain this directory; the most specific of them is its
    // drive.
    QTest::newRow("the longest root wins") << "/media/usb/scenes"
                                           << "/media/usb";
    QTest::newRow("a drive's own root") << "/media/usb"
                                        << "/media/usb";
    // "/media/usb2" begins with the letters of "/media/usb" but does not lie under it, so whole
    // path parts must match and the answer is "/media".
    QTest::newRow("a name that only begins alike") << "/media/usb2"
                                                   << "/media";
    // The path is brought to /media/usb/x before its drive is looked for.
    QTest::newRow("unclean path") << "/media/usb/../usb/x/"
                                  << "/media/usb";
}

void SceneChooserTests::finds_the_drive_of_a_directory() {
    QFETCH(QString, directory);
    QFETCH(QString, root);
    // The roots are in no order of length, with "/media/usb" before "/media", so taking the first
    // or the last match would fail in some row.
    const QStringList roots{u"/"_s, u"/media/usb"_s, u"/media"_s};
    QCOMPARE(Drives::root_of(directory, roots), root);
    // With no root above the directory the answer is an empty string.
    QCOMPARE(Drives::root_of(directory, {u"/elsewhere"_s}), QString());
}

void SceneChooserTests::lists_scene_files_in_any_letter_case() {
    SceneFileList list;
    list.set_directory(path(u"c/scenes"_s));
    // The order ignores letter case, so Mixed.ScN stands between a.b.SCN and upper.scn. A file
    // named .SCN alone counts as a scene file, while notes.txt and the directory dir.SCN are left
    // out.
    QCOMPARE(list_items(&list), (QStringList{u".SCN"_s, u"a.b.SCN"_s, u"Mixed.ScN"_s,
                                             u"upper.scn"_s, u"vague.SCN"_s}));
    QVERIFY(list.selectedItems().isEmpty());

    list.set_directory(path(u"c/other"_s));
    QCOMPARE(list_items(&list), QStringList());
}

void SceneChooserTests::reports_a_chosen_file_by_click_and_by_arrow_key() {
    make_chooser(path(u"c/scenes"_s));
    SceneFileList* files = m_chooser->file_list();
    QSignalSpy chosen(files, &SceneFileList::file_chosen);

    // Taking the focus makes an item current without choosing it.
    files->setFocus();
    // The window system grants the focus later, so the test waits for it before it looks for a
    // wrong report.
    QVERIFY(QTest::qWaitFor([files] { return files->hasFocus(); }));
    QCOMPARE(chosen.count(), 0);

    click_item(files, u"upper.scn"_s);
    // Down moves from upper.scn to the next entry, vague.SCN, which counts as a choice just as a
    // click does.
    QTest::keyClick(files, Qt::Key_Down);
    click_item(files, u"vague.SCN"_s); // already selected: no change, no report
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(0).at(0).toString(), u"upper.scn"_s);
    QCOMPARE(chosen.at(1).at(0).toString(), u"vague.SCN"_s);
}

void SceneChooserTests::file_list_follows_the_disk_and_keeps_the_choice() {
    make_chooser(path(u"c/scenes"_s));
    SceneFileList* files = m_chooser->file_list();
    click_item(files, u"upper.scn"_s);
    // The spy is set up after the click, so the count of 0 below means that the refresh itself
    // reports nothing.
    QSignalSpy chosen(files, &SceneFileList::file_chosen);

    write_file(path(u"c/scenes/new.scn"_s), " 1 \r\n");
    QVERIFY(QFile::remove(path(u"c/scenes/a.b.SCN"_s)));
    // One file is added and one removed behind the list's back. The change arrives through the
    // event loop, so the comparison is repeated until it holds or time runs out.
    QTRY_COMPARE(list_items(files), (QStringList{u".SCN"_s, u"Mixed.ScN"_s, u"new.scn"_s,
                                                 u"upper.scn"_s, u"vague.SCN"_s}));
    QCOMPARE(files->selectedItems().size(), 1);
    QCOMPARE(files->selectedItems().first()->text(), u"upper.scn"_s);
    QCOMPARE(chosen.count(), 0);

    // Only the directory shown is followed.
    m_chooser->set_directory(path(u"c/other"_s));
    write_file(path(u"c/scenes/later.scn"_s), " 1 \r\n");
    write_file(path(u"c/other/here.scn"_s), " 1 \r\n");
    QTRY_COMPARE(list_items(files), QStringList{u"here.scn"_s});
}

void SceneChooserTests::directory_list_shows_the_chain_and_the_subdirectories() {
    DirectoryList list;
    list.set_path(path(u"c/scenes"_s));
    // The subdirectories are read after set_path has returned, so the children can be counted only
    // after this wait.
    QVERIFY(wait_for_listing(&list));
    const QTreeWidgetItem* shown = list.currentItem();
    QVERIFY(shown != nullptr);
    QCOMPARE(shown->text(0), u"scenes"_s);
    QCOMPARE(shown->parent()->text(0), u"c"_s);
    QStringList children;
    for (int index = 0; index < shown->childCount(); ++index) {
        children.append(shown->child(index)->text(0));
    }
    // dir.SCN appears here although its name ends like a scene file's, and the plain files of the
    // directory do not.
    QCOMPARE(children, (QStringList{u"dir.SCN"_s, u"more"_s}));

    const QTreeWidgetItem* top = shown;
    // Climbs from the directory shown to the top item, to check that the chain reaches the root of
    // the file system.
    while (top->parent() != nullptr) {
        top = top->parent();
    }
    QCOMPARE(top->text(0), QDir::toNativeSeparators(QDir::rootPath()));
}

void SceneChooserTests::directory_list_reports_only_a_change() {
    DirectoryList list;
    QSignalSpy changed(&list, &DirectoryList::path_changed);
    list.set_path(path(u"c/scenes"_s));
    // The trailing slash here and the ".." in the next call spell the directory already shown, so
    // paths are compared once cleaned and the count stays at 1.
    list.set_path(path(u"c/scenes/"_s));
    list.set_path(path(u"c/other/../scenes"_s));
    QCOMPARE(changed.count(), 1);
    list.set_path(path(u"c"_s));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toString(), path(u"c"_s));
    QCOMPARE(list.path(), path(u"c"_s));
}

void SceneChooserTests::directory_list_falls_back_to_the_nearest_existing_parent() {
    DirectoryList list;
    // Neither gone nor deeper exists, so the list climbs two levels to c.
    list.set_path(path(u"c/gone/deeper"_s));
    QCOMPARE(list.path(), path(u"c"_s));
    // The path of a file leads to the directory that holds it.
    list.set_path(path(u"c/scenes/vague.SCN"_s));
    QCOMPARE(list.path(), path(u"c/scenes"_s));
}

void SceneChooserTests::double_click_opens_a_directory_and_lists_its_files() {
    make_chooser(path(u"c/scenes"_s));
    double_click_item(m_chooser->directory_list(), u"more"_s);
    QCOMPARE(m_chooser->directory(), path(u"c/scenes/more"_s));
    QCOMPARE(list_items(m_chooser->file_list()), QStringList{u"deep.scn"_s});

    // Back up the chain.
    double_click_item(m_chooser->directory_list(), u"c"_s);
    QCOMPARE(m_chooser->directory(), path(u"c"_s));
    // c holds only directories, so the list is empty; scene files further down are not listed.
    QCOMPARE(list_items(m_chooser->file_list()), QStringList());
}

void SceneChooserTests::setting_the_same_directory_keeps_the_file_selection() {
    make_chooser(path(u"c/scenes"_s));
    click_item(m_chooser->file_list(), u"vague.SCN"_s);
    // Setting the directory already shown must not refill the file list, since that would lose the
    // selection.
    m_chooser->set_directory(path(u"c/scenes"_s));
    QCOMPARE(m_chooser->file_list()->selectedItems().size(), 1);

    // Another directory empties the list before the setting returns, then lists its files.
    m_chooser->set_directory(path(u"c/scenes/more"_s));
    // The count is read directly because list_items would wait for the new files. Emptying the
    // list at once means that no file of the old directory can be chosen under the new one.
    QCOMPARE(m_chooser->file_list()->count(), 0);
    QCOMPARE(list_items(m_chooser->file_list()), QStringList{u"deep.scn"_s});
    QVERIFY(m_chooser->file_list()->selectedItems().isEmpty());
}

void SceneChooserTests::setting_the_name_always_runs_its_change_handling() {
    make_chooser(path(u"c"_s));
    QSignalSpy changed(m_chooser, &SceneChooser::name_changed);
    m_chooser->set_name(u"vague"_s);
    // QLineEdit sends no change signal when its text is set to what it already holds, so the
    // chooser has to report the second setting itself. Two settings give 2, and the two keystrokes
    // below bring the count to 4.
    m_chooser->set_name(u"vague"_s);
    QCOMPARE(changed.count(), 2);
    QTest::keyClicks(m_chooser->name_field(), u"xy"_s);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(m_chooser->name(), u"vaguexy"_s);
}

void SceneChooserTests::starts_on_the_drive_of_its_directory() {
    make_chooser(path(u"d/work"_s));
    // Each entry of the drive list carries its drive's root as data. Both "/" and d contain
    // d/work, and the longer root is chosen.
    QCOMPARE(m_chooser->drive_list()->currentData().toString(), path(u"d"_s));
    // The root and c, d, e and f: drives that cannot be read are listed too, and are refused when
    // chosen.
    QCOMPARE(m_chooser->drive_list()->count(), 5);
    QCOMPARE(m_chooser->directory(), path(u"d/work"_s));
    // The directory the chooser starts on is recorded as its drive's current one, without a drive
    // having been chosen.
    QCOMPARE(m_drives->current_directory(path(u"d"_s)), path(u"d/work"_s));
}

void SceneChooserTests::each_drive_keeps_its_current_directory() {
    make_chooser(path(u"c/scenes"_s));
    // Stays in place for the whole test, so the check at the end shows that no change between
    // readable drives raised a message.
    MessageCatcher catcher;
    QComboBox* drives = m_chooser->drive_list();

    choose_drive(drives, path(u"d"_s));
    QCOMPARE(m_chooser->directory(), path(u"d"_s)); // at first its root
    double_click_item(m_chooser->directory_list(), u"work"_s);

    choose_drive(drives, path(u"c"_s));
    // c returns to the directory it showed before d was chosen, not to its root; d does the same
    // with work further down.
    QCOMPARE(m_chooser->directory(), path(u"c/scenes"_s));
    QCOMPARE(list_items(m_chooser->file_list()).size(), 5);

    choose_drive(drives, path(u"d"_s));
    QCOMPARE(m_chooser->directory(), path(u"d/work"_s));

    // A directory reached from code counts as shown on its drive too.
    m_chooser->set_directory(path(u"c/other"_s));
    QCOMPARE(m_drives->current_directory(path(u"c"_s)), path(u"c/other"_s));
    QCOMPARE(catcher.messages.size(), 0);
}

void SceneChooserTests::unready_drive_brings_the_lists_back_data() {
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("drive_after");
    // The drive list may show another drive than the directory's, after the directory was set
    // from code; the way back is to the drive of the directory shown.
    QTest::newRow("back to the drive chosen before") << "c"
                                                     << "c/scenes/more"
                                                     << "c";
    // The drive chosen last is d, but the directory shown lies on c. After e is refused the drive
    // list must therefore go to c and not back to d.
    QTest::newRow("back to the drive of the directory shown") << "d"
                                                              << "c/scenes/more"
                                                              << "c";
}

void SceneChooserTests::unready_drive_brings_the_lists_back() {
    QFETCH(QString, listed);
    QFETCH(QString, shown);
    QFETCH(QString, drive_after);
    make_chooser(path(u"c/scenes"_s));
    QComboBox* drives = m_chooser->drive_list();
    choose_drive(drives, path(listed));
    m_chooser->set_directory(path(shown));
    // Read before the refusal and after the listing has arrived, so that the last check compares
    // full lists.
    const QStringList files_before = list_items(m_chooser->file_list());

    // The drive list is already back when the message shows.
    QString drive_at_message;
    // The function runs while the message is showing, so it catches the drive list's state at that
    // moment and not after the message is dismissed.
    MessageCatcher catcher([&] { drive_at_message = drives->currentData().toString(); });
    choose_drive(drives, path(u"e"_s));

    QCOMPARE(catcher.messages.size(), 1);
    const Message& message = catcher.messages.first();
    QCOMPARE(message.text, u" Le lecteur n'est pas prêt ! "_s);
    QCOMPARE(message.title, program_title());
    QCOMPARE(message.icon, QMessageBox::NoIcon);
    QCOMPARE(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(message.modality, Qt::ApplicationModal);
    QCOMPARE(drive_at_message, path(drive_after));

    QCOMPARE(drives->currentData().toString(), path(drive_after));
    QCOMPARE(m_chooser->directory(), path(shown));
    QCOMPARE(list_items(m_chooser->file_list()), files_before);
}

void SceneChooserTests::unready_drive_whose_fallback_fails_too_shows_one_message() {
    // The directory shown lies on a drive that has become unreadable meanwhile.
    make_chooser(path(u"c/scenes"_s));
    // Setting a directory from code is not refused on an unreadable drive, which puts the chooser
    // on f without a message.
    m_chooser->set_directory(path(u"f"_s));
    MessageCatcher catcher;
    choose_drive(m_chooser->drive_list(), path(u"e"_s));

    // Two drives fail here, e when it is chosen and f on the way back, but the user is told once.
    // The chooser still settles on f, so the drive list and the directory agree.
    QCOMPARE(catcher.messages.size(), 1);
    QCOMPARE(m_chooser->drive_list()->currentData().toString(), path(u"f"_s));
    QCOMPARE(m_chooser->directory(), path(u"f"_s));
}

} // namespace motifs

MOTIFS_WINDOW_TEST_MAIN(motifs::SceneChooserTests)

#include "scene_chooser_tests.moc"
