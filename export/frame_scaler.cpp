#include "export/frame_scaler.h"

#include <algorithm>

#include "export/led_picture.h"

namespace motifs {

namespace {

constexpr std::uint32_t Full = 65535;

// An 8-bit value widened to 16 bits, so that 255 stays full.
constexpr std::uint16_t widened(std::uint8_t value) {
    return static_cast<std::uint16_t>(value * 257);
}

constexpr Pixel16 Board_Pixel{widened(Palette[Board][0]), widened(Palette[Board][1]),
                              widened(Palette[Board][2]), Full};

// What a pixel adds towards a lit cell, from 0 to Full: its brightest channel, or with
// `invert` the darkness of it, times its opacity, rounded.
std::uint32_t light(const Pixel16& pixel, bool invert) {
    const std::uint32_t brightest = std::max({pixel.red, pixel.green, pixel.blue});
    const std::uint32_t value = invert ? Full - brightest : brightest;
    return (value * pixel.alpha + Full / 2) / Full;
}

} // namespace

FrameScaler::FrameScaler(int cell_width, int cell_height, int columns, int rows, std::size_t most,
                         const ImportOptions& options)
    : m_cell_width(cell_width), m_cell_height(cell_height), m_columns(columns), m_rows(rows),
      m_most(most), m_options(options),
      m_last_row_start(static_cast<std::size_t>(rows - 1) * static_cast<std::size_t>(columns)),
      m_x_spans(spans(cell_width)), m_y_spans(spans(cell_height)) {
    // motifs-export draws an image as 7 LEDs a side: the six, and half an LED of board all
    // round (rounded down before the first).
    if (cell_width == cell_height && cell_width % (Grid_Columns + 1) == 0) {
        m_led = cell_width / (Grid_Columns + 1);
        m_led_origin = m_led / 2;
    }
    const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    // Room for the first `most` and a whole last row, however the two overlap.
    m_cells.resize(std::min(cells, m_most) + static_cast<std::size_t>(columns));
}

std::vector<FrameScaler::Span> FrameScaler::spans(int size) {
    std::vector<Span> result(static_cast<std::size_t>(size));
    for (int pixel = 0; pixel < size; ++pixel) {
        Span& span = result[static_cast<std::size_t>(pixel)];
        const int start = pixel * Grid_Columns;
        const int end = start + Grid_Columns;
        for (int cell = start / size; cell < Grid_Columns && cell * size < end; ++cell) {
            const int covered = std::min(end, (cell + 1) * size) - std::max(start, cell * size);
            span.cell[span.count] = static_cast<std::uint8_t>(cell);
            span.weight[span.count] = static_cast<std::uint8_t>(covered);
            ++span.count;
        }
    }
    return result;
}

int FrameScaler::slot(std::size_t cell) const {
    if (cell < m_most) {
        return static_cast<int>(cell);
    }
    if (cell >= m_last_row_start) {
        return static_cast<int>(m_most + (cell - m_last_row_start));
    }
    return -1;
}

FrameScaler::Cell* FrameScaler::cell_at(int x, int y, int& local_x, int& local_y) {
    const int cell_column = x / m_cell_width;
    const int cell_row = y / m_cell_height;
    const int index =
        slot(static_cast<std::size_t>(cell_row) * static_cast<std::size_t>(m_columns) +
             static_cast<std::size_t>(cell_column));
    if (index < 0 || static_cast<std::size_t>(index) >= m_cells.size()) {
        return nullptr;
    }
    local_x = x - cell_column * m_cell_width;
    local_y = y - cell_row * m_cell_height;
    return &m_cells[static_cast<std::size_t>(index)];
}

void FrameScaler::add(int x, int y, const Pixel16& pixel) {
    int local_x = 0;
    int local_y = 0;
    Cell* cell = cell_at(x, y, local_x, local_y);
    if (cell == nullptr) {
        return;
    }
    if (!cell->seen) {
        cell->seen = true;
        cell->first = pixel;
    } else if (cell->flat && !(pixel == cell->first)) {
        cell->flat = false;
    }
    count(*cell, local_x, local_y, pixel, false);
}

void FrameScaler::fill(const Pixel16& pixel) {
    const std::uint64_t value = light(pixel, m_options.invert);
    // A cell's weights add up to its pixels in each grid cell (see frame_of).
    const std::uint64_t area =
        static_cast<std::uint64_t>(m_cell_width) * static_cast<std::uint64_t>(m_cell_height);
    const std::uint64_t led_area = static_cast<std::uint64_t>(m_led) * m_led;
    const bool lights_leds = m_led > 0 && !(pixel == Board_Pixel);
    for (Cell& cell : m_cells) {
        cell = Cell{};
        cell.seen = true;
        cell.first = pixel;
        for (int row = 0; row < Grid_Rows; ++row) {
            for (int column = 0; column < Grid_Columns; ++column) {
                cell.area[row][column] = value * area;
                cell.led[row][column] = lights_leds ? value * led_area : 0;
                cell.led_pixels[row][column] = lights_leds ? led_area : 0;
            }
        }
        cell.off_board = lights_leds ? area - Grid_Rows * Grid_Columns * led_area : 0;
    }
}

void FrameScaler::replace(int x, int y, const Pixel16& before, const Pixel16& after) {
    int local_x = 0;
    int local_y = 0;
    Cell* cell = cell_at(x, y, local_x, local_y);
    if (cell == nullptr || before == after) {
        return;
    }
    // Whether the cell is still flat would need every pixel again; it is one no longer.
    cell->flat = cell->flat && after == cell->first;
    count(*cell, local_x, local_y, before, true);
    count(*cell, local_x, local_y, after, false);
}

void FrameScaler::count(Cell& cell, int local_x, int local_y, const Pixel16& pixel, bool remove) {
    // Taking away what was added before: the sums may wrap on the way, never in the end.
    const auto change = [remove](std::uint64_t& sum, std::uint64_t amount) {
        sum = remove ? sum - amount : sum + amount;
    };
    const std::uint64_t value = light(pixel, m_options.invert);
    const Span& across = m_x_spans[static_cast<std::size_t>(local_x)];
    const Span& down = m_y_spans[static_cast<std::size_t>(local_y)];
    for (int i = 0; value != 0 && i < down.count; ++i) { // dark adds nothing
        for (int j = 0; j < across.count; ++j) {
            change(cell.area[down.cell[i]][across.cell[j]],
                   value * static_cast<std::uint64_t>(down.weight[i] * across.weight[j]));
        }
    }

    if (m_led > 0 && !(pixel == Board_Pixel)) {
        const int led_x = local_x - m_led_origin;
        const int led_y = local_y - m_led_origin;
        const int leds = Grid_Columns * m_led;
        if (led_x >= 0 && led_y >= 0 && led_x < leds && led_y < leds) {
            // Within an LED's square, the board around its disc is not the LED.
            change(cell.led[led_y / m_led][led_x / m_led], value);
            change(cell.led_pixels[led_y / m_led][led_x / m_led], 1);
        } else {
            change(cell.off_board, 1);
        }
    }
}

LitCells FrameScaler::frame_of(const Cell& cell) const {
    const bool leds = m_led > 0 && cell.off_board == 0;
    // A whole cell's weights, in sixths of a pixel each way, add up to its pixels.
    const std::uint64_t area =
        static_cast<std::uint64_t>(m_cell_width) * static_cast<std::uint64_t>(m_cell_height);
    LitCells frame{};
    for (int row = 0; row < Grid_Rows; ++row) {
        for (int column = 0; column < Grid_Columns; ++column) {
            const std::uint64_t sum = leds ? cell.led[row][column] : cell.area[row][column];
            const std::uint64_t pixels = leds ? cell.led_pixels[row][column] : area;
            // average / Full >= threshold / 100, in whole numbers; an LED with no pixel but
            // board is dark.
            frame[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                pixels > 0 &&
                sum * 100 >= static_cast<std::uint64_t>(m_options.threshold) * Full * pixels;
        }
    }
    return frame;
}

bool FrameScaler::drawn_as_leds() const {
    return m_led > 0 && std::all_of(m_cells.begin(), m_cells.end(),
                                    [](const Cell& cell) { return cell.off_board == 0; });
}

std::vector<LitCells> FrameScaler::frames(std::size_t& count) const {
    count = static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows);
    if (m_rows > 1) {
        // motifs-export fills the rest of its last row with board; the row's first cell is
        // always an image.
        for (std::size_t cell = count - 1; cell > m_last_row_start; --cell) {
            const int index = slot(cell);
            if (!m_cells[static_cast<std::size_t>(index)].flat) {
                break;
            }
            --count;
        }
    }
    std::vector<LitCells> result;
    const std::size_t kept = std::min(count, m_most);
    result.reserve(kept);
    for (std::size_t cell = 0; cell < kept; ++cell) {
        result.push_back(frame_of(m_cells[static_cast<std::size_t>(slot(cell))]));
    }
    return result;
}

} // namespace motifs
