#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "files/recovery_journal.h"

class QGridLayout;
class QLabel;

namespace motifs {

/// The offer of the drawings that ended windows left in their journals: a window of its own
/// beside the main one that blocks nothing and does not take the focus when it comes up. Each
/// journal has a line saying when it last changed, how many images it holds and the path it
/// had, with Restore, Show it and Discard; a journal that cannot be read is named as
/// unreadable, with its file, and left for the user to remove.
class RecoveryOffer final : public QWidget {
    Q_OBJECT

public:
    struct Handlers {
        /// Restore was chosen: the drawing becomes the window's scene.
        std::function<void(const JournalEntry&)> restore;
    };

    RecoveryOffer(std::string directory, std::vector<JournalEntry> entries, Handlers handlers,
                  QWidget* parent = nullptr);

    /// How many journals it still offers or names.
    int count() const { return static_cast<int>(m_entries.size()); }
    /// The line of journal `id`, as shown; empty when it is not there.
    QString line_text(const std::string& id) const;

    /// The choices of journal `id`, as its buttons make them.
    void restore(const std::string& id);
    void show_preview(const std::string& id);
    void discard(const std::string& id);

private:
    void build();
    const JournalEntry* find(const std::string& id) const;
    void drop(const std::string& id);

    std::string m_directory;
    std::vector<JournalEntry> m_entries;
    Handlers m_handlers;
    QGridLayout* m_rows = nullptr;
    QLabel* m_status = nullptr;
};

/// What a journal's line says of it: when it last changed, its images and its path, or that it
/// cannot be read.
QString journal_line_text(const JournalEntry& entry);

/// A read-only look at a journal's drawing, in the Images window's style.
QWidget* show_journal_preview(const JournalEntry& entry, QWidget* parent);

/// Shows a window of its own beside `parent`, never over its grid, without taking the focus;
/// it goes when closed.
void show_beside_unfocused(QWidget* window, QWidget* parent);

/// Says, without blocking or taking the focus, that recovery is off and why.
QWidget* show_recovery_off(const QString& why, QWidget* parent);

} // namespace motifs
