#pragma once

#include <QObject>

class QWidget;

namespace motifs {

/// Tells when a window becomes the active one of the program's windows: when it is shown, and
/// when the user comes to it from another of them. Getting the activity back from a message
/// box, a popup or another program is no such change and is not told.
class ActivationWatch final : public QObject {
    Q_OBJECT

public:
    explicit ActivationWatch(QWidget* window);

    /// Makes the window the active one and tells so at once, before the window system gets
    /// round to it, so that what the activation does comes before the caller's next step.
    void activate_now();

signals:
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    bool m_active_last = false; // the window is the last of the program's windows to be active
};

} // namespace motifs
