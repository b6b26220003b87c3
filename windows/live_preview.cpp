#include "windows/live_preview.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QInputDialog>
#include <QSerialPortInfo>

#include "windows/commands.h"
#include "windows/mainform.h"
#include "windows/message_box.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

namespace {

// Between a port's location and its product's name in the chooser.
const QString Entry_Separator = u" \u2014 "_s;

// The order a port takes in the chooser: boards first, a legacy serial port last.
int rank(const LivePreview::PortFacts& port) {
    if (port.usb) {
        return 0;
    }
    return port.location.section(u'/', -1).startsWith(u"ttyS"_s) ? 2 : 1;
}

} // namespace

QStringList LivePreview::ports_boards_first(const QList<PortFacts>& ports) {
    QList<PortFacts> ordered = ports;
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const PortFacts& left, const PortFacts& right) { return rank(left) < rank(right); });
    QStringList entries;
    for (const PortFacts& port : ordered) {
        entries << (port.product.isEmpty() ? port.location
                                           : port.location + Entry_Separator + port.product);
    }
    return entries;
}

QString LivePreview::port_of_entry(const QString& entry) {
    const qsizetype at = entry.indexOf(Entry_Separator);
    return at < 0 ? entry.trimmed() : entry.left(at);
}

QStringList LivePreview::serial_ports() {
    QList<PortFacts> ports;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        ports.append({port.systemLocation(), port.description(), port.hasVendorIdentifier()});
    }
    return ports_boards_first(ports);
}

LivePreview::LivePreview(Mainform& window, QString port, std::function<QStringList()> ports,
                         BoardLink::Timing timing)
    : QObject(&window), m_window(window), m_port(std::move(port)), m_ports(std::move(ports)),
      m_timing(timing) {
    m_action = window.commands().add({u"live_preview"_s,
                                      u"&Live preview"_s,
                                      {},
                                      [this] { set_on(m_action->isChecked()); },
                                      MenuGroup::Board,
                                      true});
    if (!m_port.isEmpty()) {
        set_on(true);
    }
}

void LivePreview::set_on(bool on) {
    m_action->setChecked(on);
    if (!on) {
        // Closes the port; a board left alone keeps showing the last image.
        delete m_link;
        show_state({});
        return;
    }
    if (m_link != nullptr) {
        return;
    }
    if (m_port.isEmpty()) {
        choose_port();
    } else {
        drive(m_port);
    }
}

void LivePreview::drive(const QString& port) {
    m_link = drive_board(m_window, port, m_timing);
    connect(m_link, &BoardLink::state_changed, this, &LivePreview::show_state);
    show_state(m_link->state_text());
}

void LivePreview::show_state(const QString& state) {
    // In the menu item itself, where the user turned it on and a screen reader reads it.
    m_action->setText(state.isEmpty() ? u"&Live preview"_s : u"&Live preview: %1"_s.arg(state));
    m_action->setToolTip(state);
    m_action->setStatusTip(state);
}

void LivePreview::choose_port() {
    if (m_chooser != nullptr) {
        m_chooser->raise();
        m_chooser->activateWindow();
        return;
    }
    const QStringList ports = m_ports();
    if (ports.isEmpty()) {
        m_action->setChecked(false);
        show_message(&m_window, u"No serial port is there to drive a board on: plug the board in, "
                                "or start motifs with --board PORT."_s);
        return;
    }
    auto* chooser = new QInputDialog(&m_window);
    chooser->setObjectName(u"board_port"_s);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setWindowTitle(u"Live preview"_s);
    chooser->setLabelText(u"The board's serial port:"_s);
    chooser->setComboBoxItems(ports);
    chooser->setComboBoxEditable(true);
    for (const QString& entry : ports) {
        if (!m_chosen.isEmpty() && port_of_entry(entry) == m_chosen) {
            chooser->setTextValue(entry);
        }
    }
    m_chooser = chooser;
    connect(chooser, &QInputDialog::textValueSelected, this, [this](const QString& entry) {
        const QString port = port_of_entry(entry);
        if (port.isEmpty() || !m_action->isChecked()) {
            m_action->setChecked(m_link != nullptr);
            return;
        }
        m_chosen = port;
        drive(port);
    });
    connect(chooser, &QInputDialog::rejected, this,
            [this] { m_action->setChecked(m_link != nullptr); });
    // Without blocking the window, as its other dialogs.
    chooser->open();
}

} // namespace motifs
