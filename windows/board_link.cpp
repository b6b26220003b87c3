#include "windows/board_link.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <utility>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "scene/lit_cells.h"
#include "windows/mainform.h"
#include "windows/message_box.h"
#include "windows/when_shown.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

namespace {

// The bytes the kernel still holds for the line; 0 where the driver does not count them.
int kernel_output_queue(int descriptor) {
    int queued = 0;
    if (::ioctl(descriptor, TIOCOUTQ, &queued) != 0) {
        return 0;
    }
    return queued;
}

} // namespace

BoardLink::BoardLink(QString port, std::function<LitCells()> source, QWidget* message_parent,
                     Timing timing, QObject* parent)
    : QObject(parent), m_port_name(std::move(port)), m_source(std::move(source)),
      m_message_parent(message_parent), m_timing(timing) {
    m_port.setPortName(m_port_name);
    connect(&m_port, &QSerialPort::readyRead, this, &BoardLink::read_hellos);
    connect(&m_port, &QSerialPort::bytesWritten, this, &BoardLink::send_newest);
    connect(&m_port, &QSerialPort::errorOccurred, this, &BoardLink::port_failed);

    m_line_clock = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_line_clock >= 0) {
        m_line_clock_notifier = new QSocketNotifier(m_line_clock, QSocketNotifier::Read, this);
        connect(m_line_clock_notifier, &QSocketNotifier::activated, this, [this] {
            std::uint64_t expirations = 0;
            while (::read(m_line_clock, &expirations, sizeof expirations) < 0 && errno == EINTR) {
            }
            send_newest();
        });
    }

    m_retry = new QTimer(this);
    m_retry->setInterval(m_timing.retry);
    connect(m_retry, &QTimer::timeout, this, [this] {
        if (open_port()) {
            m_retry->stop();
        }
    });

    if (!open_port()) {
        set_state(u"%1 lost, retrying"_s.arg(m_port_name));
        tell(
            u"The board's port %1 cannot be opened: %2.\nLive preview starts as soon as it can be."_s
                .arg(m_port_name, m_port.errorString()));
        m_retry->start();
    }
}

BoardLink::~BoardLink() {
    delete m_line_clock_notifier;
    if (m_line_clock >= 0) {
        ::close(m_line_clock);
    }
}

bool BoardLink::open_port() {
    if (!m_port.open(QIODevice::ReadWrite)) {
        return false;
    }
    // QSerialPort opens the line raw: no echo, no line editing, no character translated.
    if (!m_port.setBaudRate(Live_Baud_Rate) || !m_port.setDataBits(QSerialPort::Data8) ||
        !m_port.setParity(QSerialPort::NoParity) || !m_port.setStopBits(QSerialPort::OneStop) ||
        !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
        m_port.close();
        return false;
    }
    m_hellos = {};
    m_foreign_version.reset();
    // Another board may be on the port now, or the same with another sketch: until it says,
    // the newest version.
    m_board_version = Live_Protocol_Version;
    m_line_free = {};
    // The board may have shown anything meanwhile, or nothing: it is sent the image at once.
    m_waiting = true;
    m_sent.reset();
    set_state(u"Waiting for the board on %1"_s.arg(m_port_name));
    send_newest();
    return true;
}

void BoardLink::port_failed(QSerialPort::SerialPortError error) {
    if (!m_port.isOpen() ||
        (error != QSerialPort::ResourceError && error != QSerialPort::ReadError &&
         error != QSerialPort::WriteError && error != QSerialPort::UnknownError)) {
        return;
    }
    // Qt reports a write the kernel has no room for (EAGAIN) as the device gone, like a hang
    // up: a board that reads slowly is no lost board. Qt writes the rest once there is room.
    pollfd line{static_cast<int>(m_port.handle()), POLLIN | POLLOUT, 0};
    const bool hung_up =
        ::poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (error == QSerialPort::ResourceError && !hung_up) {
        m_port.clearError();
        return;
    }
    port_lost();
}

void BoardLink::port_lost() {
    m_port.close();
    set_state(u"%1 lost, retrying"_s.arg(m_port_name));
    m_retry->start();
}

void BoardLink::read_hellos() {
    const QByteArray bytes = m_port.readAll();
    for (const int version :
         m_hellos.feed({bytes.constData(), static_cast<std::size_t>(bytes.size())})) {
        if (version >= Live_Protocol_Oldest && version <= Live_Protocol_Version) {
            m_foreign_version.reset();
            m_board_version = version;
            set_state(u"motifs-live %1 on %2"_s.arg(version).arg(m_port_name));
            // A board says hello at its reset, and shows nothing until it is sent an image.
            m_waiting = true;
            m_sent.reset();
            send_newest();
        } else if (m_foreign_version != version) {
            // Its frames may mean something else to it: it is sent none until it says ours.
            m_foreign_version = version;
            set_state(
                u"motifs-live %1 on %2, not this motifs' version"_s.arg(version).arg(m_port_name));
            tell(u"The board on %1 speaks version %2 of the live protocol, and motifs versions "
                 "%3 to %4.\n"
                 "Upload the live sketch that comes with this motifs to the board."_s
                     .arg(m_port_name)
                     .arg(version)
                     .arg(Live_Protocol_Oldest)
                     .arg(Live_Protocol_Version));
        }
    }
}

void BoardLink::image_changed() {
    m_waiting = true;
    // After the event in hand, so that a rule's whole effect goes as one image.
    if (!m_send_posted) {
        m_send_posted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_send_posted = false;
                send_newest();
            },
            Qt::QueuedConnection);
    }
}

void BoardLink::send_newest() {
    if (!m_waiting || !m_port.isOpen() || m_foreign_version) {
        return;
    }
    // Qt still holds part of the last frame: bytesWritten calls again.
    if (m_port.bytesToWrite() > 0) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < m_line_free) {
        wake_at(m_line_free);
        return;
    }
    // A driver that counts what it holds says the last frame has not left yet.
    if (kernel_output_queue(static_cast<int>(m_port.handle())) > 0) {
        wake_at(now + m_timing.frame_time);
        return;
    }
    const LitCells image = m_source();
    m_waiting = false;
    if (m_sent == image) {
        return;
    }
    m_sent = image;
    const std::vector<std::uint8_t> frame = live_frame_bytes(m_board_version, image);
    m_line_free = now + m_timing.frame_time;
    m_port.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    // Into the kernel now rather than at the next turn of the event loop.
    m_port.flush();
}

void BoardLink::wake_at(std::chrono::steady_clock::time_point time) {
    if (m_line_clock < 0) {
        // No timerfd: the next millisecond will do.
        QTimer::singleShot(1, Qt::PreciseTimer, this, &BoardLink::send_newest);
        return;
    }
    const auto since_epoch =
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    itimerspec when{};
    when.it_value.tv_sec = static_cast<std::time_t>(since_epoch / 1'000'000'000);
    when.it_value.tv_nsec = static_cast<long>(since_epoch % 1'000'000'000);
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) {
        when.it_value.tv_nsec = 1; // zero would disarm it
    }
    ::timerfd_settime(m_line_clock, TFD_TIMER_ABSTIME, &when, nullptr);
}

void BoardLink::set_state(const QString& text) {
    if (text != m_state) {
        m_state = text;
        emit state_changed(m_state);
    }
}

void BoardLink::tell(const QString& text) {
    // One box about the port, its text the newest: a board that says something new again and
    // again changes the box's words, never the number of boxes.
    const QString about = u"board "_s + m_port_name;
    if (QMessageBox* shown = outside_message(m_message_parent, about)) {
        shown->setText(text);
        return;
    }
    // Not from within the port's own signal; over the window once it is on the screen. What
    // comes meanwhile only replaces the words waiting.
    m_told = text;
    if (m_tell_posted) {
        return;
    }
    m_tell_posted = true;
    const auto show = [link = QPointer<BoardLink>(this), about] {
        if (link == nullptr) {
            return;
        }
        link->m_tell_posted = false;
        show_outside_message(link->m_message_parent, about, std::exchange(link->m_told, {}));
    };
    if (m_message_parent == nullptr) {
        QTimer::singleShot(0, this, show);
        return;
    }
    when_shown(m_message_parent->window(), show);
}

BoardLink* drive_board(Mainform& window, const QString& port, BoardLink::Timing timing) {
    auto* link = new BoardLink(
        port,
        [&window] {
            return lit_cells_where(
                [&window](int row, int column) { return window.cell_shown_lit(row, column); });
        },
        &window, timing, &window);
    QObject::connect(&window, &Mainform::grid_painted, link, &BoardLink::image_changed);
    return link;
}

} // namespace motifs
