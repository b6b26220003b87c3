#pragma once

#include <QDialog>

namespace motifs {

/// The About window: what the program is for and who made it. "OK" hides it; whoever shows
/// it decides whether closing it by its close box discards it.
class About final : public QDialog {
    Q_OBJECT

public:
    explicit About(QWidget* parent = nullptr);
};

} // namespace motifs
