#include "windows/live_preview.h"

#include <utility>

#include <QAction>
#include <QInputDialog>
#include <QSerialPortInfo>

#include "windows/commands.h"
#include "windows/mainform.h"
#include "windows/message_box.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

QStringList LivePreview::serial_ports() {
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        names << port.systemLocation();
    }
    return names;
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
        return;
    }
    if (m_link != nullptr) {
        return;
    }
    if (m_port.isEmpty()) {
        choose_port();
    } else {
        m_link = drive_board(m_window, m_port, m_timing);
    }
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
    if (ports.contains(m_chosen)) {
        chooser->setTextValue(m_chosen);
    }
    m_chooser = chooser;
    connect(chooser, &QInputDialog::textValueSelected, this, [this](const QString& port) {
        if (port.isEmpty() || !m_action->isChecked()) {
            m_action->setChecked(m_link != nullptr);
            return;
        }
        m_chosen = port;
        m_link = drive_board(m_window, port, m_timing);
    });
    connect(chooser, &QInputDialog::rejected, this,
            [this] { m_action->setChecked(m_link != nullptr); });
    // Without blocking the window, as its other dialogs.
    chooser->open();
}

} // namespace motifs
