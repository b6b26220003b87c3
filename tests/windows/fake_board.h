#pragma once

// A board for the window to drive, made of a pseudo-terminal: the window opens the terminal's
// side through a symbolic link, as it would a board's serial port, and the test plays the board
// on the other side, reading frames and saying hello. Unplugging closes the board's side; a
// new board at the same path is a new pseudo-terminal with the link pointed at it.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include "files/live_protocol.h"
#include "scene/scene.h"

namespace motifs::testing {

class FakeBoard final {
public:
    /// A board whose port is `path`, a symbolic link made (or pointed anew) there.
    explicit FakeBoard(QString path) : m_path(std::move(path)) { plug(); }
    ~FakeBoard() { unplug(); }
    FakeBoard(const FakeBoard&) = delete;
    FakeBoard& operator=(const FakeBoard&) = delete;

    const QString& path() const { return m_path; }
    bool ok() const { return m_board >= 0; }
    /// The board's side of the line, for a test that writes to it as it likes.
    int fd() const { return m_board; }

    /// A new pseudo-terminal behind the path, cooked and echoing as a new terminal is, so
    /// that only the window's opening makes it raw.
    void plug() {
        unplug();
        m_board = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_board < 0 || ::grantpt(m_board) != 0 || ::unlockpt(m_board) != 0) {
            return;
        }
        const char* name = ::ptsname(m_board);
        // Held open by the test too, so that the window closing its side is no hangup, and so
        // that the line's settings can be read.
        m_line = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        QFile::remove(m_path);
        if (m_line < 0 || !QFile::link(QString::fromLocal8Bit(name), m_path)) {
            unplug();
        }
        m_bytes.clear();
        m_hellos = {};
        m_version = Live_Protocol_Version;
        m_before_hello.clear();
    }

    /// The board goes away: its side closes, and the window's reads and writes fail. The link
    /// goes too, as a device's name does: the pseudo-terminal's number is free for another
    /// program's, which the window must not find at this path.
    void unplug() {
        QFile::remove(m_path);
        if (m_line >= 0) {
            ::close(m_line);
            m_line = -1;
        }
        if (m_board >= 0) {
            ::close(m_board);
            m_board = -1;
        }
    }

    /// The line's settings as the window left them.
    std::optional<termios> line_settings() const {
        termios settings{};
        if (::tcgetattr(m_line, &settings) != 0) {
            return std::nullopt;
        }
        return settings;
    }

    /// Sends what a board sends at its reset. A hello of a version the window speaks makes the
    /// board read frames of that version from then on.
    void say(const QByteArray& bytes) {
        [[maybe_unused]] const ssize_t written =
            ::write(m_board, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        for (const int version :
             m_hellos.feed({bytes.constData(), static_cast<std::size_t>(bytes.size())})) {
            if (version >= Live_Protocol_Oldest && version <= Live_Protocol_Version &&
                version != m_version) {
                // What came before the hello is read in the version before it. Only at a
                // change: a board that says the same hello again reads nothing more meanwhile.
                read_available();
                take_frames(m_before_hello);
                m_bytes.clear();
                m_version = version;
            }
        }
    }
    void say_hello(int version = Live_Protocol_Version) {
        say(QByteArray::fromStdString(live_hello(version)));
    }

    /// Fills the line's buffer towards the board until the kernel takes no more, as a board
    /// that reads nothing would: the window's next writes wait. The filler is zeros, which are
    /// no frame's start. Returns how many bytes it took.
    std::size_t stop_reading() {
        std::size_t filled = 0;
        // The kernel moves bytes on to the board's side for a while after a write fails.
        for (int round = 0; round < 5; ++round) {
            const char zero = 0;
            while (::write(m_line, &zero, 1) == 1) {
                ++filled;
            }
            QTest::qWait(20);
        }
        m_filler = filled;
        return filled;
    }

    /// Reads every byte the window has sent so far, without waiting.
    void read_available() {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(m_board, buffer, sizeof buffer)) > 0) {
            m_bytes.append(buffer, static_cast<qsizetype>(got));
        }
    }

    /// The frames the window sent since the last call, each as the grid it shows ('#' lit, '.'
    /// dark, a row a string), waiting up to `timeout` for `count` of them while the window
    /// runs. Bytes that are no good frame come out as a line saying so.
    QStringList frames(qsizetype count, int timeout_ms = 5000) {
        QStringList shown = std::exchange(m_before_hello, {});
        QDeadlineTimer deadline(timeout_ms);
        while (true) {
            read_available();
            take_frames(shown);
            if (shown.size() >= count || deadline.hasExpired()) {
                return shown;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QTest::qSleep(1);
        }
    }

    /// The frames that come within `ms`: for checking that no more come.
    QStringList frames_within(int ms) { return frames(1'000'000, ms); }

private:
    void take_frames(QStringList& shown) {
        // The filler of stop_reading comes first, all zeros.
        while (m_filler > 0 && !m_bytes.isEmpty() && m_bytes.front() == 0) {
            m_bytes.remove(0, 1);
            --m_filler;
        }
        const auto size =
            static_cast<qsizetype>(m_version == 1 ? Live_Frame_Size : Live_Frame_2_Size);
        while (m_bytes.size() >= size) {
            std::vector<std::uint8_t> frame(static_cast<std::size_t>(size));
            for (std::size_t i = 0; i < frame.size(); ++i) {
                frame[i] = static_cast<std::uint8_t>(m_bytes[static_cast<qsizetype>(i)]);
            }
            m_bytes.remove(0, size);
            shown << describe(frame);
        }
    }

    // A good frame of the board's version as its grid; anything else as bytes.
    QString describe(const std::vector<std::uint8_t>& frame) const {
        bool good = frame[0] == Live_Frame_Start;
        const std::span<const std::uint8_t> rows = std::span(frame).subspan(1, 6);
        if (m_version == 1) {
            good = good && frame[7] == live_crc8(rows);
        } else {
            const std::uint16_t crc = live_crc16(rows);
            good = good && frame[7] == (crc >> 10) && frame[8] == ((crc >> 5) & 0x1F) &&
                   frame[9] == (crc & 0x1F);
        }
        if (!good) {
            return QStringLiteral("bad frame ") +
                   QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(frame.data()),
                                                  static_cast<qsizetype>(frame.size()))
                                           .toHex(' '));
        }
        QStringList lines;
        for (std::size_t row = 1; row <= std::size_t{Grid_Rows}; ++row) {
            QString line;
            for (int column = 0; column < Grid_Columns; ++column) {
                line += (frame[row] & (32 >> column)) != 0 ? u'#' : u'.';
            }
            lines << line;
        }
        return lines.join(u'|');
    }

    QString m_path;
    int m_board = -1; // the board's side: what it reads and says
    int m_line = -1;  // the window's side, held by the test as well
    QByteArray m_bytes;
    std::size_t m_filler = 0;
    LiveHelloReader m_hellos; // what the board said, for the version of the frames it reads
    int m_version = Live_Protocol_Version;
    QStringList m_before_hello; // frames read at a change of version, not yet asked for
};

} // namespace motifs::testing
