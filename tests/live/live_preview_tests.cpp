// The window, offscreen, with live preview on the live sketch running in the simulator: what
// the grid shows is what the simulated LEDs show, in the same order, and an unplugged board
// (the simulator gone, a new one at the same port) is found again.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "mainform_fixture.h"
#include "simulated_board.h"
#include "test_main.h"
#include "windows/board_link.h"

namespace motifs::testing {

using namespace std::chrono_literals;

namespace {

// A scan of the simulated matrix as the fixture draws the grid: '#' lit, a row a string.
QString drawn(const board::ShownFrame& frame) {
    QStringList rows;
    for (const int value : frame.rows) {
        QString line;
        for (int column = 0; column < Grid_Columns; ++column) {
            line += (value & (32 >> column)) != 0 ? u'#' : u'.';
        }
        rows << line;
    }
    return rows.join(u'|');
}

} // namespace

class LivePreviewTests final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(m_directory.isValid());
        m_port = m_directory.filePath(u"board-%1"_s.arg(::getpid()));
        QVERIFY(plug_board());
        m_f = std::make_unique<MainformFixture>();
        QVERIFY(m_f->ready);
        m_f->fill_every_image();
        m_f->scene.Nombre_Images = 3;
        m_f->type(u"1"_s);
    }
    void cleanup() {
        m_f.reset();
        m_board.reset();
    }

    void the_leds_follow_the_grid_in_order() {
        const BoardLink* link = drive_board(m_f->window, m_port, {.retry = 50ms});
        QVERIFY(link->port_open());
        // Dark from power-on until the first frame, the one sent at the port's opening.
        QCOMPARE(leds(2), (QStringList{dark(), shown()}));

        QStringList expected;
        QStringList seen;
        const auto after = [&](const std::function<void()>& change) {
            QTest::qWait(10);
            change();
            expected << shown();
            seen << leds(1);
        };
        after([&] { m_f->click_led(1, 0); });
        after([&] { m_f->click(u"avancer"_s); });
        after([&] { m_f->click_led(6, 5); });
        after([&] { QTest::keyClick(&m_f->window, Qt::Key_Z, Qt::ControlModifier); });
        QCOMPARE(seen, expected);

        m_f->find<QScrollBar>(u"Speed"_s)->setValue(100);
        m_f->click(u"Auto"_s);
        QStringList played;
        std::int16_t current = m_f->scene.Image_Courante;
        for (int tick = 0; tick < 4; ++tick) {
            QVERIFY(QTest::qWaitFor([&] { return m_f->scene.Image_Courante != current; }, 2000));
            current = m_f->scene.Image_Courante;
            played << shown();
        }
        m_f->click(u"Auto"_s);
        QCOMPARE(leds(played.size()), played);
    }

    // The simulator goes, as an unplugged board does, and a new one comes at the same port:
    // the window carries on and the new board shows the grid as it is by then.
    void an_unplugged_board_is_found_again() {
        const BoardLink* link = drive_board(m_f->window, m_port, {.retry = 50ms});
        QCOMPARE(leds(2), (QStringList{dark(), shown()}));

        // The port's name goes with the board, as a device's does: the pty's number is free
        // for another program's.
        QFile::remove(m_port);
        m_board.reset();
        QVERIFY(QTest::qWaitFor([&] { return !link->port_open(); }, 5000));
        m_f->click_led(2, 2);
        m_f->click(u"avancer"_s);
        QVERIFY(plug_board());
        QVERIFY(QTest::qWaitFor([&] { return link->port_open(); }, 5000));
        QCOMPARE(leds(2), (QStringList{dark(), shown()}));

        QTest::qWait(10);
        m_f->click_led(4, 4);
        QCOMPARE(leds(1), QStringList{shown()});
        // The hello of the new board came too: what it asked for is the image already shown.
        QCOMPARE(QString::fromStdString(m_board->serial()), u"motifs-live 2\n"_s);
    }

private:
    // A new simulated board, its pty behind the port's name.
    bool plug_board() {
        m_board = std::make_unique<board::SimulatedBoard>(
            MOTIFS_LIVE_ELF, std::vector<std::string>{"--pty", "--realtime"});
        QFile::remove(m_port);
        return QFile::link(QString::fromStdString(m_board->pty()), m_port);
    }

    // The next `count` changes of the simulated LEDs, the window running meanwhile.
    QStringList leds(qsizetype count, std::chrono::milliseconds timeout = 5s) {
        QStringList seen;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (seen.size() < count && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            while (const std::optional<board::ShownFrame> frame = m_board->next_frame(1ms)) {
                seen << drawn(*frame);
            }
        }
        return seen;
    }

    QString shown() const { return m_f->grid().join(u'|'); }
    static QString dark() { return u"......|......|......|......|......|......"_s; }

    QTemporaryDir m_directory;
    QString m_port;
    std::unique_ptr<board::SimulatedBoard> m_board;
    std::unique_ptr<MainformFixture> m_f;
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::LivePreviewTests)

#include "live_preview_tests.moc"
