#include <memory>

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "directory_flush_failure.h"
#include "files/object_file.h"
#include "mainform_fixture.h"
#include "scene/paths.h"
#include "test_main.h"
#include "windows/charger.h"
#include "windows/path_label.h"
#include "windows/sauver.h"

namespace motifs::testing {

class MainformTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
    }
    void cleanup() { m_f.reset(); }

    void window_has_its_fixed_client_area() {
        const Mainform& window = m_f->window;
        QCOMPARE(window.windowTitle(), u"Génération de motifs pour le montage de Maelor"_s);
        QCOMPARE(window.centralWidget()->size(), QSize(507, 291));
        QCOMPARE(window.centralWidget()->y(), window.menuBar()->height());
        QCOMPARE(window.size(), QSize(507, 291 + window.menuBar()->height()));
        QCOMPARE(window.minimumSize(), window.maximumSize());
    }

    void controls_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parent"); // empty: the window's client area
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");

        const auto row = [](const QString& name, const char* kind, const QString& parent,
                            QRect geometry, const QString& caption) {
            QTest::newRow(name.toUtf8().constData())
                << QString::fromLatin1(kind) << parent << geometry << caption;
        };
        row(u"Frame1"_s, "QGroupBox", {}, {16, 16, 225, 233}, u"Image "_s);
        row(u"Frame2"_s, "QGroupBox", {}, {264, 16, 217, 89}, u"Scene creation"_s);
        row(u"Label7"_s, "QLabel", u"Frame2"_s, {16, 24, 89, 17}, u"Actual picture"_s);
        row(u"Numero_Image"_s, "QLineEdit", {}, {368, 40, 33, 19}, u"1"_s);
        row(u"Label2"_s, "QLabel", u"Frame2"_s, {144, 24, 17, 17}, u"de"_s);
        row(u"Label1"_s, "QLabel", u"Frame2"_s, {160, 24, 33, 17}, u"1"_s);
        row(u"avancer"_s, "QPushButton", {}, {272, 72, 57, 25}, u"->"_s);
        row(u"Reculer"_s, "QPushButton", {}, {344, 72, 57, 25}, u"<-"_s);
        row(u"Effacer"_s, "QPushButton", {}, {416, 72, 57, 25}, u"x"_s);
        row(u"Frame3"_s, "QGroupBox", {}, {264, 128, 217, 105}, u"Speed"_s);
        row(u"Speed"_s, "QScrollBar", {}, {272, 152, 201, 25}, {});
        row(u"Auto"_s, "motifs::ColourButton", {}, {272, 192, 201, 25}, u"AUTOMATIC"_s);
        row(u"Fichier_Objet"_s, "QPushButton", {}, {272, 240, 129, 33}, u"Generate file"_s);
        row(u"Fin"_s, "QPushButton", {}, {416, 240, 57, 33}, u"Exit"_s);
        row(u"Nom_Fichier"_s, "QLabel", {}, {16, 264, 225, 17}, QString()); // see start_up
        for (int r = First_Grid_Row; r <= Last_Grid_Row; ++r) {
            for (int c = 0; c < Grid_Columns; ++c) {
                row(u"Led_%1_%2"_s.arg(r).arg(c), "motifs::ColourButton", u"Frame1"_s,
                    {16 + 32 * c, 32 + 32 * (r - 1), 25, 25}, {});
            }
        }
    }

    void controls() {
        QFETCH(QString, kind);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);

        const QWidget* widget = m_f->find(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(widget != nullptr);
        QVERIFY(widget->inherits(kind.toLatin1().constData()));
        const QWidget* expected_parent =
            parent.isEmpty() ? m_f->window.centralWidget() : m_f->find(parent);
        QCOMPARE(widget->parentWidget(), expected_parent);
        QCOMPARE(widget->geometry(), geometry);
        QVERIFY(widget->isVisible());
        if (!caption.isNull()) {
            QCOMPARE(caption_of(widget), caption);
        }
    }

    void fonts_and_alignment() {
        // Every button that is not 12 point bold, not only the first.
        QStringList not_as_designed;
        for (const QString& name : {u"avancer"_s, u"Reculer"_s, u"Effacer"_s}) {
            const QFont font = m_f->find(name)->font();
            if (font.pointSize() != 12 || !font.bold()) {
                not_as_designed << name;
            }
        }
        QCOMPARE(not_as_designed, QStringList());
        QCOMPARE(m_f->field()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(m_f->find<QLabel>(u"Label1"_s)->alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
    }

    // The colour must reach the screen whatever the style does with a button's palette.
    void buttons_are_drawn_in_their_colour() {
        m_f->click_led(3, 2);
        m_f->click(u"Auto"_s);
        const auto fill_of = [](QWidget* widget) {
            return widget->grab().toImage().pixelColor(widget->width() / 2, 5);
        };
        QCOMPARE(fill_of(m_f->led(3, 2)), Red);
        QCOMPARE(fill_of(m_f->led(3, 3)), White);
        QCOMPARE(fill_of(m_f->find(u"Auto"_s)), Green);
    }

    void menus() {
        const QList<QAction*> top = m_f->window.menuBar()->actions();
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0]->text(), u"&File"_s);
        QCOMPARE(top[0]->menu()->objectName(), u"Files"_s);
        QCOMPARE(top[1]->text(), u"&Help"_s);
        QCOMPARE(top[1]->objectName(), u"Help"_s);
        QVERIFY(top[1]->menu() == nullptr);

        QStringList names;
        QStringList captions;
        for (const QAction* action : top[0]->menu()->actions()) {
            QVERIFY(!action->isSeparator());
            names << action->objectName();
            captions << action->text();
        }
        // Import… and Export… join after Save: Open, Save, the dashes and Exit keep their
        // captions and their order.
        QCOMPARE(names, (QStringList{u"Load"_s, u"Save"_s, u"key_import"_s, u"key_export"_s,
                                     u"Rien"_s, u"Exit"_s}));
        QCOMPARE(captions, (QStringList{u"Open"_s, u"Save"_s, u"&Import\u2026"_s,
                                        u"E&xport\u2026"_s, QString(23, u'-'), u"Exit"_s}));
    }

    void dashed_item_does_nothing() {
        m_f->click_led(1, 1);
        const Scene before = m_f->scene;
        const qsizetype windows = QApplication::topLevelWidgets().size();
        m_f->find<QAction>(u"Rien"_s)->trigger();
        QVERIFY(m_f->scene == before);
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
        QVERIFY(m_f->window.isVisible());
        QCOMPARE(m_f->ended, 0);
    }

    void start_up() {
        const Scene& scene = m_f->scene;
        QCOMPARE(m_f->grid(), m_f->image(1));
        QVERIFY(!m_f->grid().join(QString()).contains(u'#'));
        QCOMPARE(m_f->field()->text(), u"1"_s);
        QCOMPARE(m_f->count_label(), u"1"_s);
        QCOMPARE(m_f->find<QLabel>(u"Nom_Fichier"_s)->text(),
                 QString::fromStdString(scene_path(scene)));
        QCOMPARE(scene.Chemin, start_directory());
        QCOMPARE(scene.Nom_Scene, std::string("Sans_Nom.SCN"));
        QCOMPARE(scene.Image_Courante, 1);
        QCOMPARE(scene.Nombre_Images, 1);
        QCOMPARE(scene.Vitesse, 0);
        QCOMPARE(m_f->auto_colour(), Red);
        QVERIFY(!m_f->timer()->isActive());
    }

    // The label keeps its place and size; a long path loses the middle of its directories, never
    // the scene's name, and the whole path is the tooltip.
    void path_label_elides_in_the_middle_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("start"); // what the shown text must start with
        QTest::addColumn<QString>("end");   // and end with
        QTest::addColumn<bool>("whole");    // shown as it is
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("short") << u"/home/ada/vague.scn"_s << u"/home/ada/"_s << u"vague.scn"_s
                               << true;
        QTest::newRow("a real user's home")
            << u"/home/ada.lovelace/Documents/LED animations/Maelor/vague.scn"_s << u"/home"_s
            << u"/vague.scn"_s << false;
        QTest::newRow("backslashes")
            << u"D:\\Users\\ada.lovelace\\Documents\\LED animations\\vague.scn"_s << u"D:\\"_s
            << u"\\vague.scn"_s << false;
        QTest::newRow("a name longer than the label")
            << u"/home/ada/a_very_long_scene_name_that_cannot_fit_the_label_at_all.scn"_s
            << ellipsis << u"fit_the_label_at_all.scn"_s << false;
    }

    void path_label_elides_in_the_middle() {
        QFETCH(QString, path);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, whole);
        m_f->window.set_path_label(path);
        const auto* label = m_f->find<PathLabel>(u"Nom_Fichier"_s);
        QCOMPARE(label->geometry(), QRect(16, 264, 225, 17));
        QCOMPARE(label->text(), path);
        QCOMPARE(label->toolTip(), path);
        const QString shown = label->shown_text();
        QVERIFY2(shown.startsWith(start) && shown.endsWith(end), qPrintable(shown));
        QCOMPARE(shown == path, whole);
        QCOMPARE(shown.contains(QChar(0x2026)), !whole);
        QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width(),
                 qPrintable(shown));
    }

    // Every button edits its own cell of the current image, and only that one.
    void each_button_toggles_its_cell() {
        m_f->click(u"avancer"_s); // image 2, so a stray write to image 1 would show too
        // Every cell whose click went wrong, named, not only the first.
        QStringList wrong;
        for (const int stored : {1, 0}) {
            for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
                for (int column = 0; column < Grid_Columns; ++column) {
                    m_f->click_led(row, column);
                    if (m_f->scene.cell(row, column, 2) != stored || m_f->grid() != m_f->image(2)) {
                        wrong << u"Led_%1_%2 to %3"_s.arg(row).arg(column).arg(stored);
                    }
                }
            }
            QCOMPARE(m_f->grid().join(QString()), QString(36, stored == 1 ? u'#' : u'.'));
        }
        QCOMPARE(wrong, QStringList());
        QCOMPARE(m_f->image(1), m_f->image(0));
    }

    // A load changes the store without repainting, so the click goes by what is shown.
    void cell_click_goes_by_the_colour_data() {
        QTest::addColumn<bool>("shown_lit");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("lit_after");
        QTest::addColumn<int>("stored_after");
        QTest::newRow("white, dark") << false << 0 << true << 1;
        QTest::newRow("white, loaded lit") << false << 1 << true << 1;
        QTest::newRow("red, loaded dark") << true << 0 << false << 0;
        QTest::newRow("red, loaded other value") << true << 5 << false << 0;
    }

    void cell_click_goes_by_the_colour() {
        QFETCH(bool, shown_lit);
        QFETCH(int, stored);
        QFETCH(bool, lit_after);
        QFETCH(int, stored_after);

        if (shown_lit) {
            m_f->click_led(4, 5);
        }
        m_f->scene.cell(4, 5, 1) = static_cast<std::int16_t>(stored);
        m_f->click_led(4, 5);
        QCOMPARE(m_f->led(4, 5)->colour(), lit_after ? Red : White);
        QCOMPARE(m_f->scene.cell(4, 5, 1), stored_after);
    }

    void navigation_buttons() {
        Scene& scene = m_f->scene;
        m_f->click_led(1, 0);

        m_f->click(u"avancer"_s);
        expect_on(2, 2);
        QCOMPARE(m_f->grid(), m_f->image(0)); // image 2 is empty
        m_f->click_led(6, 5);

        m_f->click(u"Reculer"_s);
        expect_on(1, 2);
        QCOMPARE(scene.cell(1, 0, 1), 1);

        m_f->click(u"avancer"_s);
        m_f->click(u"avancer"_s);
        expect_on(3, 3);
        m_f->click_led(2, 2);

        // Inside the scene "x" empties the image and keeps the count.
        m_f->click(u"Reculer"_s);
        m_f->click(u"Effacer"_s);
        expect_on(2, 3);
        QCOMPARE(scene.cell(6, 5, 2), 0);

        // On the last image it removes it and shows the new last one.
        m_f->click(u"avancer"_s);
        m_f->click(u"Effacer"_s);
        expect_on(2, 2);
        QCOMPARE(scene.cell(2, 2, 3), 0);
    }

    // Which texts name which image is the scene tests' table (FieldTextTest); here, what the
    // window adds: the grid follows each keystroke, and the count stays.
    void typing_in_the_field_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("current");
        QTest::newRow("beyond the end") << u"7"_s << 7;
        QTest::newRow("every keystroke counts") << u"101"_s << 10;
        QTest::newRow("refused text") << u"abc"_s << 3;
    }

    void typing_in_the_field() {
        QFETCH(QString, typed);
        QFETCH(int, current);

        m_f->fill_every_image();
        m_f->click(u"avancer"_s);
        m_f->click(u"avancer"_s); // image 3 of 3
        m_f->type(typed);

        QCOMPARE(m_f->field()->text(), typed);
        QCOMPARE(m_f->scene.Image_Courante, current);
        QCOMPARE(m_f->grid(), m_f->image(current));
        QCOMPARE(m_f->scene.Nombre_Images, 3);
        QCOMPARE(m_f->count_label(), u"3"_s);
    }

    void field_reads_the_users_decimal_separator() {
        m_f.reset();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        m_f = std::make_unique<MainformFixture>();
        QLocale::setDefault(QLocale::c());

        m_f->type(u"3,5"_s);
        QCOMPARE(m_f->scene.Image_Courante, 4);
    }

    // A rule that sets the field to the text it holds still repaints: what a load put into
    // the store shows up.
    void same_text_runs_the_change_again_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("button");
        QTest::newRow("<- on image 1") << u"1"_s << u"Reculer"_s;
        QTest::newRow("-> on image 100") << u"100"_s << u"avancer"_s;
    }

    void same_text_runs_the_change_again() {
        QFETCH(QString, start);
        QFETCH(QString, button);

        m_f->type(start);
        const int image = start.toInt();
        m_f->scene.cell(2, 3, image) = 1;
        QCOMPARE(m_f->led(2, 3)->colour(), White);

        m_f->click(button);
        QCOMPARE(m_f->field()->text(), start);
        QCOMPARE(m_f->scene.Image_Courante, image);
        QCOMPARE(m_f->led(2, 3)->colour(), Red);
    }

    void generate_file_writes_it_and_stops_the_timer() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Scene& scene = m_f->scene;
        scene.Chemin = dir.path().toStdString();
        scene.Nom_Scene = "vague";
        m_f->click_led(1, 0);
        m_f->click(u"avancer"_s);
        m_f->click_led(6, 5);
        m_f->click(u"Auto"_s);

        const QStringList boxes = collect_message_boxes([&] { m_f->click(u"Fichier_Objet"_s); });

        QVERIFY(boxes.isEmpty());
        QVERIFY(!m_f->timer()->isActive());
        QCOMPARE(m_f->auto_colour(), Green);
        QFile file(dir.filePath(u"vague.txt"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("LDATA  32, 0, 0, 0, 0, 0\r\n"
                                            "LDATA  0, 0, 0, 0, 0, 1\r\n"));
    }

    void failed_generate_file_shows_why() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        m_f->scene.Chemin = dir.filePath(u"missing"_s).toStdString();
        m_f->click(u"Auto"_s);

        const QStringList boxes = collect_message_boxes([&] { m_f->click(u"Fichier_Objet"_s); });

        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0], QString::fromStdString(Generer_Fichier_Objet(m_f->scene).message()));
        QVERIFY(boxes[0].contains(QString::fromStdString(object_file_path(m_f->scene))));
        QVERIFY(!m_f->timer()->isActive());
        QVERIFY(!QFile::exists(QString::fromStdString(object_file_path(m_f->scene))));
    }

    void failed_generate_file_quotes_a_name_that_could_forge_text() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // An escape sequence that would clear a terminal, and a line end.
        m_f->scene.Chemin = dir.filePath(u"missing"_s).toStdString() + "\x1B[2J\nok";

        const QStringList boxes = collect_message_boxes([&] { m_f->click(u"Fichier_Objet"_s); });

        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(
                     u"Cannot write '"_s +
                     dir.filePath(u"missing'$'\\033''[2J'$'\\n''ok/Sans_Nom.SCN.txt': "_s)),
                 qPrintable(boxes[0]));
        QVERIFY(!boxes[0].contains(u'\x1B') && !boxes[0].contains(u'\n'));
    }

    void generate_file_whose_directory_cannot_be_flushed_warns() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        m_f->scene.Chemin = dir.path().toStdString();
        m_f->scene.Nom_Scene = "vague";
        m_f->click_led(1, 0);

        QStringList boxes;
        {
            const DirectoryFlushFailure failure;
            boxes = collect_message_boxes([&] { m_f->click(u"Fichier_Objet"_s); });
        }

        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0], u"\""_s + dir.filePath(u"vague.txt"_s) +
                               u"\" is written, but its directory could not be flushed "
                               "(Input/output error), so the change may not survive a crash."_s);
        QFile file(dir.filePath(u"vague.txt"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("LDATA  32, 0, 0, 0, 0, 0\r\n"));
    }

    void quitter_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("Exit button") << u"Fin"_s;
        QTest::newRow("File > Exit") << u"Exit"_s;
        QTest::newRow("close box") << u"close"_s;
    }

    // Ends at once with another window open and playback running, asking nothing.
    void quitter() {
        QFETCH(QString, command);

        m_f->find<QAction>(u"Help"_s)->trigger();
        QWidget* about = m_f->find(u"ABOUT"_s);
        QVERIFY(about != nullptr && about->isVisible());
        m_f->click(u"Auto"_s);

        if (command == u"Fin") {
            m_f->click(command);
        } else if (command == u"Exit") {
            m_f->find<QAction>(command)->trigger();
        } else {
            m_f->window.close();
        }

        QCOMPARE(m_f->ended, 1);
        QVERIFY(!m_f->window.isVisible());
        QVERIFY(!about->isVisible());
        QVERIFY(!m_f->timer()->isActive());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void quitter_with_a_message_box_open() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        m_f->scene.Chemin = dir.filePath(u"missing"_s).toStdString();
        bool in_box = false;
        const QStringList boxes = collect_message_boxes([&] { m_f->click(u"Fichier_Objet"_s); },
                                                        [&] {
                                                            in_box = true;
                                                            m_f->window.Quitter();
                                                        });
        QVERIFY(in_box);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(m_f->ended, 1);
        QVERIFY(!m_f->window.isVisible());
    }

    // Both dialogs come up from the menu without blocking: the grid, the field and playback
    // go on while they are open. A close box discards a dialog; the menu makes it anew.
    void dialogs_open_while_the_window_is_edited() {
        m_f->find<QAction>(u"Load"_s)->trigger();
        m_f->find<QAction>(u"Save"_s)->trigger();
        auto* charger = m_f->window.findChild<Charger*>();
        auto* sauver = m_f->window.findChild<Sauver*>();
        QVERIFY(charger != nullptr && charger->isVisible() && charger->isWindow());
        QVERIFY(sauver != nullptr && sauver->isVisible() && sauver->isWindow());
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        m_f->click_led(2, 3);
        m_f->click(u"avancer"_s);
        m_f->click(u"Auto"_s);
        QMetaObject::invokeMethod(m_f->timer(), "timeout");
        QCOMPARE(m_f->scene.cell(2, 3, 1), 1);
        QCOMPARE(m_f->scene.Nombre_Images, 2);
        QCOMPARE(m_f->scene.Image_Courante, 2);
        QVERIFY(charger->isVisible() && sauver->isVisible());

        const QPointer<Charger> closed = charger;
        charger->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
        m_f->find<QAction>(u"Load"_s)->trigger();
        auto* again = m_f->window.findChild<Charger*>();
        QVERIFY(again != nullptr && again->isVisible());
    }

private:
    static QString caption_of(const QWidget* widget) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            return button->text();
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            return label->text();
        }
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            return edit->text();
        }
        if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
            return frame->title();
        }
        return {};
    }

    // The image on view: the current image, the field and the grid agree, with the count.
    void expect_on(int image, int count) const {
        QCOMPARE(m_f->scene.Image_Courante, image);
        QCOMPARE(m_f->field()->text(), QString::number(image));
        QCOMPARE(m_f->grid(), m_f->image(image));
        QCOMPARE(m_f->scene.Nombre_Images, count);
        QCOMPARE(m_f->count_label(), QString::number(count));
    }

    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::MainformTests)

#include "mainform_tests.moc"
