// The grid's context menu and the keys of the image commands, in the real window.

#include <memory>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include "mainform_fixture.h"
#include "test_main.h"

namespace motifs::testing {

class GridMenuTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
        m_f->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_f->window));
    }
    void cleanup() {
        if (QMenu* open = menu(); open != nullptr) {
            open->hide();
        }
        m_f.reset();
    }

    void a_right_click_opens_the_menu_and_toggles_nothing() {
        QTest::mouseClick(m_f->led(3, 2), Qt::RightButton);
        // Qt sends the menu's request on its own for a real right click; the test sends it too.
        QContextMenuEvent request(QContextMenuEvent::Mouse, m_f->led(3, 2)->rect().center(),
                                  m_f->led(3, 2)->mapToGlobal(m_f->led(3, 2)->rect().center()));
        QApplication::sendEvent(m_f->led(3, 2), &request);
        QTRY_VERIFY(menu() != nullptr && menu()->isVisible());
        QCOMPARE(m_f->scene.cell(3, 2, 1), 0);
        QCOMPARE(m_f->led(3, 2)->colour(), White);
    }

    void the_menu_holds_every_command_beyond_the_parts_with_its_key() {
        open_from_keyboard();
        QStringList captions;
        for (const QAction* action : menu()->actions()) {
            captions << (action->isSeparator() ? u"-"_s : action->text());
            if (!action->isSeparator()) {
                QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
            }
        }
        const QStringList expected = {
            u"Undo"_s,
            u"Redo"_s,
            u"-"_s,
            u"Copy"_s,
            u"Paste"_s,
            u"-"_s,
            u"Duplicate"_s,
            u"Insert"_s,
            u"Delete"_s,
            u"-"_s,
            u"Move earlier"_s,
            u"Move later"_s,
            u"-"_s,
            u"Shift left"_s,
            u"Shift right"_s,
            u"Shift up"_s,
            u"Shift down"_s,
            u"Rotate clockwise"_s,
            u"Rotate counter-clockwise"_s,
            u"Mirror left\u2013right"_s,
            u"Flip top\u2013bottom"_s,
            u"Invert"_s,
        };
        // Later features add to the end of their groups; what is here stays in this order.
        for (qsizetype at = 0; at < expected.size(); ++at) {
            QVERIFY2(at < captions.size(), qPrintable(expected[at]));
            if (captions[at] != expected[at]) {
                QFAIL(qPrintable(
                    u"at %1: %2, expected %3"_s.arg(at).arg(captions[at], expected[at])));
            }
        }
    }

    // Shift+F10, and the Menu key on a cell (which the window system turns into a request
    // for the menu from the keyboard), open it over the focused cell.
    void the_keyboard_opens_it_over_the_focused_cell_data() {
        QTest::addColumn<bool>("menu_key");
        QTest::newRow("Shift+F10") << false;
        QTest::newRow("Menu") << true;
    }
    void the_keyboard_opens_it_over_the_focused_cell() {
        QFETCH(bool, menu_key);
        ColourButton* cell = m_f->led(4, 5);
        cell->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), cell);
        const QPoint middle = cell->mapToGlobal(cell->rect().center());
        if (menu_key) {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, {}, m_f->window.pos());
            QApplication::sendEvent(cell, &request);
        } else {
            QTest::keyClick(cell, Qt::Key_F10, Qt::ShiftModifier);
        }
        QTRY_VERIFY(menu() != nullptr && menu()->isVisible());
        QCOMPARE(menu()->pos(), middle);
        QCOMPARE(m_f->led(4, 5)->colour(), White);
    }

    void an_entry_chosen_runs_its_command() {
        m_f->scene.cell(2, 1, 1) = 1;
        m_f->window.show_image(1);
        open_from_keyboard();
        QAction* rotate = nullptr;
        for (QAction* action : menu()->actions()) {
            if (action->text() == u"Rotate clockwise"_s) {
                rotate = action;
            }
        }
        QVERIFY(rotate != nullptr);
        QTest::mouseMove(menu(), menu()->actionGeometry(rotate).center());
        QTest::mouseClick(menu(), Qt::LeftButton, {}, menu()->actionGeometry(rotate).center());
        QTRY_VERIFY(!menu()->isVisible());
        QCOMPARE(m_f->grid(), (QStringList{u"......"_s, u"....#."_s, u"......"_s, u"......"_s,
                                           u"......"_s, u"......"_s}));
    }

    // One lit cell at row 2, column 1 (the second of each), and where each key sends it.
    void each_key_of_the_image_commands_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QStringList>("grid");
        const auto lit_at = [](int row, int column) {
            QStringList grid(6, u"......"_s);
            grid[row - 1][column] = u'#';
            return grid;
        };
        QTest::newRow("shift left") << QKeySequence(u"Ctrl+Shift+Left"_s) << lit_at(2, 0);
        QTest::newRow("shift right") << QKeySequence(u"Ctrl+Shift+Right"_s) << lit_at(2, 2);
        QTest::newRow("shift up") << QKeySequence(u"Ctrl+Shift+Up"_s) << lit_at(1, 1);
        QTest::newRow("shift down") << QKeySequence(u"Ctrl+Shift+Down"_s) << lit_at(3, 1);
        QTest::newRow("rotate clockwise") << QKeySequence(u"Ctrl+R"_s) << lit_at(2, 4);
        QTest::newRow("rotate counter-clockwise")
            << QKeySequence(u"Ctrl+Shift+R"_s) << lit_at(5, 1);
        QTest::newRow("mirror") << QKeySequence(u"Ctrl+M"_s) << lit_at(2, 4);
        QTest::newRow("flip") << QKeySequence(u"Ctrl+Shift+M"_s) << lit_at(5, 1);
        QStringList inverted(6, u"######"_s);
        inverted[1][1] = u'.';
        QTest::newRow("invert") << QKeySequence(u"Ctrl+Shift+I"_s) << inverted;
    }
    void each_key_of_the_image_commands() {
        QFETCH(QKeySequence, keys);
        QFETCH(QStringList, grid);
        m_f->click_led(2, 1); // a step of its own, which undo leaves
        m_f->led(6, 5)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), m_f->led(6, 5));
        QTest::keyClick(m_f->led(6, 5), keys[0].key(), keys[0].keyboardModifiers());
        QCOMPARE(m_f->grid(), grid);
        QCOMPARE(m_f->image(1), grid);
        QTest::keyClick(m_f->led(6, 5), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_f->scene.cell(2, 1, 1), 1);
    }

    void the_keys_move_the_current_image_earlier_and_later() {
        for (std::int16_t image = 1; image <= 3; ++image) {
            m_f->scene.cell(7, 7, image) = image;
        }
        m_f->scene.Nombre_Images = 3;
        m_f->type(u"2"_s);
        m_f->led(1, 0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_f->led(1, 0), Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_f->field()->text(), u"1"_s);
        QCOMPARE(m_f->scene.cell(7, 7, 1), 2);
        QTest::keyClick(m_f->led(1, 0), Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(m_f->led(1, 0), Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_f->field()->text(), u"3"_s);
        QCOMPARE(m_f->scene.cell(7, 7, 1), 1);
        QCOMPARE(m_f->scene.cell(7, 7, 2), 3);
        QCOMPARE(m_f->scene.cell(7, 7, 3), 2);
    }

private:
    QMenu* menu() const { return m_f->window.findChild<QMenu*>(u"grid_menu"_s); }

    void open_from_keyboard() {
        m_f->led(1, 0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_f->led(1, 0), Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(menu() != nullptr && menu()->isVisible());
    }

    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::GridMenuTests)

#include "grid_menu_tests.moc"
