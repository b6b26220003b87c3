// The main window's onion skin: the view that tints the previous image's lit cells on the
// grid, and its command.

#include <utility>
#include <vector>

#include <QAction>

#include "windows/commands.h"
#include "windows/mainform.h"
#include "windows/onion_skin.h"

namespace motifs {

using namespace Qt::Literals::StringLiterals;

void Mainform::add_onion_skin() {
    std::vector<ColourButton*> cells;
    for (const auto& row : m_leds) {
        cells.insert(cells.end(), row.begin(), row.end());
    }
    m_onion = new OnionSkin(m_scene, std::move(cells), Grid_Columns, this);
    m_commands.add({u"onion_skin"_s,
                    u"&Onion skin"_s,
                    {Qt::ALT | Qt::Key_O},
                    [this] { m_onion->set_on(m_commands.action(u"onion_skin"_s)->isChecked()); },
                    MenuGroup::View,
                    true});
    m_commands.add(
        {u"onion_skin_next"_s,
         u"Onion skin shows the &next image too"_s,
         {Qt::ALT | Qt::SHIFT | Qt::Key_O},
         [this] { m_onion->set_next_shown(m_commands.action(u"onion_skin_next"_s)->isChecked()); },
         MenuGroup::View,
         true});
}

} // namespace motifs
