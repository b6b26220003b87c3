#pragma once

// Every window test program watches for message boxes: one that comes up while no test awaits
// it fails the test at once and is closed, where it would otherwise wait for an OK that never
// comes and hold the whole suite until ctest gives up on it.

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QTest>
#include <QTimer>

namespace motifs::testing {

/// How many catchers await message boxes now.
inline int& awaited_message_boxes() {
    static int count = 0;
    return count;
}

/// While one lives, message boxes are awaited: whoever made it answers them.
class AwaitMessageBoxes final {
public:
    AwaitMessageBoxes() { ++awaited_message_boxes(); }
    ~AwaitMessageBoxes() { --awaited_message_boxes(); }
    AwaitMessageBoxes(const AwaitMessageBoxes&) = delete;
    AwaitMessageBoxes& operator=(const AwaitMessageBoxes&) = delete;
};

/// Fails the running test on a message box that no catcher awaits, and closes the box.
class MessageBoxGuard final : public QObject {
public:
    explicit MessageBoxGuard(QApplication& app) : QObject(&app) { app.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show && awaited_message_boxes() == 0) {
            const QByteArray text =
                "A message box no test awaits came up: " + box->text().toUtf8() +
                " (window title: " + box->windowTitle().toUtf8() + ")";
            QTest::qFail(text.constData(), __FILE__, __LINE__);
            // Shown from exec(), the box is closed once its own event loop runs.
            QTimer::singleShot(0, box, [box] { box->reject(); });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace motifs::testing
