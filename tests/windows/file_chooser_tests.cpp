// The file dialog of "Export…" and "Import…": what it lists, what Save and Open do with the name
// typed, the keyboard, and that the list follows the disk.

#include <memory>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "mainform_fixture.h"
#include "test_main.h"
#include "windows/directory_list.h"
#include "windows/file_chooser.h"

namespace motifs::testing {

namespace {

const QStringList Types = {u"C header (*.h)"_s, u"Pictures (*.gif *.png)"_s};

void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QStringList shown_files(FileChooser* chooser) {
    auto* list = chooser->findChild<QListWidget*>(u"files"_s);
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        names << list->item(row)->text();
    }
    return names;
}

} // namespace

class FileChooserTests final : public QObject {
    Q_OBJECT

private slots:
    // A folder of headers, pictures, a scene file, a subfolder.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (const char* name : {"a.h", "B.H", ".hidden.h", "c.gif", "d.PNG", "e.scn", "f.hex"}) {
            touch(m_dir->filePath(QString::fromLatin1(name)));
        }
        QVERIFY(QDir(m_dir->path()).mkdir(u"sub"_s));
        QVERIFY(QDir(m_dir->path()).mkdir(u"folder.h"_s));
    }
    void cleanup() {
        delete m_chooser;
        m_dir.reset();
    }

    void lists_the_files_of_the_type_chosen() {
        FileChooser* chooser = open(FileChooser::Mode::Open);
        // Sorted without regard to case; a folder named like a header is no file.
        QCOMPARE(shown_files(chooser), (QStringList{u".hidden.h"_s, u"a.h"_s, u"B.H"_s}));
        chooser->choose_type(1);
        QCOMPARE(shown_files(chooser), (QStringList{u"c.gif"_s, u"d.PNG"_s}));
        // The folders beside them, under the folder shown.
        auto* folders = chooser->findChild<DirectoryList*>(u"folders"_s);
        QTRY_VERIFY(!folders->is_listing());
        QTreeWidgetItem* shown = folders->currentItem();
        QStringList below;
        for (int index = 0; index < shown->childCount(); ++index) {
            below << shown->child(index)->text(0);
        }
        QCOMPARE(below, (QStringList{u"folder.h"_s, u"sub"_s}));
    }

    void the_list_follows_the_disk() {
        FileChooser* chooser = open(FileChooser::Mode::Save);
        touch(m_dir->filePath(u"new.h"_s));
        QVERIFY(QFile::remove(m_dir->filePath(u"a.h"_s)));
        QTRY_COMPARE(shown_files(chooser), (QStringList{u".hidden.h"_s, u"B.H"_s, u"new.h"_s}));
    }

    // What Save and Open do with the name: the file chosen (relative to the folder, empty for
    // none), the messages shown, the folder shown after.
    void the_name_typed_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answer"); // to the question whether to replace a file
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("folder");
        QTest::newRow("save, the type's extension added")
            << true << 0 << u"out"_s << QString() << u"out.h"_s << QString() << QString();
        QTest::newRow("save, a picture")
            << true << 1 << u"out"_s << QString() << u"out.gif"_s << QString() << QString();
        QTest::newRow("save, an extension of its own kept")
            << true << 0 << u"notes.txt"_s << QString() << u"notes.txt"_s << QString() << QString();
        QTest::newRow("save, a folder typed is opened")
            << true << 0 << u"sub"_s << QString() << QString() << QString() << u"sub"_s;
        QTest::newRow("save, a path into a folder")
            << true << 0 << u"sub/x.h"_s << QString() << u"sub/x.h"_s << QString() << QString();
        QTest::newRow("save, no such folder")
            << true << 0 << u"nowhere/x.h"_s << QString() << QString()
            << u"There is no such folder"_s << QString();
        QTest::newRow("save over a file, yes")
            << true << 0 << u"a.h"_s << u"yes"_s << u"a.h"_s << u"already exists"_s << QString();
        QTest::newRow("save over a file, no")
            << true << 0 << u"a"_s << u"no"_s << QString() << u"already exists"_s << QString();
        QTest::newRow("save, nothing typed")
            << true << 0 << u"  "_s << QString() << QString() << QString() << QString();
        QTest::newRow("open a file")
            << false << 1 << u"c.gif"_s << QString() << u"c.gif"_s << QString() << QString();
        QTest::newRow("open, no extension added") << false << 1 << u"c"_s << QString() << QString()
                                                  << u"There is no such file"_s << QString();
        QTest::newRow("open, no such file") << false << 1 << u"gone.gif"_s << QString() << QString()
                                            << u"There is no such file"_s << QString();
        QTest::newRow("open, a folder typed is opened")
            << false << 1 << u"folder.h"_s << QString() << QString() << QString() << u"folder.h"_s;
    }
    void the_name_typed() {
        QFETCH(bool, save);
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QString, answer);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        QFETCH(QString, folder);
        FileChooser* chooser = open(save ? FileChooser::Mode::Save : FileChooser::Mode::Open);
        chooser->choose_type(type);
        QSignalSpy spy(chooser, &FileChooser::file_chosen);
        auto* field = chooser->findChild<QLineEdit*>(u"file_name"_s);
        field->clear();
        QTest::keyClicks(field, name);
        const QStringList boxes = collect_message_boxes(
            [&] { QTest::keyClick(field, Qt::Key_Return); },
            [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QAbstractButton* button = box->button(answer == u"yes"_s  ? QMessageBox::Yes
                                                      : answer == u"no"_s ? QMessageBox::No
                                                                          : QMessageBox::Ok);
                QVERIFY(button != nullptr);
                button->click();
            });
        QCOMPARE(boxes.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QVERIFY2(boxes[0].contains(message), qPrintable(boxes[0]));
        }
        if (chosen.isEmpty()) {
            QCOMPARE(spy.size(), 0);
            QVERIFY(chooser->isVisible());
        } else {
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy[0][0].toString(), QDir(m_dir->path()).absoluteFilePath(chosen));
            QVERIFY(!chooser->isVisible());
        }
        const QString expected_folder =
            folder.isEmpty() ? m_dir->path() : QDir(m_dir->path()).absoluteFilePath(folder);
        QCOMPARE(QDir(chooser->directory()).canonicalPath(), QDir(expected_folder).canonicalPath());
        if (!folder.isEmpty()) {
            QVERIFY(field->text().isEmpty());
        }
    }

    // Enter on a folder opens it and presses nothing; Enter on a file chooses it; the name
    // field, the files, the folders and the type follow each other on Tab, each named.
    void the_keyboard_reaches_everything() {
        FileChooser* chooser = open(FileChooser::Mode::Open);
        QSignalSpy spy(chooser, &FileChooser::file_chosen);
        auto* field = chooser->findChild<QLineEdit*>(u"file_name"_s);
        auto* files = chooser->findChild<QListWidget*>(u"files"_s);
        auto* folders = chooser->findChild<DirectoryList*>(u"folders"_s);
        auto* type = chooser->findChild<QComboBox*>(u"file_type"_s);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->accessibleName(), u"File name"_s);
        QCOMPARE(files->accessibleName(), u"Files"_s);
        QCOMPARE(folders->accessibleName(), u"Folders"_s);
        QCOMPARE(type->accessibleName(), u"File type"_s);
        QCOMPARE(field->nextInFocusChain(), files);
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), files);
        QTest::keyClick(files, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), folders);
        QTest::keyClick(folders, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), type);

        folders->setFocus();
        QTRY_VERIFY(!folders->is_listing());
        QTreeWidgetItem* sub = folders->currentItem()->child(1);
        QCOMPARE(sub->text(0), u"sub"_s);
        folders->setCurrentItem(sub);
        QTest::keyClick(folders, Qt::Key_Return);
        QCOMPARE(QFileInfo(chooser->directory()).fileName(), u"sub"_s);
        QCOMPARE(spy.size(), 0);
        QVERIFY(chooser->isVisible());

        chooser->set_directory(m_dir->path());
        QTRY_COMPARE(files->count(), 3);
        files->setFocus();
        // The first arrow chooses the first file, which the focus made current.
        QTest::keyClick(files, Qt::Key_Down);
        QCOMPARE(field->text(), u".hidden.h"_s);
        QTest::keyClick(files, Qt::Key_Down);
        QCOMPARE(field->text(), u"a.h"_s);
        QTest::keyClick(files, Qt::Key_Return);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toString(), QDir(m_dir->path()).absoluteFilePath(u"a.h"_s));
    }

private:
    FileChooser* open(FileChooser::Mode mode) {
        m_chooser = new FileChooser(nullptr, u"Choose"_s, mode, m_dir->path(), Types);
        m_chooser->show();
        // The callers' checks fail on a chooser never shown or never listed.
        static_cast<void>(QTest::qWaitForWindowActive(m_chooser));
        static_cast<void>(QTest::qWaitFor([this] { return !m_chooser->is_listing(); }, 5000));
        return m_chooser;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QPointer<FileChooser> m_chooser;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::FileChooserTests)

#include "file_chooser_tests.moc"
