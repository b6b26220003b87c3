#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace motifs {

// Store dimensions: rows and columns 0..7 (the grid shows rows 1..6, columns 0..5),
// image slots 0..100 (the scene is images 1..Nombre_Images).
inline constexpr int Rows = 8;
inline constexpr int Columns = 8;
inline constexpr std::int16_t Image_Max = 100;
inline constexpr int Slots = Image_Max + 1;

// The grid's part of the store.
inline constexpr int First_Grid_Row = 1;
inline constexpr int Last_Grid_Row = 6;
inline constexpr int Grid_Rows = Last_Grid_Row - First_Grid_Row + 1;
inline constexpr int Grid_Columns = 6;

inline constexpr char Start_Nom_Scene[] = "Sans_Nom.SCN";

/// Every cell of one image slot, row by row from row 0, within a row column by column: the
/// order the scene file keeps them in.
using ImageCells = std::array<std::int16_t, Rows * Columns>;

/// The one scene a run edits: the pattern store and the values that say which image is
/// current, how long the scene is, where playback stands and where the scene's files go.
/// A cell holding 1 is a lit LED; any other value shows dark.
struct Scene {
    using Store = std::array<std::array<std::array<std::int16_t, Slots>, Columns>, Rows>;

    Store Motifs{}; // Motifs[row][column][image]
    std::int16_t Nombre_Images = 1;
    std::int16_t Image_Courante = 1;
    std::int16_t Image_Auto = 1;
    std::int16_t Vitesse = 0;
    std::string Chemin; // set by the start-up rule (SceneEditor::start_up), empty before it
    std::string Nom_Scene = Start_Nom_Scene;

    std::int16_t& cell(int row, int column, int image) { return Motifs[row][column][image]; }
    std::int16_t cell(int row, int column, int image) const { return Motifs[row][column][image]; }

    bool operator==(const Scene&) const = default;

    /// Slot `image`'s cells, in ImageCells' order.
    ImageCells image_cells(int image) const {
        ImageCells cells{};
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                cells[static_cast<std::size_t>(row * Columns + column)] = cell(row, column, image);
            }
        }
        return cells;
    }
    /// Slot `image` made to hold `cells`, every one of them.
    void set_image_cells(int image, const ImageCells& cells) {
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                cell(row, column, image) = cells[static_cast<std::size_t>(row * Columns + column)];
            }
        }
    }
};

} // namespace motifs
