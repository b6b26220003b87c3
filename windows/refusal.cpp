/*
 * Rings the bell, then sets the description before sending the alert, so a screen reader finds the
 * reason there.
 */
#include "windows/refusal.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

namespace motifs {

void signal_refusal(QWidget* window, const QString& why) {
    QApplication::beep();
    window->setAccessibleDescription(why);
    QAccessibleEvent alert(window, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace motifs
