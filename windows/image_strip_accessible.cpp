#include "windows/image_strip_accessible.h"

#include <vector>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QPointer>

#include "windows/image_strip.h"
#include "windows/images_window.h"

namespace motifs {

namespace {

using namespace Qt::Literals::StringLiterals;

// One thumbnail: no object of its own, so made and kept by the strip's interface.
class ThumbnailAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ThumbnailAccessible(ImageStrip* strip, int image) : m_strip(strip), m_image(image) {}

    bool isValid() const override { return !m_strip.isNull() && m_image <= m_strip->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_strip.isNull() ? nullptr : m_strip->window()->windowHandle();
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_strip.data());
    }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return {};
        }
        switch (kind) {
        case QAccessible::Name:
            return m_strip->image_name(m_image);
        case QAccessible::Description:
            return m_image == m_strip->current() ? u"Current image"_s : QString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect tile = m_strip->thumbnail_rect(m_image);
        return {m_strip->mapToGlobal(tile.topLeft()), tile.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = m_strip->selected() == m_image;
        state.focused = state.selected && m_strip->hasFocus();
        state.invisible = !m_strip->isVisible();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& name) override {
        if (!isValid()) {
            return;
        }
        if (name == pressAction()) {
            m_strip->activate(m_image);
        } else if (name == setFocusAction()) {
            m_strip->setFocus(Qt::OtherFocusReason);
            m_strip->select(m_image);
        }
    }
    QStringList keyBindingsForAction(const QString& /*name*/) const override { return {}; }

private:
    QPointer<ImageStrip> m_strip;
    int m_image;
};

// The strip: a list of as many items as the scene has images.
class ImageStripAccessible final : public QAccessibleWidget {
public:
    explicit ImageStripAccessible(ImageStrip* strip)
        : QAccessibleWidget(strip, QAccessible::List) {}
    ~ImageStripAccessible() override {
        for (const QAccessible::Id id : m_children) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
    ImageStripAccessible(const ImageStripAccessible&) = delete;
    ImageStripAccessible& operator=(const ImageStripAccessible&) = delete;

    int childCount() const override { return strip()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        while (static_cast<int>(m_children.size()) <= index) {
            auto* thumbnail =
                new ThumbnailAccessible(strip(), static_cast<int>(m_children.size()) + 1);
            m_children.push_back(QAccessible::registerAccessibleInterface(thumbnail));
        }
        return QAccessible::accessibleInterface(m_children[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t at = 0; at < m_children.size(); ++at) {
            if (QAccessible::accessibleInterface(m_children[at]) == child) {
                return static_cast<int>(at) < childCount() ? static_cast<int>(at) : -1;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int image = strip()->image_at(strip()->mapFromGlobal(QPoint(x, y)));
        return image == 0 ? nullptr : child(image - 1);
    }
    QAccessibleInterface* focusChild() const override {
        return strip()->hasFocus() && strip()->selected() != 0 ? child(strip()->selected() - 1)
                                                               : nullptr;
    }

private:
    ImageStrip* strip() const { return static_cast<ImageStrip*>(widget()); }

    mutable std::vector<QAccessible::Id> m_children;
};

QAccessibleInterface* make_interface(const QString& class_name, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    if (class_name == QLatin1StringView(ImageStrip::staticMetaObject.className())) {
        return new ImageStripAccessible(static_cast<ImageStrip*>(object));
    }
    // The strip's window is a window of the desktop to a screen reader, as the main window is,
    // where a widget of a class Qt does not know would be a mere filler.
    if (class_name == QLatin1StringView(ImagesWindow::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

} // namespace

void install_image_strip_accessible() {
    static const bool installed = [] {
        QAccessible::installFactory(make_interface);
        return true;
    }();
    (void)installed;
}

} // namespace motifs
