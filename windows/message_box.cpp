#include "windows/message_box.h"

#include <QMessageBox>

#include "windows/program_title.h"

namespace motifs {

void show_message(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, program_title(), text, QMessageBox::Ok, parent);
    // A message holds file names; markup in one must show as typed, never as a heading or a
    // line of its own.
    box.setTextFormat(Qt::PlainText);
    // Neither the dialog nor the main window may take input while the box waits.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace motifs
