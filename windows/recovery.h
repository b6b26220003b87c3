#pragma once

#include <optional>
#include <string>

#include <QObject>
#include <QPointer>

#include "files/recovery_journal.h"

namespace motifs {

class Mainform;
class RecoveryJournal;
class RecoveryOffer;
struct Scene;

/// Whether the user's setting keeps recovery journals: "journal" in the "recovery" group of
/// motifs' settings file ($XDG_CONFIG_HOME/motifs/motifs.ini); on unless set to false.
bool recovery_setting_on();

/// A window's recovery: its journal, fed by what the window shows, and once the window is on
/// the screen the offer of the journals that ended windows left, beside it.
class Recovery final : public QObject {
    Q_OBJECT

public:
    /// `restored`, when given, is the journal the window starts with restored (--recover=ID):
    /// taken as soon as the window is on the screen, and left out of the offer.
    Recovery(Mainform& window, const Scene& scene, const std::string& directory,
             std::optional<JournalEntry> restored = std::nullopt);

    /// The window ends cleanly: see RecoveryJournal::end.
    void end();

    RecoveryJournal& journal() { return *m_journal; }
    /// The offer on the screen, if any.
    RecoveryOffer* offer() const;

signals:
    /// The look for journals left behind is done (whether or not it found any).
    void looked();

private:
    void show_offer(std::vector<JournalEntry> left);
    void restore(const JournalEntry& entry);

    Mainform& m_window;
    RecoveryJournal* m_journal;
    QPointer<RecoveryOffer> m_offer;
    QPointer<QWidget> m_off_notice;
};

} // namespace motifs
