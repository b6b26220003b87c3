// PNG pictures and sheets to frames, through libpng, a row at a time: a sheet of millions of
// pixels costs a row of memory, not the picture.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>

#include <png.h>

#include "export/frame_scaler.h"
#include "export/picture_import.h"

namespace motifs {

namespace {

// Everything libpng's callbacks touch is plain data: an error jumps back over them.
struct PngInput {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    char message[256]; // libpng's reason, once it has failed
};

void read_bytes(png_structp png, png_bytep out, std::size_t length) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (length > input->size - input->at) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, input->data + input->at, length);
    input->at += length;
}

void on_error(png_structp png, png_const_charp message) {
    auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(input->message, sizeof input->message, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// libpng's structures, freed however the read ends.
class PngReader final {
public:
    explicit PngReader(PngInput& input)
        : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, on_error, on_warning)) {
        if (m_png != nullptr) {
            m_info = png_create_info_struct(m_png);
            png_set_read_fn(m_png, &input, read_bytes);
        }
    }
    ~PngReader() {
        png_destroy_read_struct(&m_png, m_info != nullptr ? &m_info : nullptr, nullptr);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png;
    png_infop m_info = nullptr;
};

struct Geometry {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool interlaced = false;
};

// Reads the header and asks for every pixel as RGBA with 16 bits a channel. Nothing here may
// need destroying: libpng's errors jump back to the setjmp.
bool read_header(png_structp png, png_infop info, Geometry* geometry) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_user_limits(png, Picture_Side_Max, Picture_Side_Max);
    png_set_chunk_malloc_max(png, png_alloc_size_t{8} << 20);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_read_info(png, info);
    png_set_expand(png); // palette and grey below 8 bits to 8, the tRNS colour to alpha
    png_set_expand_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xffff, PNG_FILLER_AFTER); // only where there is no alpha yet
    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) != 16 || png_get_channels(png, info) != 4) {
        png_error(png, "libpng gave no 16-bit RGBA rows");
    }
    geometry->width = png_get_image_width(png, info);
    geometry->height = png_get_image_height(png, info);
    geometry->interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    return true;
}

// Reads every row into `scaler`, and into `other` when there is one. An interlaced picture is read
// pass by pass as libpng hands the passes over, each pixel put where it belongs: the average does
// not mind the order.
bool read_rows(png_structp png, const Geometry* geometry, png_bytep row, FrameScaler* scaler,
               FrameScaler* other) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    const int passes = geometry->interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const png_uint_32 rows =
            geometry->interlaced ? PNG_PASS_ROWS(geometry->height, pass) : geometry->height;
        const png_uint_32 columns =
            geometry->interlaced ? PNG_PASS_COLS(geometry->width, pass) : geometry->width;
        if (rows == 0 || columns == 0) {
            continue; // libpng skips an empty pass too
        }
        for (png_uint_32 pass_row = 0; pass_row < rows; ++pass_row) {
            png_read_row(png, row, nullptr);
            const png_uint_32 y =
                geometry->interlaced ? PNG_ROW_FROM_PASS_ROW(pass_row, pass) : pass_row;
            for (png_uint_32 pass_column = 0; pass_column < columns; ++pass_column) {
                const png_uint_32 x =
                    geometry->interlaced ? PNG_COL_FROM_PASS_COL(pass_column, pass) : pass_column;
                const png_bytep at = row + std::size_t{8} * pass_column;
                const auto channel = [at](int index) {
                    return static_cast<std::uint16_t>(at[2 * index] << 8 | at[2 * index + 1]);
                };
                const Pixel16 pixel{channel(0), channel(1), channel(2), channel(3)};
                scaler->add(static_cast<int>(x), static_cast<int>(y), pixel);
                if (other != nullptr) {
                    other->add(static_cast<int>(x), static_cast<int>(y), pixel);
                }
            }
        }
    }
    return true;
}

FileResult failed(const std::string& reason) {
    return FileResult::failure(FileAction::Read, {}, reason);
}

} // namespace

FileResult import_png(std::string_view bytes, const ImportOptions& options, std::size_t most,
                      std::vector<LitCells>& frames) {
    PngInput input{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, {}};
    const PngReader reader(input);
    if (reader.png() == nullptr || reader.info() == nullptr) {
        return failed("not enough memory to read the PNG");
    }
    const auto libpng_failed = [&input] {
        return failed(std::string("the PNG cannot be read: ") + input.message);
    };
    Geometry geometry;
    if (!read_header(reader.png(), reader.info(), &geometry)) {
        return libpng_failed();
    }
    const std::uint64_t pixels = std::uint64_t{geometry.width} * geometry.height;
    const std::string size =
        std::to_string(geometry.width) + " x " + std::to_string(geometry.height) + " pixels";
    if (pixels > Png_Pixels_Max) {
        return failed("the PNG is " + size + ", more than the " + std::to_string(Png_Pixels_Max) +
                      " pixels a picture may hold");
    }

    const auto width = static_cast<int>(geometry.width);
    const auto height = static_cast<int>(geometry.height);
    int columns = 1;
    int cell_width = width;
    int cell_height = height;
    // motifs-export puts fewer images than the grid's columns in one row of that many. A
    // sheet of several rows can have the same size (a row of two cells 14 pixels high, or two
    // rows of four cells of 7): both are read, and the one whose cells are drawn as LEDs wins.
    bool row_of_fewer = false;
    if (options.grid_columns > 0) {
        columns = options.grid_columns;
        const bool parts = width % columns == 0 && height % (width / columns) == 0;
        row_of_fewer = width % height == 0 && width / height < columns;
        if (!parts && row_of_fewer) {
            columns = width / height;
            row_of_fewer = false;
        }
        if (width % columns != 0) {
            return failed("the sheet is " + size + ", and " + std::to_string(width) +
                          " pixels do not part into " + std::to_string(columns) + " equal columns");
        }
        cell_width = cell_height = width / columns;
        if (height % cell_height != 0) {
            return failed("the sheet is " + size + ", not a whole number of rows of square " +
                          std::to_string(cell_width) + "-pixel cells");
        }
    }
    FrameScaler scaler(cell_width, cell_height, columns, height / cell_height, most, options);
    std::optional<FrameScaler> one_row;
    if (row_of_fewer) {
        one_row.emplace(height, height, width / height, 1, most, options);
    }
    std::vector<png_byte> row(std::size_t{8} * geometry.width);
    if (!read_rows(reader.png(), &geometry, row.data(), &scaler, one_row ? &*one_row : nullptr)) {
        return libpng_failed();
    }
    const FrameScaler& chosen =
        one_row && one_row->drawn_as_leds() && !scaler.drawn_as_leds() ? *one_row : scaler;
    std::size_t count = 0;
    const std::vector<LitCells> read = chosen.frames(count);
    frames.insert(frames.end(), read.begin(), read.end());
    return FileResult::success();
}

} // namespace motifs
