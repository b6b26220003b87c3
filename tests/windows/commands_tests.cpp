/*
 * Runs the main window's command table against a real, active window. Each test gets its own
 * fixture, so a command added by one test is gone before the next. Two tests walk what the window
 * already holds, its actions, menus and table entries, and compare keys, names and captions; the
 * other two add a command at run time and drive it with simulated key presses. Those presses reach
 * a shortcut only while the window is active, which the setup waits for.
 */
#include "windows/commands.h"

#include <memory>

#include <QAction>
#include <QHash>
#include <QMenuBar>
#include <QTest>

#include "mainform_fixture.h"
#include "test_main.h"

namespace motifs::testing {

class CommandsTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
        m_f->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_f->window));
    }
    void cleanup() { m_f.reset(); }

    // A key two actions hold runs neither: Qt only reports it as ambiguous.
    void every_key_belongs_to_one_action() {
        // Maps each key to the object name of the action seen holding it.
        QHash<QKeySequence, QString> holders;
        QList<QAction*> actions = m_f->window.actions();
        for (const QMenu* menu : m_f->window.menuBar()->findChildren<QMenu*>()) {
            actions += menu->actions();
        }
        // The three lists may overlap, so one action can come up more than once.
        actions += m_f->window.menuBar()->actions();
        for (const QAction* action : actions) {
            for (const QKeySequence& key : action->shortcuts()) {
                const QString& holder = holders[key];
                // Meeting the same action again passes, since the holder's name equals its own;
                // only a different name on the same key fails.
                QVERIFY2(holder.isEmpty() || holder == action->objectName(),
                         qPrintable(key.toString() + u" held by "_s + holder + u" and "_s +
                                    action->objectName()));
                holders[key] = action->objectName();
            }
        }
        // Without this, a walk that gathered no keys at all would pass.
        QVERIFY(holders.contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    }

    void every_command_is_an_action_of_the_window_by_its_name() {
        const CommandTable& commands = m_f->window.commands();
        QVERIFY(!commands.entries().empty());
        for (const CommandTable::Entry& entry : commands.entries()) {
            QCOMPARE(commands.action(entry.command.name), entry.action);
            QCOMPARE(m_f->find<QAction>(u"key_"_s + entry.command.name), entry.action);
            QCOMPARE(entry.action->shortcuts(), entry.command.keys);
            QVERIFY(!entry.command.caption.isEmpty());
        }
        // An unknown name gives a null action, not some default.
        QCOMPARE(commands.action(u"no such command"_s), nullptr);
    }

    // What a later feature does to bring in a command: its key works at once, from any control.
    void a_command_added_later_runs_from_its_key() {
        int runs = 0;
        QAction* action = m_f->window.commands().add(
            {u"later"_s, u"Later"_s, {Qt::CTRL | Qt::ALT | Qt::Key_L}, [&runs] {
                 ++runs;
             }});
        QCOMPARE(action->text(), u"Later"_s);
        // Focus sits in a control, so the key press has to get past it to reach the action.
        m_f->field()->setFocus();
        QTest::keyClick(m_f->field(), Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(runs, 1);
    }

    void a_checkable_command_keeps_its_state_in_its_action() {
        QList<bool> seen;
        // Declared before the call because the handler captures it by reference and reads it only
        // when run, after the assignment.
        QAction* action = nullptr;
        action = m_f->window.commands().add({u"switch"_s,
                                             u"Switch"_s,
                                             {Qt::ALT | Qt::Key_W},
                                             [&] { seen << action->isChecked(); },
                                             MenuGroup::View,
                                             true});
        QVERIFY(!action->isChecked());
        QTest::keyClick(m_f->led(1, 0), Qt::Key_W, Qt::AltModifier);
        QTest::keyClick(m_f->led(1, 0), Qt::Key_W, Qt::AltModifier);
        // The state flips before the handler runs: the first press records true, the second false.
        QCOMPARE(seen, (QList<bool>{true, false}));
    }

private:
    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::CommandsTests)

#include "commands_tests.moc"
