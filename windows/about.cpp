/*
 * Builds a fixed-size dialog by hand, with two labels and a button at set pixel positions. The
 * dialog is their parent and so deletes them.
 */
#include "windows/about.h"

#include <QLabel>
#include <QPushButton>

#include "windows/form_font.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

About::About(QWidget* parent) : QDialog(parent) {
    setObjectName(u"ABOUT"_s);
    setWindowTitle(u"BLINKET LEDS"_s);
    setFixedSize(312, 115);
    setFont(form_font());

    auto* label1 = new QLabel(
        u"This program generates DATA for the BLINKET LED program.  One line per image."_s, this);
    label1->setObjectName(u"Label1"_s);
    label1->setGeometry(32, 16, 265, 41);
    label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label1->setWordWrap(true);

    auto* label2 = new QLabel(u"motifs, December 2026"_s, this);
    label2->setObjectName(u"Label2"_s);
    label2->setGeometry(32, 64, 257, 25);
    label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* command1 = new QPushButton(u"OK"_s, this);
    command1->setObjectName(u"Command1"_s);
    // Its right edge, 216 + 73 = 289, lines up with that of the label above, 32 + 257.
    command1->setGeometry(216, 88, 73, 25);
    command1->setDefault(true);
    // Hiding is not closing, so a delete-on-close attribute would not act here.
    connect(command1, &QPushButton::clicked, this, &QWidget::hide);
}

} // namespace motifs
