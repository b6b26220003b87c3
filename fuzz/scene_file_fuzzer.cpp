// Fuzzes the scene file reader. Whatever the bytes, it must not crash; a rejected file leaves
// the scene exactly as it was; an accepted one changes only the count and slots 0..count, and
// writes back to bytes that read the same. Cut into small pieces, as the file reader hands
// them over, the bytes must read as they do whole.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/scene_file.h"
#include "files/scene_file_parser.h"

namespace {

using motifs::Scene;

void require(bool condition, const char* broken) {
    if (!condition) {
        std::fprintf(stderr, "scene_file_fuzzer: %s\n", broken);
        std::abort();
    }
}

// Every field holds something a file is unlikely to bring, so any change shows.
Scene prefilled_scene() {
    Scene scene;
    for (int image = 0; image < motifs::Slots; ++image) {
        for (int row = 0; row < motifs::Rows; ++row) {
            for (int column = 0; column < motifs::Columns; ++column) {
                scene.cell(row, column, image) =
                    static_cast<std::int16_t>(1000 + image * 64 + row * 8 + column);
            }
        }
    }
    scene.Nombre_Images = 42;
    scene.Image_Courante = 7;
    scene.Image_Auto = 9;
    scene.Vitesse = 250;
    scene.Chemin = "/fuzz";
    scene.Nom_Scene = "seed";
    return scene;
}

// `loaded` with what a load may change put back as it was in `before`.
Scene undo_load(Scene loaded, const Scene& before) {
    for (int image = 0; image <= loaded.Nombre_Images; ++image) {
        for (int row = 0; row < motifs::Rows; ++row) {
            for (int column = 0; column < motifs::Columns; ++column) {
                loaded.cell(row, column, image) = before.cell(row, column, image);
            }
        }
    }
    loaded.Nombre_Images = before.Nombre_Images;
    return loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scene before = prefilled_scene();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    Scene scene = before;
    const motifs::FileResult result = motifs::parse_scene_file(bytes, scene);

    motifs::SceneFileParser parser;
    const std::size_t piece = 1 + size % 13;
    for (std::size_t at = 0; at < size && parser.wants_more(); at += piece) {
        parser.feed(bytes.substr(at, piece));
    }
    parser.finish();
    Scene in_pieces = before;
    parser.apply(in_pieces);
    require(parser.complete() == result.ok(), "pieces and the whole disagree on the verdict");
    require(in_pieces == scene, "pieces and the whole read different scenes");
    if (parser.fault()) {
        require(parser.fault()->reason == result.reason && parser.fault()->line == result.line,
                "pieces and the whole report different faults");
    }

    if (!result.ok()) {
        require(scene == before, "a rejected file changed the scene");
        require(!result.reason.empty() && result.line >= 1, "a fault without reason or line");
        return 0;
    }

    require(scene.Nombre_Images <= motifs::Image_Max, "an accepted count above 100");
    require(undo_load(scene, before) == before, "a load changed more than count and slots");

    const std::string written = motifs::format_scene_file(scene);
    Scene again = before;
    require(motifs::parse_scene_file(written, again).ok(), "a written file is rejected");
    require(again == scene, "a written file reads back differently");
    return 0;
}
