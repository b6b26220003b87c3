// Pictures imported as the scene: dropped onto the main window, or chosen with "Import…".

#include "windows/picture_drop.h"

#include <memory>

#include <QAction>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "dialog_test_support.h"
#include "drop_test_support.h"
#include "export/formats.h"
#include "export/gif_writer.h"
#include "export/led_picture.h"
#include "files/scene_file.h"
#include "mainform_fixture.h"
#include "test_main.h"
#include "windows/path_label.h"

namespace motifs::testing {

namespace {

// A scene of `count` images, image i lighting row 1's column i % 6 and row 6's column 0.
Scene patterned(int count) {
    Scene scene;
    scene.Nombre_Images = static_cast<std::int16_t>(count);
    for (int image = 1; image <= count; ++image) {
        scene.cell(First_Grid_Row, image % Grid_Columns, image) = 1;
        scene.cell(Last_Grid_Row, 0, image) = 1;
    }
    return scene;
}

QByteArray picture_of(const Scene& scene, Format format) {
    ExportOptions options;
    options.format = format;
    options.scale = 2;
    std::string bytes;
    if (!format_scene(scene, "p.scn", options, bytes).ok()) {
        return {};
    }
    return QByteArray::fromStdString(bytes);
}

} // namespace

class PictureImportTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        write_file(m_dir->filePath(u"wave.gif"_s), picture_of(patterned(3), Format::Gif));
        write_file(m_dir->filePath(u"WAVE.PNG"_s), picture_of(patterned(1), Format::Png));
        write_file(m_dir->filePath(u"long.gif"_s), picture_of(patterned(100), Format::Gif));
        // A screen of 6 x 6 pixels, then nothing: cut short before its first record.
        write_file(m_dir->filePath(u"bad.gif"_s),
                   QByteArray("GIF89a\x06\x00\x06\x00\x00\x00\x00", 13));
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
    }
    void cleanup() {
        m_f.reset();
        m_dir.reset();
    }

    void takes_one_local_picture_only_data() {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a GIF") << QStringList{u"/home/ada/wave.gif"_s} << true;
        QTest::newRow("a PNG in capitals") << QStringList{u"/home/ada/WAVE.PNG"_s} << true;
        QTest::newRow("a JPEG") << QStringList{u"/home/ada/wave.jpg"_s} << false;
        QTest::newRow("a scene") << QStringList{u"/home/ada/wave.scn"_s} << false;
        QTest::newRow("two pictures")
            << QStringList{u"/home/ada/a.gif"_s, u"/home/ada/b.png"_s} << false;
        QTest::newRow("not on this machine")
            << QStringList{u"https://example.org/wave.gif"_s} << false;
    }

    void takes_one_local_picture_only() {
        QFETCH(QStringList, urls);
        QFETCH(bool, taken);
        const auto data = files_data(urls);
        QCOMPARE(PictureDrop::picture_file_of(data.get()).isEmpty(), !taken);
        if (!urls.first().endsWith(u".scn"_s)) { // a scene is the other drop's to take
            // None of these files is there: one taken says it cannot be read.
            const Scene before = m_f->scene;
            DropOutcome outcome;
            const QStringList messages =
                collect_message_boxes([&] { outcome = drop_onto(m_f->window, *data); });
            QCOMPARE(outcome.entered, taken);
            QCOMPARE(messages.size(), taken ? 1 : 0);
            QVERIFY(m_f->scene == before);
        }
    }

    void dropped_picture_becomes_the_scene_in_one_step() {
        const Scene before = m_f->scene;
        const QString label = m_f->find<PathLabel>(u"Nom_Fichier"_s)->text();
        const DropOutcome outcome =
            drop_onto(m_f->window, *files_data({m_dir->filePath(u"wave.gif"_s)}));
        QVERIFY(outcome.entered && outcome.dropped);

        const Scene expected = patterned(3);
        QCOMPARE(m_f->scene.Nombre_Images, 3);
        QVERIFY(m_f->scene.Motifs == expected.Motifs);
        QCOMPARE(m_f->count_label(), u"3"_s);
        QCOMPARE(m_f->scene.Image_Courante, 1);
        QCOMPARE(m_f->grid(), m_f->image(1));
        // Where the scene's files go stays the scene's.
        QCOMPARE(m_f->scene.Chemin, before.Chemin);
        QCOMPARE(m_f->scene.Nom_Scene, before.Nom_Scene);
        QCOMPARE(m_f->find<PathLabel>(u"Nom_Fichier"_s)->text(), label);

        m_f->window.commands().action(u"undo"_s)->trigger();
        QCOMPARE(m_f->scene.Nombre_Images, before.Nombre_Images);
        QVERIFY(m_f->scene.Motifs == before.Motifs);
        QCOMPARE(m_f->count_label(), u"1"_s);
    }

    void a_scene_file_drop_is_left_to_the_scene_drop() {
        Scene scene;
        scene.Nombre_Images = 2;
        write_file(m_dir->filePath(u"vague.scn"_s),
                   QByteArray::fromStdString(format_scene_file(scene)));
        const DropOutcome outcome =
            drop_onto(m_f->window, *files_data({m_dir->filePath(u"vague.scn"_s)}));
        QVERIFY(outcome.entered && outcome.dropped);
        QCOMPARE(m_f->scene.Nom_Scene, "vague");
        QCOMPARE(m_f->scene.Nombre_Images, 2);
    }

    void a_sheet_any_case_and_a_bad_picture() {
        m_f->window.import_picture_file(m_dir->filePath(u"WAVE.PNG"_s));
        QCOMPARE(m_f->scene.Nombre_Images, 1);
        QVERIFY(m_f->scene.Motifs == patterned(1).Motifs);

        const Scene before = m_f->scene;
        const QStringList messages = collect_message_boxes(
            [&] { m_f->window.import_picture_file(m_dir->filePath(u"bad.gif"_s)); });
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(m_dir->filePath(u"bad.gif"_s)) &&
                     messages.first().contains(u"the GIF is cut short at byte"_s),
                 qPrintable(messages.first()));
        QVERIFY(m_f->scene == before);
    }

    void more_than_a_hundred_frames_give_the_first_hundred() {
        m_f->window.import_picture_file(m_dir->filePath(u"long.gif"_s));
        QCOMPARE(m_f->scene.Nombre_Images, 100);

        // 101 frames: the 100 images, then the first again.
        const Scene scene = patterned(100);
        const LedDrawing drawing(1);
        LedPicture frame(drawing.image_size(), drawing.image_size());
        GifWriter gif(frame.width, frame.height);
        for (int index = 0; index <= 100; ++index) {
            drawing.draw(scene, index % 100 + 1, frame, 0, 0);
            gif.add_frame(frame, 10);
        }
        std::string bytes;
        QVERIFY(gif.finish(bytes).ok());
        write_file(m_dir->filePath(u"more.gif"_s), QByteArray::fromStdString(bytes));
        m_f->window.commands().action(u"insert"_s)->trigger();
        QCOMPARE(m_f->scene.Nombre_Images, 100); // full: the insert did nothing

        const QStringList messages = collect_message_boxes(
            [&] { m_f->window.import_picture_file(m_dir->filePath(u"more.gif"_s)); });
        QCOMPARE(messages, QStringList{u"The picture holds more than 100 frames; its first 100 "
                                       "are the scene's images."_s});
        QCOMPARE(m_f->scene.Nombre_Images, 100);
        QVERIFY(m_f->scene.Motifs == scene.Motifs);
    }

    void import_command_opens_a_dialog_that_imports_data() {
        QTest::addColumn<bool>("from_menu");
        QTest::newRow("Ctrl+I") << false;
        QTest::newRow("the grid's menu") << true;
    }

    void import_command_opens_a_dialog_that_imports() {
        QFETCH(bool, from_menu);
        QAction* action = m_f->window.commands().action(u"import"_s);
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), u"&Import\u2026"_s);
        QCOMPARE(action->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_I)});
        m_f->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_f->window));
        if (from_menu) {
            ColourButton* cell = m_f->led(2, 2);
            cell->setFocus(Qt::TabFocusReason);
            QTest::keyClick(cell, Qt::Key_F10, Qt::ShiftModifier);
            QMenu* menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) !=
                        nullptr);
            QVERIFY(menu->actions().contains(action));
            menu->hide();
            action->trigger(); // as a click on the entry does
        } else {
            QTest::keyClick(&m_f->window, Qt::Key_I, Qt::ControlModifier);
        }
        auto* dialog = m_f->find<QFileDialog>(u"import_dialog"_s);
        QVERIFY(dialog != nullptr);
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(dialog->nameFilters().join(u' ').contains(u"*.gif *.png"_s));
        dialog->selectFile(m_dir->filePath(u"wave.gif"_s));
        QMetaObject::invokeMethod(dialog, &QDialog::accept);
        QCOMPARE(m_f->scene.Nombre_Images, 3);
        QVERIFY(m_f->scene.Motifs == patterned(3).Motifs);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::PictureImportTests)

#include "picture_import_tests.moc"
