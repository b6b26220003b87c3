// Pictures imported as the scene: dropped onto the main window, or chosen with "Import…".

#include "windows/picture_drop.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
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
#include "scene/lit_cells.h"
#include "test_main.h"
#include "windows/file_chooser.h"
#include "windows/import_options_dialog.h"
#include "windows/path_label.h"
#include "windows/picture_import_run.h"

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
            const QStringList messages = collect_message_boxes([&] {
                outcome = drop_onto(m_f->window, *data);
                wait_for_import();
            });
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
        wait_for_import();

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
        import_now(m_dir->filePath(u"WAVE.PNG"_s));
        QCOMPARE(m_f->scene.Nombre_Images, 1);
        QVERIFY(m_f->scene.Motifs == patterned(1).Motifs);

        const Scene before = m_f->scene;
        const QStringList messages =
            collect_message_boxes([&] { import_now(m_dir->filePath(u"bad.gif"_s)); });
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(m_dir->filePath(u"bad.gif"_s)) &&
                     messages.first().contains(u"the GIF is cut short at byte"_s),
                 qPrintable(messages.first()));
        QVERIFY(m_f->scene == before);
    }

    void more_than_a_hundred_frames_give_the_first_hundred() {
        import_now(m_dir->filePath(u"long.gif"_s));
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

        const QStringList messages =
            collect_message_boxes([&] { import_now(m_dir->filePath(u"more.gif"_s)); });
        QCOMPARE(messages, QStringList{u"The picture holds more than 100 images; its first 100 "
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
        auto* dialog = m_f->find<FileChooser>(u"import_dialog"_s);
        QVERIFY(dialog != nullptr);
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(dialog->types().join(u' ').contains(u"*.gif *.png"_s));
        dialog->set_name(m_dir->filePath(u"wave.gif"_s));
        QMetaObject::invokeMethod(dialog, &QDialog::accept);
        auto* options = m_f->find<ImportOptionsDialog>(u"import_options"_s);
        QVERIFY(options != nullptr);
        QTRY_VERIFY(options->isVisible());
        QMetaObject::invokeMethod(options, &QDialog::accept);
        wait_for_import();
        QCOMPARE(m_f->scene.Nombre_Images, 3);
        QVERIFY(m_f->scene.Motifs == patterned(3).Motifs);
    }

    void exports_come_back_through_the_window_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("count");
        for (const int scale : {1, 2, 5}) {
            QTest::addRow("GIF at %d", scale) << int(Format::Gif) << scale << 0 << 7;
            for (const int grid : {0, 1, 3, 4, 10}) {
                for (const int count : {2, 7, 12}) {
                    QTest::addRow("PNG at %d, grid %d, %d images", scale, grid, count)
                        << int(Format::Png) << scale << grid << count;
                }
            }
        }
    }

    void exports_come_back_through_the_window() {
        // What Export… and motifs-export write, dropped onto the window and through Import…
        // with its columns found from the picture.
        QFETCH(int, format);
        QFETCH(int, scale);
        QFETCH(int, grid);
        QFETCH(int, count);
        Scene scene;
        scene.Nombre_Images = static_cast<std::int16_t>(count);
        for (int image = 1; image <= count; ++image) {
            for (int cell = 0; cell < 36; ++cell) {
                scene.cell(First_Grid_Row + cell / 6, cell % 6, image) =
                    (cell * 7 + image * 3) % 5 < 2;
            }
        }
        ExportOptions options;
        options.format = static_cast<Format>(format);
        options.scale = scale;
        options.grid_columns = grid;
        std::string bytes;
        QVERIFY(format_scene(scene, "p.scn", options, bytes).ok());
        const QString path =
            m_dir->filePath(format == int(Format::Gif) ? u"out.gif"_s : u"out.png"_s);
        write_file(path, QByteArray::fromStdString(bytes));
        import_now(path);
        QCOMPARE(m_f->scene.Nombre_Images, count);
        QVERIFY(m_f->scene.Motifs == scene.Motifs);

        m_f->window.commands().action(u"undo"_s)->trigger();
        QCOMPARE(m_f->scene.Nombre_Images, 1);
        auto* dialog = open_import_dialog();
        QVERIFY(dialog != nullptr);
        dialog->set_name(path);
        QMetaObject::invokeMethod(dialog, &QDialog::accept);
        auto* chosen = m_f->find<ImportOptionsDialog>(u"import_options"_s);
        QVERIFY(chosen != nullptr);
        QCOMPARE(chosen->options().grid_columns, 0);
        QVERIFY(chosen->options().find_grid);
        QMetaObject::invokeMethod(chosen, &QDialog::accept);
        wait_for_import();
        QCOMPARE(m_f->scene.Nombre_Images, count);
        QVERIFY(m_f->scene.Motifs == scene.Motifs);
    }

    void import_takes_its_options_and_remembers_its_folder() {
        // A picture of a white left half: inverted, its right half lights; the next Import…
        // opens where the last picture was.
        QImage half(12, 12, QImage::Format_RGB32);
        half.fill(Qt::black);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 6; ++x) {
                half.setPixel(x, y, qRgb(255, 255, 255));
            }
        }
        QVERIFY(QDir().mkpath(m_dir->filePath(u"art"_s)));
        const QString path = m_dir->filePath(u"art/half.png"_s);
        QVERIFY(half.save(path));
        auto* dialog = open_import_dialog();
        QVERIFY(dialog != nullptr);
        dialog->set_name(path);
        QMetaObject::invokeMethod(dialog, &QDialog::accept);
        auto* chosen = m_f->find<ImportOptionsDialog>(u"import_options"_s);
        QVERIFY(chosen != nullptr);
        chosen->findChild<QCheckBox*>(u"import_invert"_s)->setChecked(true);
        chosen->findChild<QSpinBox*>(u"import_threshold"_s)->setValue(90);
        QMetaObject::invokeMethod(chosen, &QDialog::accept);
        wait_for_import();
        QCOMPARE(m_f->scene.Nombre_Images, 1);
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            for (int column = 0; column < Grid_Columns; ++column) {
                QCOMPARE(m_f->scene.cell(row, column, 1), column >= 3 ? 1 : 0);
            }
        }
        dialog = open_import_dialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(QDir(dialog->directory()).canonicalPath(),
                 QDir(m_dir->filePath(u"art"_s)).canonicalPath());
        dialog->reject();
    }

    void a_failed_import_brings_the_dialog_back() {
        // The Return a user meant for the dialog lands in it again, never on a cell.
        auto* dialog = open_import_dialog();
        QVERIFY(dialog != nullptr);
        dialog->set_name(m_dir->filePath(u"bad.gif"_s));
        QMetaObject::invokeMethod(dialog, &QDialog::accept);
        auto* chosen = m_f->find<ImportOptionsDialog>(u"import_options"_s);
        QVERIFY(chosen != nullptr);
        const Scene before = m_f->scene;
        const QStringList messages = collect_message_boxes([&] {
            QMetaObject::invokeMethod(chosen, &QDialog::accept);
            wait_for_import();
        });
        QCOMPARE(messages.size(), 1);
        FileChooser* again = nullptr;
        QTRY_VERIFY((again = m_f->find<FileChooser>(u"import_dialog"_s)) != nullptr &&
                    again->isVisible());
        QCOMPARE(QDir(again->directory()).canonicalPath(), QDir(m_dir->path()).canonicalPath());
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                               : static_cast<QWidget*>(again),
                        Qt::Key_Return);
        QVERIFY(m_f->scene == before);
        again->reject();
    }

    void a_long_import_shows_its_progress_and_cancels() {
        // 60 frames of 2048 x 2048, each every pixel changed: seconds of decoding.
        LedPicture frame(2048, 2048);
        GifWriter gif(frame.width, frame.height);
        for (int index = 0; index < 60; ++index) {
            std::fill(frame.pixels.begin(), frame.pixels.end(),
                      index % 2 == 0 ? std::uint8_t{Board} : std::uint8_t{Lit_Led});
            gif.add_frame(frame, 10);
        }
        std::string bytes;
        QVERIFY(gif.finish(bytes).ok());
        write_file(m_dir->filePath(u"large.gif"_s), QByteArray::fromStdString(bytes));

        // A scene of five images: a cancel that took the import's empty scene would show.
        m_f.reset();
        m_f = std::make_unique<MainformFixture>(patterned(5));
        QVERIFY(m_f->ready);
        const Scene before = m_f->scene;
        const QStringList messages = collect_message_boxes([&] {
            m_f->window.import_picture_file(m_dir->filePath(u"large.gif"_s));
            QVERIFY(m_f->window.importing());
            // The window goes on at once, its thread free, and no bar shows yet, nor before
            // its half second: the timer's ticks come no sooner than they are due.
            QVERIFY(m_f->window.findChild<QProgressDialog*>(u"import_progress"_s) == nullptr);
            QTest::qWait(PictureImportRun::Progress_Delay_Ms * 4 / 5);
            QVERIFY(m_f->window.findChild<QProgressDialog*>(u"import_progress"_s) == nullptr);
            QProgressDialog* progress = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((progress = m_f->window.findChild<QProgressDialog*>(
                                          u"import_progress"_s)) != nullptr &&
                                         progress->isVisible(),
                                     10000);
            QCOMPARE(progress->labelText(), u"Importing large.gif\u2026"_s);
            auto* cancel = progress->findChild<QPushButton*>();
            QVERIFY(cancel != nullptr);
            QCOMPARE(cancel->text(), u"Cancel"_s);
            cancel->click();
            wait_for_import();
        });
        QVERIFY(messages.isEmpty()); // a cancel says nothing
        QVERIFY(m_f->scene == before);
        QVERIFY(m_f->window.findChild<QProgressDialog*>(u"import_progress"_s) == nullptr);
    }

    void a_first_chosen_takes_that_many_without_a_word() {
        // The first 2 of wave.gif's 3 frames, asked for: the rest left out is no news.
        ImportOptions options;
        options.first = 2;
        const QStringList messages = collect_message_boxes([&] {
            m_f->window.import_picture_file(m_dir->filePath(u"wave.gif"_s), options);
            wait_for_import();
        });
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QCOMPARE(m_f->scene.Nombre_Images, 2);
        const Scene expected = patterned(2);
        for (int image = 1; image <= 2; ++image) {
            QCOMPARE(lit_cells(m_f->scene, image), lit_cells(expected, image));
        }
    }

    void the_options_dialog_gives_what_is_chosen_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("value");
        QTest::newRow("columns") << u"import_columns"_s << 4;
        QTest::newRow("threshold") << u"import_threshold"_s << 80;
        QTest::newRow("first") << u"import_first"_s << 7;
        QTest::newRow("invert") << u"import_invert"_s << 1;
        QTest::newRow("a frame an image") << u"import_frame_per_image"_s << 1;
    }

    void the_options_dialog_gives_what_is_chosen() {
        // Each control changed alone from the defaults, and read back as the options.
        QFETCH(QString, widget);
        QFETCH(int, value);
        ImportOptionsDialog dialog(&m_f->window, u"wave.gif"_s);
        ImportOptions expected;
        expected.find_grid = true;
        if (auto* box = dialog.findChild<QSpinBox*>(widget)) {
            box->setValue(value);
        } else {
            auto* check = dialog.findChild<QCheckBox*>(widget);
            QVERIFY(check != nullptr);
            check->setChecked(value != 0);
        }
        if (widget == u"import_columns"_s) {
            expected.grid_columns = value;
            expected.find_grid = false;
        } else if (widget == u"import_threshold"_s) {
            expected.threshold = value;
        } else if (widget == u"import_first"_s) {
            expected.first = value;
        } else if (widget == u"import_invert"_s) {
            expected.invert = true;
        } else {
            expected.frame_per_image = true;
        }
        const ImportOptions chosen = dialog.options();
        QCOMPARE(chosen.grid_columns, expected.grid_columns);
        QCOMPARE(chosen.find_grid, expected.find_grid);
        QCOMPARE(chosen.threshold, expected.threshold);
        QCOMPARE(chosen.first, expected.first);
        QCOMPARE(chosen.invert, expected.invert);
        QCOMPARE(chosen.frame_per_image, expected.frame_per_image);
    }

private:
    FileChooser* open_import_dialog() {
        m_f->window.commands().action(u"import"_s)->trigger();
        FileChooser* dialog = nullptr;
        const auto shown = [&] {
            for (auto* found : m_f->window.findChildren<FileChooser*>(u"import_dialog"_s)) {
                if (found->isVisible()) {
                    dialog = found;
                }
            }
            return dialog != nullptr;
        };
        static_cast<void>(QTest::qWaitFor(shown, 5000));
        return dialog;
    }

    // The import runs off the window's thread: its outcome comes back through the event loop.
    void wait_for_import() { QTRY_VERIFY_WITH_TIMEOUT(!m_f->window.importing(), 20000); }
    void import_now(const QString& path) {
        m_f->window.import_picture_file(path);
        wait_for_import();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::PictureImportTests)

#include "picture_import_tests.moc"
