// The Images window following the user in a long scene: the current image and the keyboard's
// selection kept in view, read from the view's scroll position and from what it paints; a drag
// held at an edge scrolling; the main window's keys and menu inside it; a file dropped on it.

#include <memory>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "drop_test_support.h"
#include "files/scene_file.h"
#include "mainform_fixture.h"
#include "test_main.h"
#include "windows/image_strip.h"
#include "windows/images_window.h"

namespace motifs::testing {

namespace {

// A hundred images, each with its number in a cell the grid never shows.
Scene long_scene() {
    Scene scene;
    for (int image = 1; image <= Image_Max; ++image) {
        scene.cell(7, 7, image) = static_cast<std::int16_t>(image);
        scene.cell(First_Grid_Row, image % Grid_Columns, image) = 1;
    }
    return scene;
}

} // namespace

class ImagesWindowFollowsTests final : public QObject {
    Q_OBJECT

private slots:
    // A hundred images, as a load leaves them, image 1 current; the Images window open with
    // its first four rows in view.
    void init() {
        m_f = std::make_unique<MainformFixture>(long_scene());
        QVERIFY(m_f->ready);
        m_f->scene.Nombre_Images = Image_Max;
        m_f->window.set_count_label(Image_Max);
        activate_main_window();
        QTest::keyClick(m_f->led(1, 0), Qt::Key_T, Qt::ControlModifier);
        QTRY_VERIFY(images() != nullptr && images()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(images()));
        QCOMPARE(bar()->value(), 0);
        QVERIFY(!in_view(41));
    }
    void cleanup() { m_f.reset(); }

    // Whichever way an image becomes current, its thumbnail is in view, painted as the
    // current one.
    void the_current_image_is_scrolled_into_view_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("image");
        QTest::newRow("a typed number") << u"type 100"_s << 100;
        QTest::newRow("a step with Ctrl+Page Down") << u"type 40, Ctrl+PgDown"_s << 41;
        QTest::newRow("a move later") << u"type 40, Ctrl+Shift+PgDown"_s << 41;
        QTest::newRow("a load's last image shown by playback") << u"playback to 63"_s << 63;
        QTest::newRow("the strip's End and Enter") << u"strip End, Return"_s << 100;
    }
    void the_current_image_is_scrolled_into_view() {
        QFETCH(QString, how);
        QFETCH(int, image);
        if (how.startsWith(u"type"_s)) {
            const QStringList steps = how.split(u", "_s);
            m_f->type(steps[0].mid(5));
            m_f->led(1, 0)->setFocus(Qt::TabFocusReason);
            if (steps.size() > 1) {
                const QKeySequence key(steps[1]);
                QTest::keyClick(m_f->led(1, 0), key[0].key(), key[0].keyboardModifiers());
            }
        } else if (how.startsWith(u"playback"_s)) {
            m_f->scene.Image_Auto = 62; // a tick shows it and makes the next one current
            QMetaObject::invokeMethod(m_f->timer(), "timeout");
        } else {
            images()->activateWindow();
            QTRY_VERIFY(images()->isActiveWindow());
            strip()->setFocus();
            QTest::keyClick(strip(), Qt::Key_End);
            QVERIFY(in_view(100)); // the selection alone, before Return
            QTest::keyClick(strip(), Qt::Key_Return);
        }
        QCOMPARE(m_f->scene.Image_Courante, image);
        QVERIFY(bar()->value() > 0);
        QVERIFY2(in_view(image), qPrintable(QString::number(bar()->value())));
        // What the view paints there: the current image's highlight, in the view's own pixels.
        const QImage painted = images()->scroll_area()->viewport()->grab().toImage();
        const QRect tile = view_rect(image);
        QCOMPARE(painted.pixelColor(tile.topLeft() + QPoint(1, 1)),
                 strip()->palette().color(QPalette::Highlight));
    }

    // The arrows move the selection through the rows: it stays in view all the way down.
    void the_keyboard_selection_stays_in_view() {
        images()->activateWindow();
        QTRY_VERIFY(images()->isActiveWindow());
        strip()->setFocus();
        for (int step = 0; step < 9; ++step) {
            QTest::keyClick(strip(), Qt::Key_Down);
            QVERIFY2(in_view(strip()->selected()), qPrintable(QString::number(step)));
        }
        QCOMPARE(strip()->selected(), 91);
        QCOMPARE(m_f->scene.Image_Courante, 1);
        QTest::keyClick(strip(), Qt::Key_Home);
        QCOMPARE(bar()->value(), 0);
    }

    // A thumbnail held at the bottom edge scrolls the view on at a steady pace, and drops
    // where the pointer is, in view.
    void a_drag_at_the_edge_scrolls_and_lands_in_view() {
        QWidget* view = images()->scroll_area()->viewport();
        const QPoint start = strip()->thumbnail_rect(5).center();
        QTest::mousePress(strip(), Qt::LeftButton, {}, start);
        const QPoint edge(start.x(), view->height() - ImagesWindow::Scroll_Edge / 2);
        move_to(strip()->mapFrom(view, start + QPoint(0, 20)));
        move_to(strip()->mapFrom(view, edge));
        QTRY_VERIFY(bar()->value() >= 3 * ImagesWindow::Scroll_Step);
        const int scrolled = bar()->value();
        QCOMPARE(scrolled % ImagesWindow::Scroll_Step, 0);
        const QPoint there = strip()->mapFrom(view, edge);
        const int place = strip()->image_at(there);
        QTest::mouseRelease(strip(), Qt::LeftButton, {}, there);
        QVERIFY(place > 40);
        QCOMPARE(m_f->scene.cell(7, 7, place), 5);
        QCOMPARE(m_f->scene.Image_Courante, place);
        QVERIFY(in_view(place));
        // Released, it scrolls no more.
        const int after = bar()->value();
        QTest::qWait(4 * ImagesWindow::Scroll_Tick_Ms);
        QCOMPARE(bar()->value(), after);
    }

    // Held at the top edge, the drag scrolls back up at the same pace and drops in view.
    void a_drag_at_the_top_edge_scrolls_up() {
        m_f->type(u"100"_s);
        m_f->led(1, 0)->setFocus(Qt::TabFocusReason);
        const int bottom = bar()->value();
        QVERIFY(bottom > 0);
        QWidget* view = images()->scroll_area()->viewport();
        const QPoint start = view_rect(95).center();
        QTest::mousePress(strip(), Qt::LeftButton, {}, strip()->mapFrom(view, start));
        const QPoint edge(start.x(), ImagesWindow::Scroll_Edge / 2);
        move_to(strip()->mapFrom(view, start - QPoint(0, 20)));
        move_to(strip()->mapFrom(view, edge));
        QTRY_VERIFY(bar()->value() <= bottom - 3 * ImagesWindow::Scroll_Step);
        QCOMPARE((bottom - bar()->value()) % ImagesWindow::Scroll_Step, 0);
        const QPoint there = strip()->mapFrom(view, edge);
        const int place = strip()->image_at(there);
        QTest::mouseRelease(strip(), Qt::LeftButton, {}, there);
        QVERIFY(place < 95);
        QCOMPARE(m_f->scene.cell(7, 7, place), 95);
        QVERIFY(in_view(place));
    }

    // Closed while the main window's focus was elsewhere than the grid (in the image-number
    // field, after a number was typed), it gives the focus to the grid, not back to the field.
    void keys_close_it_onto_the_grid_from_the_field_data() { keys_close_it_data(); }
    void keys_close_it_onto_the_grid_from_the_field() {
        QFETCH(QKeySequence, key);
        activate_main_window();
        m_f->type(u"2"_s);
        QCOMPARE(QApplication::focusWidget(), m_f->field());
        images()->activateWindow();
        QTRY_VERIFY(images()->isActiveWindow());
        strip()->setFocus();
        QTest::keyClick(strip(), key[0].key(), key[0].keyboardModifiers());
        QTRY_VERIFY(!images()->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &m_f->window);
        QCOMPARE(QApplication::focusWidget(), m_f->led(1, 0));
    }

    // Ctrl+T in the main window, the Images window open behind it, brings it to the front
    // rather than closing it: it closes only from inside.
    void ctrl_t_from_the_main_window_brings_it_forward() {
        activate_main_window();
        QVERIFY(images()->isVisible());
        QTest::keyClick(m_f->led(1, 0), Qt::Key_T, Qt::ControlModifier);
        QTRY_VERIFY(images()->isActiveWindow());
        QVERIFY(images()->isVisible());
    }

    // A picture dropped on it is taken, as the main window takes one: this one is not there,
    // so the import says it cannot be read and the scene stays.
    void a_dropped_picture_is_taken() {
        const QTemporaryDir dir;
        const Scene before = m_f->scene;
        DropOutcome outcome;
        const QStringList messages = collect_message_boxes([&] {
            outcome = drop_onto(*images(), *files_data({dir.filePath(u"wave.gif"_s)}));
            QTRY_VERIFY_WITH_TIMEOUT(!m_f->window.importing(), 20000);
        });
        QVERIFY(outcome.entered);
        QCOMPARE(messages.size(), 1);
        QVERIFY(m_f->scene == before);
    }

    // The main window's keys work inside it: undo after a drag, the transforms, and the ones
    // that close it give the grid the focus back.
    void the_main_windows_keys_work_inside_it() {
        images()->activateWindow();
        QTRY_VERIFY(images()->isActiveWindow());
        strip()->setFocus();
        QTest::keyClick(strip(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_f->scene.cell(2, 0, 1), 1); // inverted
        QTest::keyClick(strip(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_f->scene.cell(2, 0, 1), 0);
        QTest::keyClick(strip(), Qt::Key_Z, Qt::ControlModifier); // nothing left: says why
        QCOMPARE(images()->accessibleDescription(), u"There is nothing to undo"_s);
    }

    // A command added once the window is there (as live preview's is) has its key there too.
    void a_command_added_later_runs_there_too() {
        int runs = 0;
        m_f->window.commands().add(
            {u"later"_s, u"Later"_s, {Qt::CTRL | Qt::ALT | Qt::Key_L}, [&runs] {
                 ++runs;
             }});
        images()->activateWindow();
        QTRY_VERIFY(images()->isActiveWindow());
        strip()->setFocus();
        QTest::keyClick(strip(), Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(runs, 1);
    }

    void keys_close_it_data() {
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
        QTest::newRow("Ctrl+T") << QKeySequence(Qt::CTRL | Qt::Key_T);
    }
    void keys_close_it() {
        QFETCH(QKeySequence, key);
        images()->activateWindow();
        QTRY_VERIFY(images()->isActiveWindow());
        strip()->setFocus();
        QTest::keyClick(strip(), key[0].key(), key[0].keyboardModifiers());
        QTRY_VERIFY(!images()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), m_f->led(1, 0));
    }

    // A right click on a thumbnail makes it current and offers the image commands on it,
    // greyed where they cannot act.
    void a_right_click_offers_the_image_commands() {
        images()->activateWindow();
        QTRY_VERIFY(images()->isActiveWindow());
        const QPoint at = strip()->thumbnail_rect(3).center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, strip()->mapToGlobal(at));
        QApplication::sendEvent(strip(), &request);
        QMenu* menu = images()->menu();
        QTRY_VERIFY(menu != nullptr && menu->isVisible());
        QCOMPARE(m_f->scene.Image_Courante, 3);
        QStringList names;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                names << action->objectName() + (action->isEnabled() ? u""_s : u" (grey)"_s);
            }
        }
        QVERIFY2(names.contains(u"key_duplicate (grey)"_s), qPrintable(names.join(u' ')));
        QVERIFY(names.contains(u"key_delete"_s));
        QVERIFY(names.contains(u"key_move_earlier"_s));
        QVERIFY(names.contains(u"key_rotate_clockwise"_s));
        QVERIFY(!names.contains(u"key_undo"_s));
        QVERIFY(!names.contains(u"key_export"_s));
        menu->hide();
    }

    // A scene file dropped on it opens as on the main window.
    void a_dropped_scene_file_opens() {
        QTemporaryDir dir;
        Scene small;
        small.Nombre_Images = 3;
        QFile file(dir.filePath(u"small.scn"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(format_scene_file(small)));
        file.close();
        const DropOutcome outcome = drop_onto(*images(), *files_data({file.fileName()}));
        QVERIFY(outcome.entered);
        QVERIFY(outcome.dropped);
        QCOMPARE(m_f->scene.Nombre_Images, 3);
        QCOMPARE(m_f->scene.Nom_Scene, "small");
    }

private:
    void activate_main_window() const {
        m_f->window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &m_f->window);
        m_f->led(1, 0)->setFocus(Qt::TabFocusReason);
    }
    ImagesWindow* images() const { return m_f->window.findChild<ImagesWindow*>(); }
    ImageStrip* strip() const { return images()->strip(); }
    QScrollBar* bar() const { return images()->scroll_area()->verticalScrollBar(); }
    // The thumbnail of `image` in the view's coordinates, and whether all of it shows.
    QRect view_rect(int image) const {
        const QRect tile = strip()->thumbnail_rect(image);
        return tile.translated(strip()->mapTo(images()->scroll_area()->viewport(), QPoint()));
    }
    bool in_view(int image) const {
        return images()->scroll_area()->viewport()->rect().contains(view_rect(image));
    }
    void move_to(const QPoint& point) const {
        QMouseEvent move(QEvent::MouseMove, point, strip()->mapToGlobal(point), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(strip(), &move);
    }

    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::ImagesWindowFollowsTests)

#include "images_window_follows_tests.moc"
