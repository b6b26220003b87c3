#include "windows/message_box.h"

#include <vector>

#include <QMessageBox>
#include <QPointer>
#include <QVariant>

#include "windows/program_title.h"

namespace motifs {

namespace {

// The look every box of the program has.
void set_up(QMessageBox& box) {
    // A message holds file names; markup in one must show as typed, never as a heading or a
    // line of its own.
    box.setTextFormat(Qt::PlainText);
    // Neither the dialog nor the main window may take input while the box waits.
    box.setWindowModality(Qt::ApplicationModal);
}

constexpr char About_Property[] = "motifs_outside_message";

// The outside messages' boxes on the screen; each goes from the list once closed.
std::vector<QPointer<QMessageBox>>& outside_boxes() {
    static std::vector<QPointer<QMessageBox>> boxes;
    std::erase_if(boxes, [](const QPointer<QMessageBox>& box) { return box.isNull(); });
    return boxes;
}

} // namespace

void show_message(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, program_title(), text, QMessageBox::Ok, parent);
    set_up(box);
    box.exec();
}

QMessageBox* outside_message(QWidget* parent, const QString& about) {
    for (const QPointer<QMessageBox>& box : outside_boxes()) {
        if (box->parentWidget() == parent && box->property(About_Property).toString() == about &&
            box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

void show_outside_message(QWidget* parent, const QString& about, const QString& text) {
    if (QMessageBox* shown = outside_message(parent, about)) {
        shown->setText(text);
        return;
    }
    // Shown, not run: a box that waited in an event loop of its own would let the next
    // message open another inside it, and so on without end.
    auto* box =
        new QMessageBox(QMessageBox::NoIcon, program_title(), text, QMessageBox::Ok, parent);
    set_up(*box);
    box->setProperty(About_Property, about);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    outside_boxes().emplace_back(box);
    box->show();
}

} // namespace motifs
