#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "scene/scene.h"
#include "scene/scene_place.h"

namespace motifs {

/// The undo history of a scene's store and image count. It keeps the store and count as the
/// last step left them; a step is whatever differs from that when the step ends, kept as the
/// changed cells alone (their old and new values), never as a copy of the store. So any change
/// ends up in a step, a load from a file included, and a step that changed nothing is none.
class History final {
public:
    /// The most steps kept; the oldest go first.
    static constexpr std::size_t Max_Steps = 1000;
    /// The most changed cells kept over all steps (6 bytes each): a thousand loads of a full
    /// scene would otherwise take some 40 MB. The newest step is always kept whole.
    static constexpr std::size_t Max_Cells = std::size_t{1} << 20;

    explicit History(const Scene& scene) { forget(scene); }

    /// Takes the scene as it stands as the start, with no step to undo or redo.
    void forget(const Scene& scene);

    /// A step that also moved the scene's place, as a load does: from `before` to `after`.
    struct PlaceChange {
        ScenePlace before;
        ScenePlace after;
    };

    /// Ends a step: what changed since the last one becomes a step, made on `image_before`
    /// and leaving `image_after` current, with the place it moved, if any. Returns false,
    /// adding nothing, when nothing changed. A new step drops whatever could have been redone.
    bool commit(const Scene& scene, std::int16_t image_before, std::int16_t image_after,
                const std::optional<PlaceChange>& place = std::nullopt);

    bool can_undo() const { return m_done > 0; }
    /// Whether the scene's store and count are as the last step left them: nothing changed
    /// outside a step that undo would have to take back first.
    bool holds(const Scene& scene) const {
        return scene.Nombre_Images == m_count && scene.Motifs == m_store;
    }
    bool can_redo() const { return m_done < m_steps.size(); }

    /// What undo or redo leaves current: the image, and the place when the step moved it.
    struct Restored {
        std::int16_t image;
        std::optional<ScenePlace> place;
    };

    /// Puts the cells and the count back as they were before the last step done; returns the
    /// image that was current before it and the place the step left, or nothing when there is
    /// no step to undo.
    std::optional<Restored> undo(Scene& scene);

    /// Makes the last step undone again; returns the image and the place it left.
    std::optional<Restored> redo(Scene& scene);

    /// The steps kept, done and undone.
    std::size_t steps() const { return m_steps.size(); }

    /// The bytes the history holds, its start copy included, as allocated (capacities).
    std::size_t memory_bytes() const;

private:
    struct CellChange {
        std::uint16_t index; // (row * Columns + column) * Slots + image
        std::int16_t before;
        std::int16_t after;
    };
    struct Step {
        std::vector<CellChange> cells;
        std::int16_t count_before;
        std::int16_t count_after;
        std::int16_t image_before;
        std::int16_t image_after;
        // Out of line: few steps move the place, and three strings twice over in every step
        // would triple what a click's step takes.
        std::unique_ptr<const PlaceChange> place;
    };

    void apply(const Step& step, bool forward, Scene& scene);
    void trim();

    Scene::Store m_store{}; // the store as the last step left it
    std::int16_t m_count = 1;
    std::deque<Step> m_steps;
    std::size_t m_done = 0; // steps [0, m_done) are done, the rest undone
    std::size_t m_cells = 0;
};

} // namespace motifs
