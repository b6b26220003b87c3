#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QString>

#include "files/live_protocol.h"

class QSocketNotifier;
class QTimer;
class QWidget;

namespace motifs {

class Mainform;

/// The window's side of live preview: keeps a board on a serial port showing the image the
/// source gives, in the live protocol. Never blocks: a change while a frame is on its way is
/// only remembered, and when the line is free the newest image goes, so nothing queues up
/// behind a slow board. A port that goes away is opened again on a timer, and a board that
/// says hello (it reset, or came back) is sent the image again.
class BoardLink final : public QObject {
    Q_OBJECT

public:
    struct Timing {
        /// The least time between the starts of two frames: their time on the line.
        std::chrono::nanoseconds frame_time =
            std::chrono::nanoseconds(std::chrono::seconds(Live_Frame_Bits)) / Live_Baud_Rate;
        /// How often a port that cannot be opened, or went away, is tried again.
        std::chrono::milliseconds retry = std::chrono::milliseconds(500);
    };

    /// Opens `port` and sends it the image `source` gives, in the version of the protocol the
    /// board said (the newest until it says one). When the port cannot be opened, one message
    /// in front of `message_parent` says so and why; it is tried again quietly.
    BoardLink(QString port, std::function<LitCells()> source, QWidget* message_parent,
              Timing timing, QObject* parent = nullptr);
    ~BoardLink() override;

    /// What the source gives has changed: it goes to the board once the event in hand is
    /// done and the line is free, in place of any image still waiting.
    void image_changed();

    const QString& port_name() const { return m_port_name; }
    bool port_open() const { return m_port.isOpen(); }

    /// Where the link stands, as the user reads it: "Waiting for the board on PORT" (open,
    /// nothing heard yet), "motifs-live 1 on PORT" (a board said hello in our version),
    /// "motifs-live N on PORT, not this motifs' version", "PORT lost, retrying" (it went away
    /// or cannot be opened).
    QString state_text() const { return m_state; }

signals:
    /// The state text changed.
    void state_changed(const QString& text);

public:
private:
    bool open_port();
    /// Closes the port when the failure means the board is gone, to be opened again.
    void port_failed(QSerialPort::SerialPortError error);
    void port_lost();
    void read_hellos();
    /// Writes the newest image when one waits and the line is free; otherwise waits for the
    /// moment it is.
    void send_newest();
    void wake_at(std::chrono::steady_clock::time_point time);
    void tell(const QString& text);
    void set_state(const QString& text);

    QString m_port_name;
    std::function<LitCells()> m_source;
    QPointer<QWidget> m_message_parent;
    Timing m_timing;
    QSerialPort m_port;
    LiveHelloReader m_hellos;

    bool m_waiting = false;         // an image the board has not been sent yet
    bool m_send_posted = false;     // send_newest is already asked for after this event
    std::optional<LitCells> m_sent; // what the board shows; empty when it may show anything
    int m_board_version = Live_Protocol_Version; // the version its frames go in
    std::chrono::steady_clock::time_point m_line_free;
    std::optional<int> m_foreign_version; // the version a board said that is not ours
    QString m_state;
    QString m_told;             // the newest message, until it is on the screen
    bool m_tell_posted = false; // its showing is asked for already

    QTimer* m_retry = nullptr;
    int m_line_clock = -1; // a timerfd: a frame's time is below a millisecond, QTimer's unit
    QSocketNotifier* m_line_clock_notifier = nullptr;
};

/// Has a board on `port` follow the window's grid: every image the grid is painted with,
/// from any rule. The link is the window's child.
BoardLink* drive_board(Mainform& window, const QString& port, BoardLink::Timing timing = {});

} // namespace motifs
