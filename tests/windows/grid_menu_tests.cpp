// The grid's context menu and the keys of the image commands, in the real window.

#include <memory>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include "mainform_fixture.h"
#include "test_main.h"
#include "windows/commands.h"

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

    // Grouped in submenus, each entry with its key and a mnemonic of its own in its menu.
    void the_menu_holds_every_command_beyond_the_parts_with_its_key() {
        open_from_keyboard();
        const QStringList expected = {
            u"&Edit: &Undo, &Redo, -, &Copy, &Paste"_s,
            u"I&mage: &Duplicate, &Insert, De&lete, -, Move &earlier, Move la&ter"_s,
            u"&Transform: Shift &left, Shift &right, Shift &up, Shift &down, "
            u"Rotate &clockwise, Rotate c&ounter-clockwise, &Mirror left\u2013right, "
            u"&Flip top\u2013bottom, In&vert"_s,
            u"&View: &Onion skin, Onion skin shows the &next image too, &Images\u2026"_s,
            u"-"_s,
            u"&Import\u2026"_s,
            u"E&xport\u2026"_s,
        };
        QStringList shown;
        for (const QAction* action : menu()->actions()) {
            if (action->isSeparator()) {
                shown << u"-"_s;
            } else if (action->menu() != nullptr) {
                QStringList entries;
                for (const QAction* entry : action->menu()->actions()) {
                    entries << (entry->isSeparator() ? u"-"_s : entry->text());
                    if (!entry->isSeparator()) {
                        QVERIFY2(!entry->shortcut().isEmpty(), qPrintable(entry->text()));
                    }
                }
                shown << action->text() + u": "_s + entries.join(u", "_s);
            } else {
                QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
                shown << action->text();
            }
        }
        // Later features add to the end of their groups; what is here stays in this order.
        for (qsizetype at = 0; at < expected.size(); ++at) {
            QVERIFY2(at < shown.size(), qPrintable(expected[at]));
            QCOMPARE(shown[at], expected[at]);
        }
        check_mnemonics(menu());
    }

    // Every menu, the File menu too, fits on a 1280 × 900 screen at twice the scale: 640 × 450
    // of Qt's pixels, with the screen's panels besides.
    void every_menu_fits_on_the_screen_at_twice_the_scale() {
        open_from_keyboard();
        QList<QMenu*> menus{menu(), m_f->window.findChild<QMenu*>(u"Files"_s)};
        for (QAction* action : menu()->actions()) {
            if (action->menu() != nullptr) {
                menus << action->menu();
            }
        }
        QCOMPARE(menus.size(), 6);
        for (QMenu* shown : menus) {
            const QSize size = shown->sizeHint();
            QVERIFY2(size.height() <= 400 && size.width() <= 640,
                     qPrintable(shown->objectName() +
                                u" %1 x %2"_s.arg(size.width()).arg(size.height())));
        }
    }

    // Menus grey what cannot act: at the start, with nothing done, undo, redo, the moves and
    // delete; after a stroke and at image 2 of two, undo and move earlier can.
    void the_menus_grey_what_cannot_act() {
        open_from_keyboard();
        const QStringList greyed_at_start = {u"key_undo"_s, u"key_redo"_s, u"key_delete"_s,
                                             u"key_move_earlier"_s, u"key_move_later"_s};
        QCOMPARE(greyed(), greyed_at_start);
        menu()->hide();
        m_f->click(u"avancer"_s);
        m_f->click_led(1, 1);
        open_from_keyboard();
        QCOMPARE(greyed(), (QStringList{u"key_redo"_s, u"key_move_later"_s}));
        menu()->hide();
        // Closed, every action is enabled again, so that its key still comes to say why not.
        for (const CommandTable::Entry& entry : m_f->window.commands().entries()) {
            QVERIFY2(entry.action->isEnabled(), qPrintable(entry.action->objectName()));
        }
    }

    // A key for a command that cannot act changes nothing and says why, to a screen reader as
    // the bell's words; one that can act does it.
    void a_key_that_cannot_act_says_why_data() {
        QTest::addColumn<QKeySequence>("before");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("why");
        QTest::newRow("undo at the start")
            << QKeySequence() << QKeySequence(u"Ctrl+Z"_s) << u"There is nothing to undo"_s;
        QTest::newRow("redo at the end")
            << QKeySequence() << QKeySequence(u"Ctrl+Y"_s) << u"There is nothing to redo"_s;
        QTest::newRow("move earlier at image 1")
            << QKeySequence() << QKeySequence(u"Ctrl+Shift+PgUp"_s)
            << u"Image 1 is the first: it cannot move earlier"_s;
        QTest::newRow("move later at the last")
            << QKeySequence(u"Ctrl+PgDown"_s) << QKeySequence(u"Ctrl+Shift+PgDown"_s)
            << u"Image 2 is the last: it cannot move later"_s;
        QTest::newRow("previous at image 1")
            << QKeySequence() << QKeySequence(u"Ctrl+PgUp"_s) << u"Image 1 is the first"_s;
        QTest::newRow("delete the only image") << QKeySequence() << QKeySequence(u"Ctrl+Del"_s)
                                               << u"A scene keeps one image at least"_s;
    }
    void a_key_that_cannot_act_says_why() {
        QFETCH(QKeySequence, before);
        QFETCH(QKeySequence, key);
        QFETCH(QString, why);
        ColourButton* cell = m_f->led(1, 0);
        cell->setFocus(Qt::TabFocusReason);
        if (!before.isEmpty()) {
            QTest::keyClick(cell, before[0].key(), before[0].keyboardModifiers());
        }
        m_f->window.setAccessibleDescription({});
        const Scene scene = m_f->scene;
        QTest::keyClick(cell, key[0].key(), key[0].keyboardModifiers());
        QVERIFY(m_f->scene == scene);
        QCOMPARE(m_f->window.accessibleDescription(), why);
    }

    // At the last image a scene can have, Ctrl+Page Down steps nowhere and says so.
    void next_at_the_last_possible_image_says_why() {
        m_f->scene.Nombre_Images = Image_Max;
        m_f->window.set_count_label(Image_Max);
        m_f->type(QString::number(Image_Max));
        ColourButton* cell = m_f->led(1, 0);
        cell->setFocus(Qt::TabFocusReason);
        m_f->window.setAccessibleDescription({});
        const Scene scene = m_f->scene;
        QTest::keyClick(cell, Qt::Key_PageDown, Qt::ControlModifier);
        QVERIFY(m_f->scene == scene);
        QCOMPARE(m_f->window.accessibleDescription(), u"Image 100 is the last a scene can have"_s);
    }

    // At image 0, which the field can name, no image command acts on the scene.
    void at_image_0_the_image_commands_say_so() {
        m_f->type(u"0"_s);
        ColourButton* cell = m_f->led(1, 0);
        cell->setFocus(Qt::TabFocusReason);
        for (const char* keys : {"Ctrl+Shift+PgUp", "Ctrl+Shift+PgDown", "Ctrl+D", "Ctrl+Del"}) {
            const QKeySequence key(QString::fromLatin1(keys));
            m_f->window.setAccessibleDescription({});
            QTest::keyClick(cell, key[0].key(), key[0].keyboardModifiers());
            QCOMPARE(m_f->window.accessibleDescription(),
                     u"Image 0 is not an image of the scene"_s);
        }
        QCOMPARE(m_f->scene.Nombre_Images, 1);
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
        for (QAction* action : menu()->findChild<QMenu*>(u"grid_menu_transform"_s)->actions()) {
            if (action->text() == u"Rotate &clockwise"_s) {
                rotate = action;
            }
        }
        QVERIFY(rotate != nullptr);
        // In its submenu, opened as a user does.
        QMenu* transform = menu()->findChild<QMenu*>(u"grid_menu_transform"_s);
        QVERIFY(transform != nullptr);
        menu()->setActiveAction(transform->menuAction());
        QTest::keyClick(menu(), Qt::Key_Right);
        QTRY_VERIFY(transform->isVisible());
        QTest::mouseMove(transform, transform->actionGeometry(rotate).center());
        QTest::mouseClick(transform, Qt::LeftButton, {},
                          transform->actionGeometry(rotate).center());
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
    // The commands greyed in the menu and its submenus while it is open, by name.
    QStringList greyed() const {
        QStringList names;
        const auto look = [&names](const QMenu* in) {
            for (const QAction* action : in->actions()) {
                if (!action->isSeparator() && action->menu() == nullptr && !action->isEnabled()) {
                    names << action->objectName();
                }
            }
        };
        look(menu());
        for (QAction* action : menu()->actions()) {
            if (QMenu* sub = action->menu(); sub != nullptr) {
                // A submenu greys when it opens, as the user opens it.
                QMetaObject::invokeMethod(sub, &QMenu::aboutToShow);
                look(sub);
                QMetaObject::invokeMethod(sub, &QMenu::aboutToHide);
            }
        }
        // Greyed while open, the hidden submenus' entries were enabled again: look before.
        return names;
    }

    // No two entries of a menu share their mnemonic, and each has one.
    static void check_mnemonics(const QMenu* in) {
        QString seen;
        for (const QAction* action : in->actions()) {
            if (action->isSeparator()) {
                continue;
            }
            const QString text = action->text();
            const qsizetype amp = text.indexOf(u'&');
            QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
            const QChar letter = text[amp + 1].toLower();
            QVERIFY2(!seen.contains(letter), qPrintable(text));
            seen += letter;
            if (action->menu() != nullptr) {
                check_mnemonics(action->menu());
            }
        }
    }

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
