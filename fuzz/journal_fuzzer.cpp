// Fuzzes the recovery journal's reader. Whatever the bytes, it must not crash; what it takes
// is within the scene's ranges and writes back to the very same bytes, so that nothing but a
// journal the program wrote is ever offered as a drawing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/recovery_journal.h"

namespace {

void require(bool condition, const char* broken) {
    if (!condition) {
        std::fprintf(stderr, "journal_fuzzer: %s\n", broken);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const motifs::JournalReading reading = motifs::parse_journal(bytes);
    require(reading.content.has_value() == reading.reason.empty(),
            "a reading either has content or a reason");
    if (!reading.content) {
        return 0;
    }
    const motifs::Scene& scene = reading.content->scene;
    require(scene.Nombre_Images <= motifs::Image_Max, "a count above the store");
    require(scene.Image_Courante >= 0 && scene.Image_Courante <= motifs::Image_Max,
            "a current image outside the store");
    require(motifs::format_journal(*reading.content) == bytes,
            "a journal taken that the program would not write so");
    return 0;
}
