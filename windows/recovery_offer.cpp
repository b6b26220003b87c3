#include "windows/recovery_offer.h"

#include <memory>

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "scene/paths.h"
#include "windows/images_window.h"
#include "windows/path_text.h"
#include "windows/present.h"
#include "windows/program_title.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

namespace {

// The drawing a preview shows, held as long as the preview's window.
class HeldScene final : public QObject {
public:
    HeldScene(const Scene& held, QObject* parent) : QObject(parent), scene(held) {}
    Scene scene;
};

} // namespace

void show_beside_unfocused(QWidget* window, QWidget* parent) {
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setMaximumWidth(560);
    window->adjustSize();
    if (parent != nullptr) {
        // To the right of the window where the screen has room, else below it.
        const QRect frame = parent->frameGeometry();
        const QScreen* screen = parent->screen();
        const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
        if (room.isEmpty() || frame.right() + 16 + window->width() <= room.right()) {
            window->move(frame.right() + 16, frame.top());
        } else {
            window->move(frame.left(), frame.bottom() + 16);
        }
    }
    window->show();
}

QString journal_line_text(const JournalEntry& entry) {
    if (!entry.content) {
        return u"%1: unreadable (%2)"_s.arg(to_qt_path(entry.path),
                                            QString::fromStdString(entry.unreadable));
    }
    const Scene& scene = entry.content->scene;
    const QString when =
        QDateTime::fromSecsSinceEpoch(entry.content->changed).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    const int count = scene.Nombre_Images;
    const QString images = count == 1 ? u"1 image"_s : u"%1 images"_s.arg(count);
    return u"%1, %2, %3%4"_s.arg(when, images, to_qt_path(scene_file_path(scene)),
                                 entry.content->unsaved ? u" (unsaved changes)"_s : QString());
}

RecoveryOffer::RecoveryOffer(std::string directory, std::vector<JournalEntry> entries,
                             Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Window), m_directory(std::move(directory)), m_entries(std::move(entries)),
      m_handlers(std::move(handlers)) {
    setObjectName(u"Recovery"_s);
    setWindowTitle(u"Recovered drawings - %1"_s.arg(program_title()));
    auto* layout = new QVBoxLayout(this);
    auto* heading =
        new QLabel(u"Windows of motifs that ended left these drawings. Restore one (Undo takes it "
                   "back), look at it first, or discard it."_s,
                   this);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    m_rows = new QGridLayout;
    layout->addLayout(m_rows);
    m_status = new QLabel(this);
    m_status->setObjectName(u"Recovery_Status"_s);
    m_status->setWordWrap(true);
    m_status->hide();
    layout->addWidget(m_status);
    build();
}

void RecoveryOffer::build() {
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // Later: the button whose click asked for this may still be in its handler.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    int row = 0;
    for (const JournalEntry& entry : m_entries) {
        auto* line = new QLabel(journal_line_text(entry), this);
        line->setObjectName(QString::fromStdString("Journal_" + entry.id));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long path wraps rather than widen the window past the screen.
        line->setWordWrap(true);
        line->setMinimumWidth(320);
        m_rows->addWidget(line, row, 0);
        if (entry.content) {
            const struct {
                QString text;
                void (RecoveryOffer::*choice)(const std::string&);
            } choices[] = {{u"Restore"_s, &RecoveryOffer::restore},
                           {u"Show it"_s, &RecoveryOffer::show_preview},
                           {u"Discard"_s, &RecoveryOffer::discard}};
            int column = 1;
            for (const auto& choice : choices) {
                auto* button = new QPushButton(choice.text, this);
                button->setObjectName(QString::fromStdString(entry.id) + u'_' +
                                      choice.text.left(choice.text.indexOf(u' ')));
                button->setAccessibleDescription(line->text());
                // Clicked, never a default button: Enter in the main window stays its own.
                button->setAutoDefault(false);
                connect(button, &QPushButton::clicked, this,
                        [this, id = entry.id, action = choice.choice] { (this->*action)(id); });
                m_rows->addWidget(button, row, column++);
            }
        }
        ++row;
    }
}

const JournalEntry* RecoveryOffer::find(const std::string& id) const {
    for (const JournalEntry& entry : m_entries) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

QString RecoveryOffer::line_text(const std::string& id) const {
    const JournalEntry* entry = find(id);
    return entry != nullptr ? journal_line_text(*entry) : QString();
}

void RecoveryOffer::drop(const std::string& id) {
    std::erase_if(m_entries, [&id](const JournalEntry& entry) { return entry.id == id; });
    build();
    if (m_entries.empty()) {
        close();
    } else {
        adjustSize();
    }
}

void RecoveryOffer::restore(const std::string& id) {
    const JournalEntry* entry = find(id);
    if (entry == nullptr || !entry->content) {
        return;
    }
    // The journal stays until the window's own journal holds the drawing: a kill right after
    // the restore loses nothing.
    const JournalEntry taken = *entry;
    drop(id);
    if (m_handlers.restore) {
        m_handlers.restore(taken);
    }
}

void RecoveryOffer::show_preview(const std::string& id) {
    if (const JournalEntry* entry = find(id); entry != nullptr && entry->content) {
        present(show_journal_preview(*entry, this));
    }
}

void RecoveryOffer::discard(const std::string& id) {
    if (const FileResult result = remove_journal(m_directory, id); !result.ok()) {
        m_status->setText(QString::fromStdString(result.message()));
        m_status->show();
        return;
    }
    drop(id);
}

QWidget* show_journal_preview(const JournalEntry& entry, QWidget* parent) {
    auto* holder = new HeldScene(entry.content->scene, nullptr);
    // Read only: a click, a drag or a key on a thumbnail does nothing.
    ImageStrip::Handlers none{[](int) {}, [](int, int) {}, [](int) {},
                              [](int) {
                              }};
    auto* window = new ImagesWindow(holder->scene, std::move(none), parent);
    holder->setParent(window);
    window->setObjectName(u"Recovered_Images"_s);
    window->setWindowTitle(u"Recovered drawing: %1"_s.arg(journal_line_text(entry)));
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

QWidget* show_recovery_off(const QString& why, QWidget* parent) {
    auto* window = new QWidget(parent, Qt::Window);
    window->setObjectName(u"Recovery_Off"_s);
    window->setWindowTitle(program_title());
    auto* layout = new QVBoxLayout(window);
    auto* text = new QLabel(
        u"Recovery is off: the drawing cannot be kept for after a crash. %1 Editing goes on "
        "as before; save the scene to keep it."_s.arg(why),
        window);
    text->setObjectName(u"Recovery_Off_Text"_s);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* close = new QPushButton(u"Close"_s, window);
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    layout->addWidget(close, 0, Qt::AlignRight);
    show_beside_unfocused(window, parent);
    return window;
}

} // namespace motifs
