// "Export…" in the real window: each format written as motifs-export writes it, with the
// window's playback interval, whole or not at all.

#include <memory>

#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "files/scene_file.h"
#include "mainform_fixture.h"
#include "test_main.h"
#include "windows/export_dialog.h"
#include "windows/path_text.h"

namespace motifs::testing {

namespace {

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class ExportDialogTests final : public QObject {
    Q_OBJECT

private slots:
    // A three-image scene saved as walk.scn in a folder of its own, the window on it.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
        m_f->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_f->window));
        m_f->fill_every_image();
        m_f->scene.Nombre_Images = 3;
        m_f->scene.Chemin = to_scene_path(m_dir->path());
        m_f->scene.Nom_Scene = "walk";
        QVERIFY(Sauver_Scene(m_f->scene).ok());
    }
    void cleanup() {
        m_f.reset();
        m_dir.reset();
    }

    void each_format_as_motifs_export_writes_it_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("interval");
        QTest::newRow("C header") << 0 << u"c"_s << u"h"_s << true;
        QTest::newRow("hex") << 1 << u"hex"_s << u"hex"_s << false;
        QTest::newRow("JSON") << 2 << u"json"_s << u"json"_s << true;
        QTest::newRow("PNG sheet") << 3 << u"png"_s << u"png"_s << false;
        QTest::newRow("GIF") << 4 << u"gif"_s << u"gif"_s << true;
    }
    void each_format_as_motifs_export_writes_it() {
        QFETCH(int, index);
        QFETCH(QString, format);
        QFETCH(QString, extension);
        QFETCH(bool, interval);
        // The Speed bar never moved: the interval is the timer's, 1000 ms at start.
        export_as(index, u"out"_s);
        QStringList options{u"-f"_s, format};
        if (interval) {
            options << u"--interval"_s << u"1000"_s;
        }
        QCOMPARE(read(m_dir->filePath(u"out."_s + extension)), motifs_export(options, extension));
    }

    void the_interval_is_the_speed_bars_once_moved() {
        m_f->find<QScrollBar>(u"Speed"_s)->setValue(300);
        export_as(2, u"moved"_s);
        QCOMPARE(read(m_dir->filePath(u"moved.json"_s)),
                 motifs_export({u"-f"_s, u"json"_s, u"--interval"_s, u"300"_s}, u"json"_s));
    }

    void the_dialog_offers_the_formats_beside_the_scene() {
        QTest::keyClick(m_f->led(1, 0), Qt::Key_E, Qt::ControlModifier);
        QFileDialog* dialog = open_dialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{u"C header (*.h)"_s, u"Hex (*.hex)"_s, u"JSON (*.json)"_s,
                              u"PNG sheet (*.png)"_s, u"GIF (*.gif)"_s}));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(m_dir->path()).canonicalPath());
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), u"walk.h"_s);
        // Another file type changes the extension of the name with it.
        dialog->selectNameFilter(export_file_type(4));
        emit dialog->filterSelected(export_file_type(4));
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), u"walk.gif"_s);
        dialog->reject();
    }

    // The desktop's own file dialog tells of another file type only by filterSelected, and
    // leaves the name alone: the name's extension follows the type all the same, when it is
    // one of the formats'. Qt's own dialog, as in the test above, changes the name itself.
    void a_type_chosen_in_the_desktops_dialog_changes_the_extension() {
        QTest::keyClick(m_f->led(1, 0), Qt::Key_E, Qt::ControlModifier);
        QFileDialog* dialog = open_dialog();
        QVERIFY(dialog != nullptr);
        const auto chosen = [dialog] {
            return QFileInfo(dialog->selectedFiles().value(0)).fileName();
        };
        QCOMPARE(chosen(), u"walk.h"_s);
        emit dialog->filterSelected(export_file_type(3));
        QCOMPARE(chosen(), u"walk.png"_s);
        dialog->selectFile(m_dir->filePath(u"walk.JSON"_s));
        emit dialog->filterSelected(export_file_type(1));
        QCOMPARE(chosen(), u"walk.hex"_s);
        // A name that ends in no format's extension is the user's: it stays.
        dialog->selectFile(m_dir->filePath(u"walk.v2"_s));
        emit dialog->filterSelected(export_file_type(4));
        QCOMPARE(chosen(), u"walk.v2"_s);
        dialog->reject();
    }

    // A cell neither 0 nor 1 is refused by the text formats, as motifs-export refuses it; the
    // file already there stays as it was.
    void a_refused_scene_leaves_the_file_and_says_why() {
        m_f->scene.cell(2, 2, 1) = 5;
        QFile existing(m_dir->filePath(u"out.h"_s));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("before");
        existing.close();
        // The dialog asks first whether to replace the file: yes.
        const QStringList boxes = collect_message_boxes(
            [&] { export_as(0, u"out"_s); },
            [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                (yes != nullptr ? yes : box->button(QMessageBox::Ok))->click();
            });
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[1].startsWith(u"image 1, row 2, column 2: the cell holds 5"_s),
                 qPrintable(boxes[1]));
        QCOMPARE(read(m_dir->filePath(u"out.h"_s)), QByteArray("before"));
    }

private:
    QFileDialog* open_dialog() const {
        QFileDialog* dialog = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                dialog = m_f->window.findChild<QFileDialog*>(u"Export"_s);
                return dialog != nullptr && dialog->isVisible();
            },
            5000);
        return shown ? dialog : nullptr;
    }

    // Ctrl+E, the file type of `index`, the name typed without its extension, Save.
    void export_as(int index, const QString& name) const {
        m_f->led(1, 0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_f->led(1, 0), Qt::Key_E, Qt::ControlModifier);
        QFileDialog* dialog = open_dialog();
        QVERIFY(dialog != nullptr);
        dialog->selectNameFilter(export_file_type(index));
        emit dialog->filterSelected(export_file_type(index));
        dialog->selectFile(m_dir->filePath(name));
        static_cast<QDialog*>(dialog)->accept(); // "Save", as QFileDialog keeps it protected
        QTRY_VERIFY(m_f->window.findChild<QFileDialog*>(u"Export"_s) == nullptr);
    }

    // What motifs-export writes for the scene file with the options.
    QByteArray motifs_export(QStringList options, const QString& extension) const {
        const QString output = m_dir->filePath(u"reference."_s + extension);
        options << u"-o"_s << output << m_dir->filePath(u"walk.scn"_s);
        QProcess program;
        program.start(QStringLiteral(MOTIFS_EXPORT_PROGRAM), options);
        if (!program.waitForFinished(30000) || program.exitCode() != 0) {
            return "motifs-export failed: " + program.readAllStandardError();
        }
        return read(output);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::ExportDialogTests)

#include "export_dialog_tests.moc"
