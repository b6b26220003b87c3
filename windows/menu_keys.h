#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace motifs {

/// Keeps the keyboard off one item of a menu: Up, Down, Tab and Backtab pass over it, so a
/// screen reader never lands on it, while the pointer can still choose it.
class KeyboardSkip final : public QObject {
    Q_OBJECT

public:
    KeyboardSkip(QMenu* menu, QAction* skipped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* m_menu;
    QAction* m_skipped;
    bool m_moving = false;
};

/// F10 in `window` opens `menu` of its menu bar, as the desktop's other programs do.
void open_menu_on_f10(QWidget* window, QMenuBar* bar, QMenu* menu);

} // namespace motifs
