#include "windows/recovery.h"

#include <QSettings>

#include "windows/mainform.h"
#include "windows/recovery_journal.h"
#include "windows/recovery_offer.h"
#include "windows/when_shown.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

bool recovery_setting_on() {
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, u"motifs"_s, u"motifs"_s);
    return settings.value(u"recovery/journal"_s, true).toBool();
}

Recovery::Recovery(Mainform& window, const Scene& scene, const std::string& directory,
                   std::optional<JournalEntry> restored)
    : QObject(&window), m_window(window), m_journal(new RecoveryJournal(scene, directory, this)) {
    connect(&window, &Mainform::grid_painted, m_journal, &RecoveryJournal::scene_touched);
    connect(&window, &Mainform::labels_changed, m_journal, &RecoveryJournal::scene_touched);
    connect(m_journal, &RecoveryJournal::recovery_off, this, [this](const QString& why) {
        if (m_off_notice == nullptr) {
            m_off_notice = show_recovery_off(why, &m_window);
        }
    });
    const std::string except = restored ? restored->id : std::string();
    when_shown(&window, [this, restored = std::move(restored), except] {
        if (restored) {
            restore(*restored);
        }
        m_journal->look_for_left(
            [this](std::vector<JournalEntry> left) { show_offer(std::move(left)); }, except);
    });
}

void Recovery::end() {
    m_journal->end();
}

RecoveryOffer* Recovery::offer() const {
    return m_offer;
}

void Recovery::show_offer(std::vector<JournalEntry> left) {
    if (!left.empty()) {
        m_offer = new RecoveryOffer(m_journal->directory(), std::move(left),
                                    {[this](const JournalEntry& entry) {
                                        restore(entry);
                                    }},
                                    &m_window);
        show_beside_unfocused(m_offer, &m_window);
    }
    emit looked();
}

void Recovery::restore(const JournalEntry& entry) {
    m_journal->adopt(entry.id);
    m_window.restore_recovered(entry.content->scene);
}

} // namespace motifs
