#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scene/scene.h"

namespace motifs {

/// The colours of the pictures, by palette index: the board, an LED that is dark, one that is
/// lit (the window's red). A GIF's table holds a power of two, so the last repeats the board.
enum Paint : std::uint8_t { Board = 0, Dark_Led = 1, Lit_Led = 2 };
inline constexpr std::array<std::array<std::uint8_t, 3>, 4> Palette = {{
    {24, 24, 24},
    {64, 64, 64},
    {255, 0, 0},
    {24, 24, 24},
}};

/// A picture as palette indices, row by row from the top.
struct LedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    LedPicture(int picture_width, int picture_height);
};

/// Draws images of a scene: each LED a disc on the board in a square `scale` pixels a side, lit
/// when its cell holds 1, as the window shows it. An image is 7 x scale pixels square: its six
/// LEDs with half an LED of board all round, so that images side by side stand apart.
class LedDrawing final {
public:
    explicit LedDrawing(int scale);

    int image_size() const { return (Grid_Columns + 1) * m_scale; }

    /// Whether pixel (x, y) of an LED's square is its disc, not the board around it.
    bool in_disc(int x, int y) const { return m_disc[static_cast<std::size_t>(y * m_scale + x)]; }

    /// Paints image `image` of `scene` with its top-left corner at (left, top) of `picture`.
    void draw(const Scene& scene, int image, LedPicture& picture, int left, int top) const;

private:
    int m_scale;
    std::vector<bool> m_disc; // the LED's square, row by row: true inside the disc
};

} // namespace motifs
