// The editing steps beyond a single click, from the keyboard and the mouse in the real window:
// the keys, drag to paint, the clipboard, and undo across a load.

#include <memory>

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "files/image_text.h"
#include "files/scene_file.h"
#include "mainform_fixture.h"
#include "test_main.h"
#include "windows/charger.h"

namespace motifs::testing {

namespace {

// Images 1..100 each marked with their own number in cell (7, 7), which the grid never shows,
// and lit at (1, c) for every bit c of the number, so that the grid tells them apart too.
Scene marked_scene() {
    Scene scene;
    for (int image = 1; image < Slots; ++image) {
        scene.cell(7, 7, image) = static_cast<std::int16_t>(image);
        for (int column = 0; column < Grid_Columns; ++column) {
            scene.cell(1, column, image) = static_cast<std::int16_t>((image >> column) & 1);
        }
    }
    return scene;
}

// Presses each key combination of the sequence, one after another, on the focused widget.
void press(const QKeySequence& keys) {
    for (int i = 0; i < keys.count(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr);
        QTest::keyClick(focused, keys[i].key(), keys[i].keyboardModifiers());
    }
}

} // namespace

class EditingTests final : public QObject {
    Q_OBJECT

private slots:
    // Image 2 of a three-image scene on view, the focus on a cell of the grid.
    void init() {
        m_f = std::make_unique<MainformFixture>(marked_scene());
        QVERIFY(m_f->ready);
        m_f->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_f->window));
        m_f->click(u"avancer"_s);
        m_f->click(u"avancer"_s);
        m_f->click(u"Reculer"_s);
        m_f->led(3, 2)->setFocus();
        QCOMPARE(marks(), (QList<int>{1, 2, 3}));
    }
    void cleanup() { m_f.reset(); }

    void keys_do_the_steps_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("marks"); // images 1..count by their marks; 0 empty
        QTest::newRow("Ctrl+Page Down is ->")
            << QKeySequence(u"Ctrl+PgDown"_s) << 3 << QList<int>{1, 2, 3};
        QTest::newRow("Ctrl+Page Down past the end")
            << QKeySequence(u"Ctrl+PgDown, Ctrl+PgDown"_s) << 4 << QList<int>{1, 2, 3, 4};
        QTest::newRow("Ctrl+Page Up is <-")
            << QKeySequence(u"Ctrl+PgUp"_s) << 1 << QList<int>{1, 2, 3};
        QTest::newRow("Ctrl+D duplicates")
            << QKeySequence(u"Ctrl+D"_s) << 3 << QList<int>{1, 2, 2, 3};
        QTest::newRow("Ctrl+Insert inserts")
            << QKeySequence(u"Ctrl+Ins"_s) << 2 << QList<int>{1, 0, 2, 3};
        QTest::newRow("Ctrl+Delete deletes")
            << QKeySequence(u"Ctrl+Del"_s) << 2 << QList<int>{1, 3};
        QTest::newRow("Ctrl+Z undoes")
            << QKeySequence(u"Ctrl+D, Ctrl+Z"_s) << 2 << QList<int>{1, 2, 3};
        QTest::newRow("Ctrl+Z twice")
            << QKeySequence(u"Ctrl+D, Ctrl+Del, Ctrl+Z, Ctrl+Z"_s) << 2 << QList<int>{1, 2, 3};
        QTest::newRow("Ctrl+Shift+Z redoes")
            << QKeySequence(u"Ctrl+D, Ctrl+Z, Ctrl+Shift+Z"_s) << 3 << QList<int>{1, 2, 2, 3};
        QTest::newRow("Ctrl+Y redoes")
            << QKeySequence(u"Ctrl+Ins, Ctrl+Z, Ctrl+Y"_s) << 2 << QList<int>{1, 0, 2, 3};
        QTest::newRow("undo past the start-up steps")
            << QKeySequence(u"Ctrl+Z, Ctrl+Z, Ctrl+Z"_s) << 1 << QList<int>{1};
    }

    void keys_do_the_steps() {
        QFETCH(QKeySequence, keys);
        QFETCH(int, current);
        QFETCH(QList<int>, marks);

        press(keys);
        QCOMPARE(m_f->scene.Image_Courante, current);
        QCOMPARE(m_f->field()->text(), QString::number(current));
        QCOMPARE(m_f->grid(), m_f->image(current));
        QCOMPARE(this->marks(), marks);
        QCOMPARE(m_f->count_label(), QString::number(marks.size()));
    }

    // A command's key is the command's even in the image-number field, which keeps only what
    // editing a number needs: undo is the scene's, not the typing's; copy, paste, insert and
    // delete are the image's. Keys no command has stay the field's.
    void field_leaves_the_commands_keys_to_them_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("marks");
        QTest::newRow("Ctrl+D duplicates")
            << QKeySequence(u"Ctrl+D"_s) << u"4"_s << QList<int>{1, 2, 3, 3};
        QTest::newRow("Ctrl+Z undoes the step, not the typing")
            << QKeySequence(u"Ctrl+D, Ctrl+Z"_s) << u"3"_s << QList<int>{1, 2, 3};
        QTest::newRow("Ctrl+Z, Ctrl+Y")
            << QKeySequence(u"Ctrl+D, Ctrl+Z, Ctrl+Y"_s) << u"4"_s << QList<int>{1, 2, 3, 3};
        QTest::newRow("Ctrl+Z, Ctrl+Shift+Z")
            << QKeySequence(u"Ctrl+D, Ctrl+Z, Ctrl+Shift+Z"_s) << u"4"_s << QList<int>{1, 2, 3, 3};
        QTest::newRow("Ctrl+C, Ctrl+V copy the image")
            << QKeySequence(u"Ctrl+C, Ctrl+PgUp, Ctrl+V"_s) << u"2"_s << QList<int>{1, 3, 3};
        QTest::newRow("Ctrl+Insert inserts")
            << QKeySequence(u"Ctrl+Ins"_s) << u"3"_s << QList<int>{1, 2, 0, 3};
        QTest::newRow("Ctrl+Delete deletes the image")
            << QKeySequence(u"Ctrl+Del"_s) << u"2"_s << QList<int>{1, 2};
        QTest::newRow("Ctrl+Backspace is the field's")
            << QKeySequence(u"Ctrl+Backspace"_s) << QString() << QList<int>{1, 2, 3};
        QTest::newRow("Backspace and a digit are the field's")
            << QKeySequence(u"Backspace, 1"_s) << u"1"_s << QList<int>{1, 2, 3};
    }

    void field_leaves_the_commands_keys_to_them() {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, text);
        QFETCH(QList<int>, marks);

        m_f->type(u"3"_s);
        QCOMPARE(m_f->scene.Image_Courante, 3);
        press(keys);
        QCOMPARE(QApplication::focusWidget(), m_f->field());
        QCOMPARE(m_f->field()->text(), text);
        QCOMPARE(this->marks(), marks);
    }

    // Return ends the typing: the focus goes back to the grid, where Space toggles a cell.
    void return_in_the_field_gives_the_grid_the_focus() {
        m_f->type(u"3"_s);
        QTest::keyClick(m_f->field(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), m_f->led(1, 0));
        QCOMPARE(m_f->scene.Image_Courante, 3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(m_f->scene.cell(1, 0, 3), m_f->image(3)[0][0] == u'#' ? 1 : 0);
        QCOMPARE(m_f->scene.cell(1, 0, 3), 0); // image 3 lit (1, 0); Space put it out
    }

    // The keypad's Enter ends the typing as Return does.
    void keypad_enter_in_the_field_gives_the_grid_the_focus() {
        m_f->type(u"3"_s);
        QTest::keyClick(m_f->field(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), m_f->led(1, 0));
        QCOMPARE(m_f->scene.Image_Courante, 3);
    }

    // The Speed bar keeps its arrows and pages, with Ctrl too: the bar moves, the image stays,
    // and nothing is a step.
    void speed_bar_keeps_its_keys_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("speed");
        QTest::newRow("Right") << QKeySequence(u"Right"_s) << 501;
        QTest::newRow("Ctrl+Left") << QKeySequence(u"Ctrl+Left"_s) << 499;
        QTest::newRow("Page Down") << QKeySequence(u"PgDown"_s) << 499;
        QTest::newRow("Ctrl+Page Down") << QKeySequence(u"Ctrl+PgDown"_s) << 499;
        QTest::newRow("Ctrl+Page Up") << QKeySequence(u"Ctrl+PgUp"_s) << 501;
        QTest::newRow("Ctrl+End") << QKeySequence(u"Ctrl+End"_s) << 2000;
    }

    void speed_bar_keeps_its_keys() {
        QFETCH(QKeySequence, keys);
        QFETCH(int, speed);

        auto* bar = m_f->find<QScrollBar>(u"Speed"_s);
        bar->setFocus();
        press(keys);
        QCOMPARE(bar->value(), speed);
        QCOMPARE(m_f->scene.Vitesse, speed);
        QCOMPARE(m_f->scene.Image_Courante, 2);
        QCOMPARE(m_f->field()->text(), u"2"_s);
        QCOMPARE(marks(), (QList<int>{1, 2, 3}));
    }

    // The keys of the menus' commands are theirs in the Speed bar too: Ctrl+Shift+Right shifts
    // the image and leaves the bar where it was.
    void speed_bar_leaves_the_menus_keys_to_them() {
        auto* bar = m_f->find<QScrollBar>(u"Speed"_s);
        bar->setFocus();
        const QStringList before = m_f->grid();
        press(QKeySequence(u"Ctrl+Shift+Right"_s));
        QCOMPARE(bar->value(), 500);
        QVERIFY(m_f->grid() != before);
        QCOMPARE(m_f->grid(), m_f->image(2));
        QCOMPARE(m_f->grid()[0], u"."_s + before[0].left(5));
    }

    // The menu's commands have keys, shown beside their items, whose captions stay.
    void menu_keys_open_the_windows_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("window");
        QTest::newRow("Ctrl+O") << u"Load"_s << QKeySequence(u"Ctrl+O"_s) << u"Charger"_s;
        QTest::newRow("Ctrl+S") << u"Save"_s << QKeySequence(u"Ctrl+S"_s) << u"Sauver"_s;
        QTest::newRow("F1") << u"Help"_s << QKeySequence(u"F1"_s) << u"ABOUT"_s;
    }

    void menu_keys_open_the_windows() {
        QFETCH(QString, item);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, window);

        QCOMPARE(m_f->find<QAction>(item)->shortcut(), keys);
        QVERIFY(m_f->find(window) == nullptr);
        press(keys);
        QWidget* shown = m_f->find(window);
        QVERIFY(shown != nullptr);
        QVERIFY(shown->isVisible());
        QCOMPARE(m_f->ended, 0);
    }

    void ctrl_q_exits() {
        QCOMPARE(m_f->find<QAction>(u"Exit"_s)->text(), u"Exit"_s);
        m_f->click(u"Auto"_s);
        m_f->led(1, 1)->setFocus();
        press(QKeySequence(u"Ctrl+Q"_s));
        QCOMPARE(m_f->ended, 1);
        QVERIFY(!m_f->window.isVisible());
        QVERIFY(!m_f->timer()->isActive());
    }

    void ctrl_return_generates_the_file() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        m_f->scene.Chemin = dir.path().toStdString();
        m_f->scene.Nom_Scene = "vague";
        m_f->click(u"Auto"_s);
        m_f->led(1, 1)->setFocus();
        press(QKeySequence(u"Ctrl+Return"_s));
        QVERIFY(!m_f->timer()->isActive());
        QCOMPARE(m_f->auto_colour(), Green);
        QFile file(dir.filePath(u"vague.txt"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("LDATA  32, 0, 0, 0, 0, 0\r\n"
                                            "LDATA  16, 0, 0, 0, 0, 0\r\n"
                                            "LDATA  48, 0, 0, 0, 0, 0\r\n"));
    }

    // Pressing on a cell and moving along the row with the button held paints every cell the
    // pointer enters with the first one's new state: one step, which one undo takes back.
    void drag_paints_a_row() {
        m_f->click(u"avancer"_s);
        m_f->click(u"avancer"_s); // image 4, empty
        QWindow* handle = m_f->window.windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, m_f->led_centre(4, 0));
        QCOMPARE(m_f->led(4, 0)->colour(), White); // a press alone changes nothing yet
        // From cell to cell in one jump each: the cells between the points count too.
        QTest::mouseMove(handle, m_f->led_centre(4, 2));
        QTest::mouseMove(handle, m_f->led_centre(4, 5));
        QTest::mouseMove(handle, m_f->led_centre(4, 0)); // back over the first cell
        QTest::mouseRelease(handle, Qt::LeftButton, {}, m_f->led_centre(4, 0));

        QCOMPARE(m_f->grid()[3], u"######"_s);
        QCOMPARE(m_f->grid(), m_f->image(4));
        for (int column = 0; column < Grid_Columns; ++column) {
            QCOMPARE(m_f->scene.cell(4, column, 4), 1);
        }
        press(QKeySequence(u"Ctrl+Z"_s));
        QCOMPARE(m_f->grid()[3], u"......"_s);
        QCOMPARE(m_f->scene.Image_Courante, 4);
        QCOMPARE(marks(), (QList<int>{1, 2, 3, 4}));

        // A click without moving still toggles one cell, on its release.
        QTest::mousePress(handle, Qt::LeftButton, {}, m_f->led_centre(4, 3));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, m_f->led_centre(4, 3));
        QCOMPARE(m_f->grid()[3], u"...#.."_s);
    }

    void drag_from_a_lit_cell_paints_dark() {
        m_f->click(u"avancer"_s);
        m_f->click(u"avancer"_s); // image 4
        for (int column = 0; column < Grid_Columns; ++column) {
            m_f->click_led(2, column);
        }
        QWindow* handle = m_f->window.windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, m_f->led_centre(2, 5));
        QTest::mouseMove(handle, m_f->led_centre(2, 3));
        // Down into the next row: dark already, it stays so.
        QTest::mouseMove(handle, m_f->led_centre(3, 3));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, m_f->led_centre(3, 3));
        QCOMPARE(m_f->grid()[1], u"###..."_s);
        QCOMPARE(m_f->grid()[2], u"......"_s);
        QCOMPARE(m_f->grid(), m_f->image(4));
    }

    // A drag whose release never came (another window took the pointer) ends as one step at
    // the next press, which then is a click of its own; each undo takes one of them back.
    void drag_whose_release_was_lost_ends_at_the_next_press() {
        QWindow* handle = m_f->window.windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, m_f->led_centre(5, 0));
        QTest::mouseMove(handle, m_f->led_centre(5, 2));
        QTest::mousePress(handle, Qt::LeftButton, {}, m_f->led_centre(5, 5));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, m_f->led_centre(5, 5));
        QCOMPARE(m_f->grid()[4], u"###..#"_s);

        press(QKeySequence(u"Ctrl+Z"_s));
        QCOMPARE(m_f->grid()[4], u"###..."_s);
        press(QKeySequence(u"Ctrl+Z"_s));
        QCOMPARE(m_f->grid()[4], u"......"_s);
        QCOMPARE(m_f->grid(), m_f->image(2));
    }

    // A press that comes soon after a click arrives as a double click; it starts a drag all
    // the same. Sent to the cell as the window would, since a double click cannot be held.
    void drag_starts_with_a_double_click_and_ends_with_the_focus() {
        m_f->click_led(6, 0);
        ColourButton* first = m_f->led(6, 0);
        const auto at = [&](int column) {
            return first->mapFrom(&m_f->window, m_f->led_centre(6, column));
        };
        const auto send = [&](QEvent::Type type, int column, Qt::MouseButtons held) {
            const QPointF point = at(column);
            QMouseEvent event(type, point, first->mapToGlobal(point), Qt::LeftButton, held, {});
            QApplication::sendEvent(first, &event);
        };
        send(QEvent::MouseButtonDblClick, 0, Qt::LeftButton);
        send(QEvent::MouseMove, 2, Qt::LeftButton);
        send(QEvent::MouseMove, 4, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, 4, Qt::NoButton);
        QCOMPARE(m_f->grid()[5], u"......"_s); // the first cell went dark, and so did the rest
        QVERIFY(!first->isDown());

        // A drag cut short as the window loses the focus: a release back on the first cell
        // is no click of its own.
        send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
        send(QEvent::MouseMove, 2, Qt::LeftButton);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!m_f->window.isActiveWindow());
        send(QEvent::MouseButtonRelease, 0, Qt::NoButton);
        QCOMPARE(m_f->grid()[5], u"###..."_s);
    }

    // Copied out, the image is the scene file's text for it; pasted onto another image, that
    // image becomes the same, and one undo takes the paste back.
    void clipboard_round_trip() {
        press(QKeySequence(u"Ctrl+C"_s));
        const QString text = QGuiApplication::clipboard()->text();
        ImageCells cells{};
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                cells[static_cast<std::size_t>(row * Columns + column)] =
                    m_f->scene.cell(row, column, 2);
            }
        }
        QCOMPARE(text, QString::fromStdString(format_image_text(cells)));

        m_f->click(u"Reculer"_s);
        m_f->led(1, 1)->setFocus();
        press(QKeySequence(u"Ctrl+V"_s));
        QCOMPARE(m_f->scene.Image_Courante, 1);
        QCOMPARE(m_f->grid(), m_f->image(2));
        QCOMPARE(marks(), (QList<int>{2, 2, 3}));
        press(QKeySequence(u"Ctrl+Z"_s));
        QCOMPARE(marks(), (QList<int>{1, 2, 3}));
        QCOMPARE(m_f->grid(), m_f->image(1));
    }

    // Text edited by hand, commas and all, pastes too.
    void paste_takes_text_from_an_editor() {
        QString text;
        for (int i = 0; i < Rows * Columns; ++i) {
            text += (i == 0 ? u""_s : u","_s) + (i < 16 && i >= 8 ? u"1"_s : u"0"_s);
        }
        QGuiApplication::clipboard()->setText(text);
        press(QKeySequence(u"Ctrl+V"_s));
        QCOMPARE(m_f->grid()[0], u"######"_s);
        QCOMPARE(m_f->scene.cell(7, 7, 2), 0);
    }

    // Text that is no image changes nothing, adds no step, and says why.
    void paste_of_other_text_refuses_it() {
        QGuiApplication::clipboard()->setText(u"LDATA  32, 0, 0, 0, 0, 0"_s);
        const Scene before = m_f->scene;
        const QStringList shown = m_f->grid();
        const QStringList boxes = collect_message_boxes([] { press(QKeySequence(u"Ctrl+V"_s)); });
        QCOMPARE(boxes, QStringList{QString::fromStdString(
                            parse_image_text("LDATA  32, 0, 0, 0, 0, 0").message())});
        QVERIFY(m_f->scene == before);
        QCOMPARE(m_f->grid(), shown);
        // The next undo takes back the step before: the image 3 the set-up stepped to.
        m_f->back_to_the_window();
        press(QKeySequence(u"Ctrl+Z"_s));
        QCOMPARE(m_f->scene.Nombre_Images, 2);
    }

    // A load is one step: undo gives back the scene as it was before, the count label too.
    void undo_takes_back_a_load() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Scene file_scene;
        file_scene.Nombre_Images = 5;
        file_scene.cell(3, 3, 5) = 1;
        QFile file(dir.filePath(u"vague.scn"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(format_scene_file(file_scene)));
        file.close();
        m_f->scene.Chemin = dir.path().toStdString();
        m_f->scene.Nom_Scene = "vague";
        const Scene before = m_f->scene;

        press(QKeySequence(u"Ctrl+O"_s));
        auto* charger = m_f->window.findChild<Charger*>();
        QVERIFY(charger != nullptr);
        QTest::mouseClick(charger->findChild<QPushButton*>(u"Action"_s), Qt::LeftButton);
        QCOMPARE(m_f->scene.Nombre_Images, 5);
        QCOMPARE(m_f->count_label(), u"5"_s);

        m_f->back_to_the_window();
        press(QKeySequence(u"Ctrl+Z"_s));
        QCOMPARE(m_f->scene.Motifs, before.Motifs);
        QCOMPARE(m_f->scene.Nombre_Images, 3);
        QCOMPARE(m_f->count_label(), u"3"_s);
        QCOMPARE(m_f->grid(), m_f->image(2));
        press(QKeySequence(u"Ctrl+Y"_s));
        QCOMPARE(m_f->scene.Nombre_Images, 5);
        QCOMPARE(m_f->scene.cell(3, 3, 5), 1);
    }

    // A scene file opened by its name (the command line, a drop) is a step like a load.
    void undo_takes_back_a_file_opened_by_name() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Scene file_scene;
        file_scene.Nombre_Images = 6;
        QFile file(dir.filePath(u"vague.scn"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(format_scene_file(file_scene)));
        file.close();
        const Scene before = m_f->scene;

        m_f->window.open_scene_file(file.fileName());
        QCOMPARE(m_f->scene.Nombre_Images, 6);
        press(QKeySequence(u"Ctrl+Z"_s));
        QCOMPARE(m_f->scene.Motifs, before.Motifs);
        QCOMPARE(m_f->scene.Nombre_Images, 3);
        QCOMPARE(m_f->count_label(), u"3"_s);
    }

    // Playback between two steps leaves the history alone.
    void playback_does_not_disturb_the_history() {
        press(QKeySequence(u"Ctrl+D"_s));
        m_f->click(u"Auto"_s);
        for (int tick = 0; tick < 5; ++tick) {
            QVERIFY(QMetaObject::invokeMethod(m_f->timer(), "timeout"));
        }
        m_f->led(1, 1)->setFocus();
        press(QKeySequence(u"Ctrl+Z"_s));
        QCOMPARE(marks(), (QList<int>{1, 2, 3}));
        QCOMPARE(m_f->scene.Image_Courante, 2);
        QVERIFY(m_f->timer()->isActive());
    }

private:
    // The marks of images 1..count: the number each image carried at the start, 0 for empty.
    QList<int> marks() const {
        QList<int> found;
        for (int image = 1; image <= m_f->scene.Nombre_Images; ++image) {
            found << m_f->scene.cell(7, 7, image);
        }
        return found;
    }

    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::EditingTests)

#include "editing_tests.moc"
