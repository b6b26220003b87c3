#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_identity.h"
#include "files/file_result.h"
#include "scene/lit_cells.h"

namespace motifs {

/// How pictures become images of a scene.
///
/// Each frame is scaled to the 6 x 6 grid by area average: the frame is cut into 6 x 6 equal
/// rectangles, which need not fall on pixel edges, and every pixel counts in each rectangle by
/// the area of it that the rectangle covers. A pixel's brightness is its brightest channel
/// (an LED's colour is lit whatever its hue), times its opacity: a transparent pixel is the
/// unlit background. With `invert`, darkness (one less the brightest channel) takes the place
/// of brightness, still times the opacity. A cell is lit when the average reaches `threshold`
/// percent of the full value.
///
/// A frame drawn as motifs-export draws an image (square, 7 LEDs a side, every pixel of the
/// half-LED frame around the 6 x 6 LEDs the board's colour) is averaged over its LEDs alone:
/// each cell over the pixels of its LED's square that are not the board's colour, so that the
/// pictures motifs-export writes come back as the images they show at any scale.
struct ImportOptions {
    int threshold = 50; // percent, Threshold_Min to Threshold_Max
    bool invert = false;
    int grid_columns = 0; // a PNG is a sheet of this many images a row; 0: one image
    int first = 0;        // take the first this many frames of all; 0: all, at most Image_Max
};

inline constexpr int Threshold_Min = 0;
inline constexpr int Threshold_Max = 100;
inline constexpr int Threshold_Default = 50;

/// What a decoder takes before it refuses a picture as too big: hostile files name sizes
/// they do not hold, or hold more than memory could.
inline constexpr std::size_t Picture_Bytes_Max = std::size_t{64} << 20; // a file read whole
// A PNG is read a row at a time, so its size costs time, not memory. The largest sheet that
// motifs-export writes (99 columns of 100 images at 64 pixels an LED) holds 40 million.
inline constexpr std::uint64_t Png_Pixels_Max = std::uint64_t{1} << 26;
// A GIF is composed on a canvas held whole, twice for frames restored to the previous one.
inline constexpr std::uint64_t Gif_Pixels_Max = std::uint64_t{1} << 22;
inline constexpr int Picture_Side_Max = 65535;

enum class PictureType { Gif, Png };

/// The type the bytes' signature names, if either.
std::optional<PictureType> picture_type_of(std::string_view bytes);

// Each imported image is the LitCells of scene/: lit[row][column], rows from the top.

/// Appends the frames of a GIF, composed as a viewer shows them (disposal to the background
/// and to the previous frame, transparency, interlace, local colour tables), until `frames`
/// holds `most`. A failure says what is wrong and leaves `frames` as it was.
FileResult import_gif(std::string_view bytes, const ImportOptions& options, std::size_t most,
                      std::vector<LitCells>& frames);

/// Appends the image of a PNG of any colour type and depth, or with `options.grid_columns` the
/// images of a sheet laid out as motifs-export writes one (square cells, that many a row, in
/// rows from the top left, or a single row of fewer, chosen by its cells drawn as LEDs where
/// the size fits both; cells at the end of the last row that are one flat colour are not
/// images), until `frames` holds `most`. A failure says what is wrong and leaves `frames` as it
/// was.
FileResult import_png(std::string_view bytes, const ImportOptions& options, std::size_t most,
                      std::vector<LitCells>& frames);

/// Either of the two, by the signature; anything else is refused.
FileResult import_picture(std::string_view bytes, const ImportOptions& options, std::size_t most,
                          std::vector<LitCells>& frames);

/// The whole of a regular file of at most Picture_Bytes_Max bytes.
FileResult read_picture_file(const std::string& path, std::string& bytes);

/// The frames of the pictures at `paths`, in order, as one scene: its count is the number of
/// frames; each frame's cells fill rows 1..6, columns 0..5 of its image, every other cell of
/// slots 0..100 is 0. More than Image_Max frames in all is refused unless `options.first`
/// chooses, and the pictures past those it chooses are not read. On failure `scene` is
/// untouched and the result names the picture at fault. `check`, when given, sees each
/// picture's path and the file read for it before any of it is decoded; a failure it returns
/// ends the import with it.
using PictureCheck = std::function<FileResult(const std::string& path, const FileIdentity& file)>;
FileResult import_scene(const std::vector<std::string>& paths, const ImportOptions& options,
                        Scene& scene, const PictureCheck& check = {});

/// True for the failure import_scene gives for more than Image_Max frames without a choice.
bool is_too_many_frames(const FileResult& result);

/// The same for one picture's bytes already read; `name` is what the result calls it.
FileResult import_scene_bytes(std::string_view bytes, const std::string& name,
                              const ImportOptions& options, Scene& scene);

/// Where a picture's scene goes by default: beside it, with ".scn" in place of its extension.
std::string scene_path_beside(const std::string& picture_path);

} // namespace motifs
