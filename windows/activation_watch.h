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

signals:
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    bool m_active_last = false; // the window is the last of the program's windows to be active
};

} // namespace motifs
