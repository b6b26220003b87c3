#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "export/picture_import.h"

namespace motifs {

/// A pixel with 16 bits a channel.
struct Pixel16 {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t alpha = 0;

    bool operator==(const Pixel16&) const = default;
};

/// Turns a picture cut into cells of one size, laid out in rows from the top left, into the
/// LitCells of each cell, as ImportOptions describes, from its pixels given one at a time in any
/// order. Only the cells that can become frames are kept: the first `most`, and those of the
/// last row, which decide whether the sheet ends in padding.
class FrameScaler final {
public:
    /// A picture of `columns` x `rows` cells of `cell_width` x `cell_height` pixels.
    FrameScaler(int cell_width, int cell_height, int columns, int rows, std::size_t most,
                const ImportOptions& options);

    void add(int x, int y, const Pixel16& pixel);

    /// As if every pixel of every cell were added as `pixel`, in a time that does not grow
    /// with the cells' size; for a start before any add().
    void fill(const Pixel16& pixel);

    /// A pixel added before that has changed from `before` to `after`, as a GIF's canvas
    /// changes from frame to frame: each frame then costs its own pixels, not the canvas's.
    void replace(int x, int y, const Pixel16& before, const Pixel16& after);

    /// Whether every cell is drawn as motifs-export draws an image, its pixels outside the
    /// LEDs all the board's colour: of two ways to cut a sheet, the one it wrote.
    bool drawn_as_leds() const;

    /// The frames of the cells, in order, but for the last row's flat cells at its end when
    /// there are several rows, up to `most`; `count` is told how many there are in all.
    std::vector<LitCells> frames(std::size_t& count) const;

private:
    // Where one pixel column (or row) of a cell falls among the six grid columns: the parts
    // of its width each covers, in sixths of a pixel.
    struct Span {
        std::uint8_t count = 0;
        std::uint8_t cell[Grid_Columns] = {};
        std::uint8_t weight[Grid_Columns] = {};
    };
    struct Cell {
        std::uint64_t area[Grid_Rows][Grid_Columns] = {};       // weighted brightness, whole cell
        std::uint64_t led[Grid_Rows][Grid_Columns] = {};        // brightness of each LED's disc
        std::uint64_t led_pixels[Grid_Rows][Grid_Columns] = {}; // the pixels of the disc
        std::uint64_t off_board = 0; // pixels outside the LEDs not the board's colour
        bool flat = true;            // every pixel is the first one's colour
        bool seen = false;
        Pixel16 first;
    };

    static std::vector<Span> spans(int size);
    Cell* cell_at(int x, int y, int& local_x, int& local_y);
    void count(Cell& cell, int local_x, int local_y, const Pixel16& pixel, bool remove);
    int slot(std::size_t cell) const;
    LitCells frame_of(const Cell& cell) const;

    int m_cell_width;
    int m_cell_height;
    int m_columns;
    int m_rows;
    std::size_t m_most;
    ImportOptions m_options;
    int m_led = 0;        // pixels a side of an LED when a cell could be an LED picture, else 0
    int m_led_origin = 0; // where its first LED starts, from the cell's edge
    std::size_t m_last_row_start;
    std::vector<Span> m_x_spans;
    std::vector<Span> m_y_spans;
    std::vector<Cell> m_cells;
};

} // namespace motifs
