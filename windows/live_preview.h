#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "windows/board_link.h"

class QAction;

namespace motifs {

class Mainform;

/// The grid menu's "Live preview": checked, a board is kept showing the grid (on the port the
/// command line named, or one chosen among the serial ports there are); unchecked, its port is
/// closed. Started checked when a port is given.
class LivePreview final : public QObject {
    Q_OBJECT

public:
    /// What the chooser knows of a serial port.
    struct PortFacts {
        QString location; // "/dev/ttyACM0"
        QString product;  // the USB device's own name, empty when it has none
        bool usb = false; // a USB serial device: where a board plugged in shows up
    };

    /// The ports as the chooser lists them: those that look like boards first (USB serial
    /// devices, in their order), then the others, a legacy serial port (ttyS) last; each
    /// "location", or "location — product" where the device names itself.
    static QStringList ports_boards_first(const QList<PortFacts>& ports);
    /// The port an entry of that list stands for: its location.
    static QString port_of_entry(const QString& entry);

    /// The serial ports a board may be on, as QSerialPortInfo lists them, boards first.
    static QStringList serial_ports();

    /// Adds the command to `window`'s table. `port` is the command line's, empty for none;
    /// `ports` lists the ports to choose from when there is none.
    LivePreview(Mainform& window, QString port,
                std::function<QStringList()> ports = &LivePreview::serial_ports,
                BoardLink::Timing timing = {});

    /// Drives the board on the port, or stops, as checking the command does.
    void set_on(bool on);

    /// The link while live preview is on and has a port.
    BoardLink* link() const { return m_link; }

private:
    void choose_port();
    void drive(const QString& port);
    /// The command's text, tooltip and status tip say where the link stands.
    void show_state(const QString& state);

    Mainform& m_window;
    QString m_port;   // the command line's: always the one driven
    QString m_chosen; // the last port chosen, offered first the next time
    QPointer<QWidget> m_chooser;
    std::function<QStringList()> m_ports;
    BoardLink::Timing m_timing;
    QAction* m_action = nullptr;
    QPointer<BoardLink> m_link;
};

} // namespace motifs
