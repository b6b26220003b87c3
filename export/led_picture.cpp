#include "export/led_picture.h"

#include <cstddef>

#include "scene/lit_cells.h"

namespace motifs {

LedPicture::LedPicture(int picture_width, int picture_height)
    : width(picture_width), height(picture_height),
      pixels(static_cast<std::size_t>(picture_width) * static_cast<std::size_t>(picture_height),
             Board) {}

LedDrawing::LedDrawing(int scale)
    : m_scale(scale), m_disc(static_cast<std::size_t>(scale * scale)) {
    // A disc four fifths of the square across leaves a rim of board between the LEDs; a pixel
    // belongs to it when its centre does.
    const double centre = scale / 2.0;
    const double radius = 0.4 * scale;
    for (int y = 0; y < scale; ++y) {
        for (int x = 0; x < scale; ++x) {
            const double dx = x + 0.5 - centre;
            const double dy = y + 0.5 - centre;
            m_disc[static_cast<std::size_t>(y * scale + x)] = dx * dx + dy * dy <= radius * radius;
        }
    }
}

void LedDrawing::draw(const Scene& scene, int image, LedPicture& picture, int left, int top) const {
    const LitCells lit = lit_cells(scene, image);
    for (int row = 0; row < Grid_Rows; ++row) {
        for (int column = 0; column < Grid_Columns; ++column) {
            const std::uint8_t paint =
                lit[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] ? Lit_Led
                                                                                     : Dark_Led;
            const int led_left = left + m_scale / 2 + column * m_scale;
            const int led_top = top + m_scale / 2 + row * m_scale;
            for (int y = 0; y < m_scale; ++y) {
                const std::size_t line = static_cast<std::size_t>(led_top + y) *
                                             static_cast<std::size_t>(picture.width) +
                                         static_cast<std::size_t>(led_left);
                for (int x = 0; x < m_scale; ++x) {
                    picture.pixels[line + static_cast<std::size_t>(x)] =
                        m_disc[static_cast<std::size_t>(y * m_scale + x)] ? paint
                                                                          : std::uint8_t{Board};
                }
            }
        }
    }
}

} // namespace motifs
