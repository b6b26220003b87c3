#pragma once

// Helpers for the tests of the Load and Save dialogs and of the parts they share.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QList>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "scene/paths.h"
#include "scene/scene.h"
#include "windows/directory_list.h"
#include "windows/drives.h"
#include "windows/main_labels.h"
#include "windows/scene_file_list.h"

#include "message_box_guard.h"

namespace motifs::testing {

/// Notes everything the dialogs write into the main window's labels.
class FakeLabels final : public MainLabels {
public:
    void set_path_label(const QString& text) override { paths.append(text); }
    void set_count_label(std::int16_t count) override { counts.append(count); }

    QStringList paths;
    QList<std::int16_t> counts;
};

/// A message box as it came up.
struct Message {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::TextFormat format = Qt::AutoText;
};

/// Answers with OK every message box that comes up while it lives, noting what it said; the
/// optional `while_shown` runs while each box waits, to look at the windows behind it.
class MessageCatcher final {
public:
    explicit MessageCatcher(std::function<void()> while_shown = {})
        : m_while_shown(std::move(while_shown)) {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { answer(); });
        m_timer.start(5);
    }

    QList<Message> messages;

private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        messages.append({box->text(), box->windowTitle(), box->icon(), box->standardButtons(),
                         box->windowModality(), box->textFormat()});
        if (m_while_shown) {
            m_while_shown();
        }
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
        } else {
            box->reject();
        }
    }

    AwaitMessageBoxes m_awaiting;
    std::function<void()> m_while_shown;
    QTimer m_timer;
};

/// Drives with the given roots, of which those in `unready` cannot be read.
inline Drives make_drives(const QStringList& roots, const QStringList& unready = {}) {
    return Drives([roots] { return roots; },
                  [unready](const QString& root) { return !unready.contains(root); });
}

inline void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline void make_directory(const QString& path) {
    QVERIFY2(QDir().mkpath(path), qPrintable(path));
}

inline QString to_qstring(const std::string& text) {
    return QString::fromStdString(text);
}

/// Waits until the list has the contents of the directory it was set to last, read on another
/// thread; false when they never came.
template <typename List> bool wait_for_listing(const List* list) {
    return QTest::qWaitFor([list] { return !list->is_listing(); });
}

/// The texts of a list's items, in order, once its directory has been read.
inline QStringList list_items(const QListWidget* list) {
    if (const auto* files = qobject_cast<const SceneFileList*>(list)) {
        static_cast<void>(wait_for_listing(files));
    }
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        texts.append(list->item(row)->text());
    }
    return texts;
}

/// Clicks the file list's item of that name, as the user does.
inline void click_item(QListWidget* list, const QString& text) {
    if (const auto* files = qobject_cast<const SceneFileList*>(list)) {
        QVERIFY(wait_for_listing(files));
    }
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
}

/// Double-clicks the directory list's entry of that name, as the user does to open it.
inline void double_click_item(QTreeWidget* tree, const QString& text) {
    if (const auto* directories = qobject_cast<const DirectoryList*>(tree)) {
        QVERIFY(wait_for_listing(directories));
    }
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(found.size() == 1, qPrintable(text));
    tree->scrollToItem(found.first());
    const QPoint centre = tree->visualItemRect(found.first()).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, centre);
}

/// Chooses the drive of that root in the drive list, as picking it from the list does.
inline void choose_drive(QComboBox* drives, const QString& root) {
    const int index = drives->findData(root);
    QVERIFY2(index >= 0, qPrintable(root));
    drives->setCurrentIndex(index);
}

/// Shows a window and waits until it is the active one.
inline void open_window(QWidget* window) {
    window->show();
    window->activateWindow();
    // qWaitForWindowActive is content with an active transient parent: wait for the window.
    QTRY_VERIFY(window->isActiveWindow());
}

/// The object names of the widgets the focus visits, from the one that has it, over `steps`
/// presses of Tab.
inline QStringList walk_tab_order(int steps) {
    QStringList names;
    for (int step = 0; step <= steps; ++step) {
        QWidget* focused = QApplication::focusWidget();
        names.append(focused == nullptr ? QString() : focused->objectName());
        if (focused == nullptr) {
            break;
        }
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return names;
}

/// What the Load and Save dialog tests share: a home directory of their own, which is HOME and
/// so the scene's start; the drives the dialog offers; the scene and the main window's labels
/// it writes; and the dialog under test once opened.
template <typename Dialog> class DialogFixture {
protected:
    /// A fresh home and scene.
    bool start() {
        m_home = std::make_unique<QTemporaryDir>();
        if (!m_home->isValid()) {
            return false;
        }
        qputenv("HOME", m_home->path().toUtf8());
        m_scene = Scene{};
        m_scene.Chemin = start_directory();
        m_labels = FakeLabels{};
        return true;
    }

    /// The drives the dialog offers: their roots, and those that cannot be read.
    void use_drives(const QStringList& roots, const QStringList& unready = {}) {
        m_drives = std::make_unique<Drives>(make_drives(roots, unready));
    }

    void finish() {
        delete m_dialog;
        m_drives.reset();
        m_home.reset();
    }

    QString home(const QString& relative = {}) const {
        return relative.isEmpty() ? m_home->path() : m_home->filePath(relative);
    }

    void open_dialog() {
        m_dialog = new Dialog(m_scene, m_labels, *m_drives);
        open_window(m_dialog);
    }

    template <typename T> T* control(const QString& name) const {
        return m_dialog->template findChild<T*>(name);
    }

    /// Types a name into the dialog, then presses Escape on each of its lists and its name
    /// field in turn: each time the dialog must hide as "Cancel" hides it, keeping the name,
    /// and `after` checks what else the dialog left.
    void press_escape_everywhere(const std::function<void()>& after) {
        for (const char* focus : {"Text1", "File1", "Dir1", "Drive1"}) {
            open_dialog();
            control<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("vague"));
            QWidget* focused = control<QWidget>(QString::fromLatin1(focus));
            focused->setFocus();
            QTRY_VERIFY(focused->hasFocus());
            QTest::keyClick(focused, Qt::Key_Escape);
            QVERIFY2(!m_dialog->isVisible(), focus);
            QVERIFY(!m_dialog.isNull()); // hidden, not discarded
            QCOMPARE(m_scene.Nom_Scene, std::string("vague"));
            after();
            delete m_dialog;
        }
    }

    /// The names of the dialog's buttons that Return or Escape would press: every one of them,
    /// not only the first.
    QStringList default_buttons() const {
        QStringList names;
        for (const QPushButton* button : m_dialog->template findChildren<QPushButton*>()) {
            if (button->isDefault() || button->autoDefault()) {
                names.append(button->objectName());
            }
        }
        return names;
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Drives> m_drives;
    Scene m_scene;
    FakeLabels m_labels;
    QPointer<Dialog> m_dialog;
};

} // namespace motifs::testing
