/*
 * Keeps undo and redo as lists of changed cells, found by comparing the scene with a private copy
 * of its last recorded state. A commit turns the differences into a step and brings the copy up to
 * date; undo and redo write a step's old or new values into both. m_done divides the steps: those
 * before it can be undone, those from it on redone.
 */
#include "scene/history.h"

#include <utility>

namespace motifs {

namespace {

constexpr int cell_index(int row, int column, int image) {
    return (row * Columns + column) * Slots + image;
}
// The largest index must fit the 16 bits a cell change stores, or the cast in commit would wrap.
static_assert(cell_index(Rows - 1, Columns - 1, Slots - 1) <= UINT16_MAX);

} // namespace

void History::forget(const Scene& scene) {
    m_store = scene.Motifs;
    m_count = scene.Nombre_Images;
    m_steps.clear();
    m_done = 0;
    m_cells = 0;
}

bool History::commit(const Scene& scene, std::int16_t image_before, std::int16_t image_after,
                     const std::optional<PlaceChange>& place) {
    Step step{{}, m_count, scene.Nombre_Images, image_before, image_after, nullptr};
    if (place && place->before != place->after) {
        step.place = std::make_unique<const PlaceChange>(*place);
    }
    // The whole store is compared, so changes made outside the editor's rules are caught too.
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const auto& now = scene.Motifs[row][column];
            auto& kept = m_store[row][column];
            for (int image = 0; image < Slots; ++image) {
                if (now[image] != kept[image]) {
                    step.cells.push_back(
                        {static_cast<std::uint16_t>(cell_index(row, column, image)), kept[image],
                         now[image]});
                    kept[image] = now[image];
                }
            }
        }
    }
    // Nothing changed, so the steps taken back survive: moving between images does not cost the
    // user a redo.
    if (step.cells.empty() && step.count_before == step.count_after && !step.place) {
        return false;
    }
    m_count = scene.Nombre_Images;
    step.cells.shrink_to_fit();

    // With 5 steps and 2 of them undone, m_done is 3: the last two go, and the new step becomes
    // the fourth.
    while (m_steps.size() > m_done) {
        m_cells -= m_steps.back().cells.size();
        m_steps.pop_back();
    }
    m_cells += step.cells.size();
    m_steps.push_back(std::move(step));
    ++m_done;
    trim();
    return true;
}

void History::trim() {
    // The oldest steps go first, but the newest stays even if it alone exceeds Max_Cells. m_done
    // can drop along because commit has just made it equal to the number of steps.
    while (m_steps.size() > 1 && (m_steps.size() > Max_Steps || m_cells > Max_Cells)) {
        m_cells -= m_steps.front().cells.size();
        m_steps.pop_front();
        --m_done;
    }
}

void History::apply(const Step& step, bool forward, Scene& scene) {
    for (const CellChange& change : step.cells) {
        // Undoes cell_index: the image is the remainder by Slots, and the quotient is row *
        // Columns + column.
        const int image = change.index % Slots;
        const int column = change.index / Slots % Columns;
        const int row = change.index / Slots / Columns;
        const std::int16_t value = forward ? change.after : change.before;
        scene.Motifs[row][column][image] = value;
        // The copy must follow the scene, or the next commit would record the undo itself as a new
        // step.
        m_store[row][column][image] = value;
    }
    scene.Nombre_Images = forward ? step.count_after : step.count_before;
    m_count = scene.Nombre_Images;
}

std::optional<History::Restored> History::undo(Scene& scene) {
    if (!can_undo()) {
        return std::nullopt;
    }
    --m_done;
    const Step& step = m_steps[m_done];
    apply(step, false, scene);
    return Restored{step.image_before,
                    step.place ? std::optional<ScenePlace>(step.place->before) : std::nullopt};
}

std::optional<History::Restored> History::redo(Scene& scene) {
    if (!can_redo()) {
        return std::nullopt;
    }
    // The step at m_done is the first one undone, so m_done moves on only after it is applied;
    // undo moves back first.
    const Step& step = m_steps[m_done];
    apply(step, true, scene);
    ++m_done;
    return Restored{step.image_after,
                    step.place ? std::optional<ScenePlace>(step.place->after) : std::nullopt};
}

std::size_t History::memory_bytes() const {
    std::size_t bytes = sizeof(*this);
    for (const Step& step : m_steps) {
        bytes += sizeof(Step) + step.cells.capacity() * sizeof(CellChange);
        if (step.place) {
            bytes += sizeof(PlaceChange);
            for (const ScenePlace* place : {&step.place->before, &step.place->after}) {
                bytes += place->chemin.capacity() + place->nom_scene.capacity() +
                         place->path_label.capacity();
            }
        }
    }
    return bytes;
}

} // namespace motifs
