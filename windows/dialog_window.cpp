#include "windows/dialog_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QShortcut>
#include <QVariant>
#include <QWidget>

namespace motifs {

namespace {

// The dynamic property that marks a window as a dialog for the accessibility factory.
constexpr char Dialog_Property[] = "motifs_dialog_window";

QAccessibleInterface* dialog_interface(const QString& /*class_name*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || !widget->isWindow() || !widget->property(Dialog_Property).toBool()) {
        return nullptr;
    }
    // The window's title stays its accessible name.
    return new QAccessibleWidget(widget, QAccessible::Dialog);
}

} // namespace

void make_dialog_window(QWidget* window, QAbstractButton* cancel) {
    static const bool installed = [] {
        QAccessible::installFactory(dialog_interface);
        return true;
    }();
    static_cast<void>(installed);
    window->setProperty(Dialog_Property, true);

    auto* escape = new QShortcut(Qt::Key_Escape, window);
    escape->setObjectName(QStringLiteral("key_escape"));
    QObject::connect(escape, &QShortcut::activated, cancel, &QAbstractButton::click);
}

} // namespace motifs
