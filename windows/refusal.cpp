#include "windows/refusal.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

namespace motifs {

void announce(QWidget* window, const QString& what) {
    // A reader hears the description's change, so the same news twice must change it twice.
    if (window->accessibleDescription() == what) {
        window->setAccessibleDescription(QString());
    }
    window->setAccessibleDescription(what);
    QAccessibleEvent alert(window, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void signal_refusal(QWidget* window, const QString& why) {
    QApplication::beep();
    announce(window, why);
}

} // namespace motifs
