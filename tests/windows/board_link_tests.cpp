#include "windows/board_link.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include <termios.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "fake_board.h"
#include "mainform_fixture.h"
#include "test_main.h"
#include "windows/grid_menu.h"
#include "windows/live_preview.h"

namespace motifs::testing {

using namespace std::chrono_literals;

class BoardLinkTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(m_directory.isValid());
        // A name of its own: the serial port's lock file is named after it, and test programs
        // run side by side.
        m_board = std::make_unique<FakeBoard>(
            m_directory.filePath(u"board-%1-%2"_s.arg(::getpid()).arg(++m_boards)));
        QVERIFY(m_board->ok());
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
        m_f->fill_every_image();
        m_f->scene.Nombre_Images = 3;
        // The grid painted with image 1 as the store now holds it.
        m_f->type(u"1"_s);
        QCOMPARE(shown(), image(1));
    }
    void cleanup() {
        m_f.reset();
        m_board.reset();
    }

    // Opened raw: nothing the board says comes back to it, no byte is translated, nothing
    // waits for a line end.
    void sends_the_grid_at_open_on_a_raw_line() {
        m_f->click_led(2, 3);
        drive();
        QCOMPARE(m_board->frames(1), QStringList{shown()});

        const std::optional<termios> line = m_board->line_settings();
        QVERIFY(line);
        QCOMPARE(line->c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), tcflag_t{0});
        QCOMPARE(line->c_oflag & OPOST, tcflag_t{0});
        QCOMPARE(line->c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF | PARMRK),
                 tcflag_t{0});
        QCOMPARE(line->c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), tcflag_t{CS8});
        QCOMPARE(cfgetospeed(&*line), speed_t{B115200});
        QCOMPARE(cfgetispeed(&*line), speed_t{B115200});
    }

    void sends_it_again_at_each_hello() {
        m_f->click_led(1, 0);
        drive();
        QCOMPARE(m_board->frames(1), QStringList{shown()});
        m_board->say_hello();
        QCOMPARE(m_board->frames(1), QStringList{shown()});
        // A reset's stray bytes before it, and a hello in pieces.
        m_board->say("\xff\x00motifs-li"_ba);
        QCOMPARE(m_board->frames_within(100), QStringList{});
        m_board->say("ve 1\n"_ba);
        QCOMPARE(m_board->frames(1), QStringList{shown()});
        QCOMPARE(m_board->frames_within(100), QStringList{});
    }

    // The window speaks each version a board says: the newest until one is said, then the
    // board's own, and again the newest for a board that says so. A frame of the wrong
    // version would read here as a bad frame.
    void speaks_the_version_each_board_says() {
        m_f->click_led(2, 3);
        drive();
        QCOMPARE(m_board->frames(1), QStringList{shown()});
        m_board->say_hello(1);
        QCOMPARE(m_board->frames(1), QStringList{shown()});
        m_f->click_led(5, 1);
        QCOMPARE(m_board->frames(1), QStringList{shown()});
        m_board->say_hello(2);
        QCOMPARE(m_board->frames(1), QStringList{shown()});
        m_f->click_led(5, 2);
        QCOMPARE(m_board->frames(1), QStringList{shown()});
        QCOMPARE(m_board->frames_within(100), QStringList{});
    }

    // Each change goes as one frame of what the grid then shows, in order; a rule that
    // paints twice (a tick shows Image_Auto, then the image it moves to) sends the second.
    void follows_clicks_steps_undo_and_playback_in_order() {
        drive();
        QStringList expected{shown()};
        QStringList sent = m_board->frames(1);
        const auto after = [&](const std::function<void()>& change) {
            // At a person's pace: the line is free again, and no change waits for another.
            QTest::qWait(10);
            change();
            expected << shown();
            sent << m_board->frames(1);
        };
        const auto key = [&](Qt::Key pressed, Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(&m_f->window, pressed, modifiers);
        };
        after([&] { m_f->click_led(1, 0); });
        after([&] { m_f->click(u"avancer"_s); });
        after([&] { m_f->click_led(6, 5); });
        // A drag: each move paints the cells it enters, and goes as the grid then shows.
        QWindow* handle = m_f->window.windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, m_f->led_centre(3, 0));
        after([&] { QTest::mouseMove(handle, m_f->led_centre(3, 2)); });
        after([&] { QTest::mouseMove(handle, m_f->led_centre(3, 5)); });
        QTest::mouseRelease(handle, Qt::LeftButton, {}, m_f->led_centre(3, 5));
        after([&] { key(Qt::Key_Z, Qt::ControlModifier); });
        after([&] { key(Qt::Key_Z, Qt::ControlModifier); });
        after([&] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); });
        after([&] { key(Qt::Key_PageDown, Qt::ControlModifier); });
        after([&] { key(Qt::Key_PageDown, Qt::ControlModifier); });
        QCOMPARE(m_f->scene.Image_Courante, m_f->scene.Nombre_Images);
        // "x" on the last image paints it empty, then the new last one: only that one goes.
        after([&] { m_f->click(u"Effacer"_s); });
        after([&] { m_f->type(u"1"_s); });
        QCOMPARE(sent, expected);
        QCOMPARE(m_board->frames_within(100), QStringList{});

        speed()->setValue(100);
        m_current = m_f->scene.Image_Courante;
        m_f->click(u"Auto"_s);
        QStringList played;
        QList<int> images;
        for (int tick = 0; tick < 4; ++tick) {
            QVERIFY(QTest::qWaitFor([&] { return m_f->scene.Image_Courante != current(); }));
            m_current = m_f->scene.Image_Courante;
            played << shown();
            images << m_current;
        }
        m_f->click(u"Auto"_s);
        QList<int> cycle; // from image 1: 2, 3 ... the count, 1, 2 ...
        for (int tick = 1; tick <= 4; ++tick) {
            cycle << tick % m_f->scene.Nombre_Images + 1;
        }
        QCOMPARE(images, cycle);
        QCOMPARE(m_board->frames(played.size()), played);
        QCOMPARE(m_board->frames_within(150), QStringList{});
    }

    // A step that leaves the grid as it was sends nothing: "<-" on image 1.
    void sends_nothing_when_the_grid_is_unchanged() {
        drive();
        QCOMPARE(m_board->frames(1).size(), 1);
        m_f->click(u"Reculer"_s);
        QCOMPARE(m_f->scene.Image_Courante, 1);
        QCOMPARE(m_board->frames_within(100), QStringList{});
    }

    // A board that reads nothing for a while: the frame on its way when it stopped arrives,
    // then only the newest image, however many came between.
    void newest_image_wins_behind_a_slow_board() {
        drive();
        QCOMPARE(m_board->frames(1).size(), 1);
        QVERIFY(m_board->stop_reading() > 0);

        m_f->click_led(1, 0);
        const QString in_flight = shown();
        QTest::qWait(20);
        for (int column = 1; column < Grid_Columns; ++column) {
            m_f->click_led(3, column);
            QTest::qWait(20);
        }
        m_f->click(u"avancer"_s);
        QTest::qWait(20);
        m_f->click_led(4, 4);
        QTest::qWait(100);

        QCOMPARE(m_board->frames(2), (QStringList{in_flight, shown()}));
        QCOMPARE(m_board->frames_within(200), QStringList{});
    }

    // Changes faster than a frame's time on the line go as the one on the line, then the
    // newest: nothing piles up in the kernel either.
    void one_frame_on_the_line_at_a_time() {
        drive({.frame_time = 400ms});
        QCOMPARE(m_board->frames(1).size(), 1);
        QTest::qWait(450);
        m_f->click_led(1, 0);
        QCoreApplication::processEvents();
        const QString first = shown();
        for (int column = 0; column < Grid_Columns; ++column) {
            m_f->click_led(5, column);
            QCoreApplication::processEvents();
        }
        QCOMPARE(m_board->frames_within(100), QStringList{first});
        QCOMPARE(m_board->frames(1), QStringList{shown()});
    }

    // Unplugged, the board is looked for on its port again; once back, it is shown the grid
    // as it is then.
    void unplugged_board_is_found_again() {
        const BoardLink* link = drive();
        QCOMPARE(m_board->frames(1).size(), 1);
        m_board->unplug();
        QVERIFY(QTest::qWaitFor([&] { return !link->port_open(); }, 2000));
        m_f->click_led(2, 2);
        m_f->click(u"avancer"_s);
        QTest::qWait(3 * Retry_Ms);

        m_board->plug();
        QVERIFY(QTest::qWaitFor([&] { return link->port_open(); }, 2000));
        QCOMPARE(m_board->frames(1), QStringList{shown()});
        m_f->click_led(6, 0);
        QCOMPARE(m_board->frames(1), QStringList{shown()});
        // Unplugged again while a change is on its way.
        m_board->unplug();
        m_f->click_led(6, 1);
        m_board->plug();
        QVERIFY(
            QTest::qWaitFor([&] { return m_board->frames(1, 0) == QStringList{shown()}; }, 2000));
    }

    // One message names the port and why; the window goes on, and the board is found once
    // it is there.
    void unopenable_port_gives_one_message() {
        const QString missing = m_directory.filePath(u"no-board-%1"_s.arg(::getpid()));
        const BoardLink* link = nullptr;
        const QStringList messages = collect_message_boxes([&] {
            link =
                drive_board(m_f->window, missing, {.retry = std::chrono::milliseconds(Retry_Ms)});
            QTest::qWait(6 * Retry_Ms);
        });
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.front().contains(missing), qPrintable(messages.front()));
        QVERIFY2(messages.front().contains(u"No such file or directory"_s),
                 qPrintable(messages.front()));
        QVERIFY(!link->port_open());

        m_f->click_led(3, 3);
        QVERIFY(QFile::link(QFile::symLinkTarget(m_board->path()), missing));
        QVERIFY(QTest::qWaitFor([&] { return link->port_open(); }, 2000));
        QCOMPARE(m_board->frames(1), QStringList{shown()});
    }

    // A board of another protocol is told about once, and sent nothing until it says ours.
    void another_protocol_version_is_told() {
        drive();
        QCOMPARE(m_board->frames(1).size(), 1);
        const QStringList messages = collect_message_boxes([&] {
            m_board->say_hello(3);
            QTest::qWait(100);
            m_f->click_led(1, 1);
            m_board->say_hello(3);
            QTest::qWait(100);
        });
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.front().contains(u"version 3 of the live protocol"_s),
                 qPrintable(messages.front()));
        QVERIFY2(messages.front().contains(u"motifs versions 1 to 2"_s),
                 qPrintable(messages.front()));
        QCOMPARE(m_board->frames_within(100), QStringList{});

        m_board->say_hello(1);
        QCOMPARE(m_board->frames(1), QStringList{shown()});
    }

    // A board that another sketch of another version was uploaded to meanwhile is told
    // again, of the version it speaks now; the same version said again is not.
    void a_board_that_changes_its_version_is_told_again() {
        drive();
        QCOMPARE(m_board->frames(1).size(), 1);
        const QStringList messages = collect_message_boxes([&] {
            m_board->say_hello(3);
            QTest::qWait(100);
            m_board->say_hello(4);
            QTest::qWait(100);
            m_board->say_hello(4);
            QTest::qWait(100);
        });
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages[0].contains(u"version 3 of the live protocol"_s),
                 qPrintable(messages[0]));
        QVERIFY2(messages[1].contains(u"version 4 of the live protocol"_s),
                 qPrintable(messages[1]));
        QCOMPARE(m_board->frames_within(100), QStringList{});
    }

    // A board that says one version, then another, again and again, as fast as the line
    // goes: at any moment at most one box about it is on the screen, no box waits inside
    // another's event loop, and the box names the version said last. Once OK is pressed, the
    // next new version opens one box again.
    void changing_versions_keep_one_box() {
        drive();
        QCOMPARE(m_board->frames(1).size(), 1);
        const AwaitMessageBoxes awaiting;
        const auto boxes = [] {
            int count = 0;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                count += qobject_cast<QMessageBox*>(widget) != nullptr ? 1 : 0;
            }
            return count;
        };
        int most = 0;
        for (int round = 0; round < 200; ++round) {
            QByteArray hellos;
            for (int i = 0; i < 10; ++i) {
                hellos += QByteArray::fromStdString(live_hello(3 + (round * 10 + i) % 2));
            }
            m_board->say(hellos);
            QTest::qWait(1);
            most = std::max(most, boxes());
        }
        m_board->say(QByteArray::fromStdString(live_hello(7)));
        QVERIFY(QTest::qWaitFor(
            [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box != nullptr && box->text().contains(u"version 7 of"_s);
            },
            2000));
        QCOMPARE(most, 1);
        QCOMPARE(boxes(), 1);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box->isVisible());
        QVERIFY(box->isModal());
        box->button(QMessageBox::Ok)->click();
        QVERIFY(QTest::qWaitFor([&] { return boxes() == 0; }, 2000));

        m_board->say(QByteArray::fromStdString(live_hello(8)));
        QVERIFY(QTest::qWaitFor([&] { return boxes() == 1; }, 2000));
        box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr && box->text().contains(u"version 8 of"_s));
        box->button(QMessageBox::Ok)->click();
        QVERIFY(QTest::qWaitFor([&] { return boxes() == 0; }, 2000));
        // And the board that comes back to ours is sent the grid.
        m_board->say_hello();
        QCOMPARE(m_board->frames(1), QStringList{shown()});
    }

    // Versions said in one breath, faster than the window shows a box: the box names the
    // last, and keeps those words once every word said meanwhile is shown.
    void versions_said_at_once_leave_the_last_in_the_box() {
        drive();
        QCOMPARE(m_board->frames(1).size(), 1);
        const AwaitMessageBoxes awaiting;
        m_board->say(QByteArray::fromStdString(live_hello(3) + live_hello(4) + live_hello(5)));
        const auto box_text = [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box != nullptr ? box->text() : QString();
        };
        QVERIFY(QTest::qWaitFor([&] { return !box_text().isEmpty(); }, 2000));
        QTest::qWait(200);
        QVERIFY2(box_text().contains(u"version 5 of"_s), qPrintable(box_text()));
        qobject_cast<QMessageBox*>(QApplication::activeModalWidget())
            ->button(QMessageBox::Ok)
            ->click();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 2000));
    }

    // With --board the command starts checked and driving; unchecked, nothing more goes, and
    // checked again the board is sent the grid as it is by then.
    void live_preview_command_turns_the_board_on_and_off() {
        auto* live = new LivePreview(m_f->window, m_board->path(), {}, fast());
        QAction* command = live_preview();
        QVERIFY(command != nullptr);
        QVERIFY(command->isCheckable());
        QVERIFY(command->isChecked());
        QVERIFY(live->link() != nullptr && live->link()->port_open());
        QCOMPARE(m_board->frames(1), QStringList{shown()});

        command->trigger();
        QVERIFY(!command->isChecked());
        QCOMPARE(live->link(), nullptr);
        QVERIFY(m_f->window.findChild<BoardLink*>() == nullptr);
        m_f->click_led(2, 4);
        QCOMPARE(m_board->frames_within(100), QStringList{});

        command->trigger();
        QVERIFY(command->isChecked());
        QVERIFY(live->link() != nullptr && live->link()->port_open());
        QCOMPARE(m_board->frames(1), QStringList{shown()});
    }

    // In the grid's menu, with the board's commands.
    void live_preview_is_in_the_grid_menu() {
        new LivePreview(
            m_f->window, {}, [] { return QStringList{}; }, fast());
        auto* menu = m_f->window.findChild<GridMenu*>();
        QVERIFY(menu != nullptr);
        menu->open_at(m_f->window.mapToGlobal(QPoint(50, 50)));
        QVERIFY(menu->menu()->actions().contains(live_preview()));
        QCOMPARE(live_preview()->text(), u"&Live preview"_s);
        menu->menu()->close();
    }

    // Without --board, the port is chosen among those there are, without blocking the window.
    void live_preview_without_a_port_asks_for_one() {
        const QString other = m_directory.filePath(u"other"_s);
        auto* live = new LivePreview(
            m_f->window, {},
            [&] {
                return QStringList{other, m_board->path()};
            },
            fast());
        QVERIFY(!live_preview()->isChecked());
        QCOMPARE(live->link(), nullptr);

        live_preview()->trigger();
        auto* chooser = m_f->window.findChild<QInputDialog*>(u"board_port"_s);
        QVERIFY(chooser != nullptr && chooser->isVisible());
        QCOMPARE(chooser->findChild<QComboBox*>()->count(), 2);
        chooser->reject();
        QVERIFY(!live_preview()->isChecked());
        QCOMPARE(live->link(), nullptr);

        live_preview()->trigger();
        chooser = m_f->window.findChild<QInputDialog*>(u"board_port"_s);
        QVERIFY(chooser != nullptr);
        chooser->setTextValue(m_board->path());
        chooser->accept();
        QVERIFY(live_preview()->isChecked());
        QVERIFY(live->link() != nullptr && live->link()->port_open());
        QCOMPARE(m_board->frames(1), QStringList{shown()});
    }

    // The command says where the link stands, in its own text (which a screen reader reads in
    // the menu) and its tooltip: waiting, answered, lost, and nothing once it is off.
    void live_preview_tells_its_state() {
        new LivePreview(m_f->window, m_board->path(), {}, fast());
        const QString port = m_board->path();
        QCOMPARE(live_preview()->text(), u"&Live preview: Waiting for the board on %1"_s.arg(port));
        m_board->say_hello();
        QTRY_COMPARE(live_preview()->text(), u"&Live preview: motifs-live 2 on %1"_s.arg(port));
        QCOMPARE(live_preview()->toolTip(), u"motifs-live 2 on %1"_s.arg(port));
        // A board of another version is told in a message too, once.
        const QStringList messages = collect_message_boxes([&] {
            m_board->say_hello(Live_Protocol_Version + 1);
            QTRY_COMPARE(
                live_preview()->toolTip(),
                u"motifs-live %1 on %2, not this motifs' version"_s.arg(Live_Protocol_Version + 1)
                    .arg(port));
            QTest::qWait(50);
        });
        QCOMPARE(messages.size(), 1);
        m_board->unplug();
        QTRY_COMPARE(live_preview()->toolTip(), u"%1 lost, retrying"_s.arg(port));
        m_board->plug();
        QTRY_COMPARE(live_preview()->toolTip(), u"Waiting for the board on %1"_s.arg(port));
        live_preview()->trigger();
        QCOMPARE(live_preview()->text(), u"&Live preview"_s);
        QCOMPARE(live_preview()->statusTip(), QString());
    }

    // The chooser lists what looks like a board first, a legacy serial port last, with the
    // names USB devices give themselves; the entry chosen drives its port alone.
    void the_chooser_puts_boards_first() {
        const QList<LivePreview::PortFacts> ports = {
            {u"/dev/ttyS0"_s, {}, false},
            {u"/dev/ttyAMA0"_s, {}, false},
            {u"/dev/ttyUSB0"_s, u"USB2.0-Serial"_s, true},
            {u"/dev/ttyS1"_s, {}, false},
            {u"/dev/ttyACM0"_s, u"Arduino Uno"_s, true},
            {u"/dev/ttyACM1"_s, {}, true},
        };
        const QStringList entries = LivePreview::ports_boards_first(ports);
        QCOMPARE(entries, (QStringList{u"/dev/ttyUSB0 \u2014 USB2.0-Serial"_s,
                                       u"/dev/ttyACM0 \u2014 Arduino Uno"_s, u"/dev/ttyACM1"_s,
                                       u"/dev/ttyAMA0"_s, u"/dev/ttyS0"_s, u"/dev/ttyS1"_s}));
        QCOMPARE(LivePreview::port_of_entry(entries[1]), u"/dev/ttyACM0"_s);
        QCOMPARE(LivePreview::port_of_entry(entries[2]), u"/dev/ttyACM1"_s);
        // A path typed into the chooser by hand is taken as typed.
        QCOMPARE(LivePreview::port_of_entry(u"/dev/ttyUSB3"_s), u"/dev/ttyUSB3"_s);

        auto* live = new LivePreview(
            m_f->window, {},
            [&] {
                return LivePreview::ports_boards_first(
                    {{u"/dev/null-legacy"_s, {}, false}, {m_board->path(), u"Board"_s, true}});
            },
            fast());
        live_preview()->trigger();
        auto* chooser = m_f->window.findChild<QInputDialog*>(u"board_port"_s);
        QVERIFY(chooser != nullptr);
        // The board is the one offered first, as it is: OK drives it.
        QCOMPARE(chooser->textValue(), m_board->path() + u" \u2014 Board"_s);
        chooser->accept();
        QVERIFY(live->link() != nullptr && live->link()->port_open());
        QCOMPARE(live->link()->port_name(), m_board->path());
    }

    void live_preview_without_any_port_says_so() {
        new LivePreview(
            m_f->window, {}, [] { return QStringList{}; }, fast());
        const QStringList messages = collect_message_boxes([&] { live_preview()->trigger(); });
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.front().contains(u"--board"_s), qPrintable(messages.front()));
        QVERIFY(!live_preview()->isChecked());
    }

private:
    static constexpr int Retry_Ms = 50;

    static BoardLink::Timing fast() { return {.retry = std::chrono::milliseconds(Retry_Ms)}; }
    QAction* live_preview() const { return m_f->find<QAction>(u"key_live_preview"_s); }

    BoardLink* drive(BoardLink::Timing timing = {.retry = std::chrono::milliseconds(Retry_Ms)}) {
        if (timing.retry == BoardLink::Timing{}.retry) {
            timing.retry = std::chrono::milliseconds(Retry_Ms);
        }
        return drive_board(m_f->window, m_board->path(), timing);
    }
    QString shown() const { return m_f->grid().join(u'|'); }
    QString image(int n) const { return m_f->image(n).join(u'|'); }
    std::int16_t current() const { return m_current; }
    QScrollBar* speed() const { return m_f->find<QScrollBar>(u"Speed"_s); }

    QTemporaryDir m_directory;
    int m_boards = 0;
    std::unique_ptr<FakeBoard> m_board;
    std::unique_ptr<MainformFixture> m_f;
    std::int16_t m_current = 1;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::BoardLinkTests)

#include "board_link_tests.moc"
