#include "windows/menu_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QVariant>

namespace motifs {

namespace {

constexpr const char* Spoken_Name = "motifs_spoken_name";
constexpr const char* Spoken_Description = "motifs_spoken_description";

// The caption as it reads: "&Live preview" is "Live preview", "&&" one "&".
QString without_mnemonic(const QString& caption) {
    QString text;
    for (qsizetype at = 0; at < caption.size(); ++at) {
        if (caption.at(at) == u'&' && at + 1 < caption.size()) {
            ++at;
        }
        text.append(caption.at(at));
    }
    return text;
}

// A menu item as Qt's own interface shows it, but with the name and description it is given for
// screen readers, and, when it can be checked, the role of a check box: Qt 6.4's bridge tells a
// reader neither that a menu item can be checked nor, until it is, that it is not. Qt asks the
// factories for an action's interface before it makes its own, so this one stands in for it.
class MenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(QAction* action) : m_action(action) {}

    bool isValid() const override { return !m_action.isNull(); }
    QObject* object() const override { return m_action.data(); }
    QWindow* window() const override {
        const QMenu* owner = menu();
        return owner == nullptr ? nullptr : owner->window()->windowHandle();
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu());
    }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return {};
        }
        const QVariant spoken = m_action->property(Spoken_Name);
        switch (kind) {
        case QAccessible::Name:
            return spoken.isValid() ? spoken.toString() : without_mnemonic(m_action->text());
        case QAccessible::Description:
            return m_action->property(Spoken_Description).toString();
        case QAccessible::Accelerator:
            return m_action->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
    QRect rect() const override {
        const QMenu* owner = menu();
        if (owner == nullptr) {
            return {};
        }
        const QRect place = owner->actionGeometry(m_action.data());
        return {owner->mapToGlobal(place.topLeft()), place.size()};
    }
    QAccessible::Role role() const override {
        return m_action->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QMenu* owner = menu();
        if (owner == nullptr) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.disabled = !m_action->isEnabled();
        state.focused = owner->activeAction() == m_action.data();
        state.invisible = !owner->isVisible() || !m_action->isVisible();
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        return {m_action->isCheckable() ? toggleAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (isValid() && (name == pressAction() || name == toggleAction())) {
            m_action->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString& /*name*/) const override { return {}; }

private:
    QMenu* menu() const {
        if (m_action.isNull()) {
            return nullptr;
        }
        for (QObject* associated : m_action->associatedObjects()) {
            if (auto* owner = qobject_cast<QMenu*>(associated)) {
                return owner;
            }
        }
        return nullptr;
    }

    QPointer<QAction> m_action;
};

QAccessibleInterface* make_interface(const QString& class_name, QObject* object) {
    if (class_name != u"QAction" || object == nullptr) {
        return nullptr;
    }
    auto* action = static_cast<QAction*>(object);
    if (action->property(Spoken_Name).isValid() || action->isCheckable()) {
        return new MenuItemAccessible(action);
    }
    return nullptr;
}

} // namespace

void install_menu_accessible() {
    static const bool installed = [] {
        QAccessible::installFactory(make_interface);
        return true;
    }();
    (void)installed;
}

void set_spoken_name(QAction* action, const QString& name, const QString& description) {
    install_menu_accessible();
    action->setProperty(Spoken_Name, name);
    action->setProperty(Spoken_Description, description);
}

} // namespace motifs
