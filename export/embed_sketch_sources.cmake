# Writes OUTPUT, a header holding the player sketch's template (PLAYER), the live sketch (LIVE)
# and the matrix scans (SCAN, the direct matrix's; HC595, two shift registers') as string literals, so that motifs-export carries the firmware's
# real source files.
file(READ ${PLAYER} player)
file(READ ${LIVE} live)
file(READ ${SCAN} scan)
file(READ ${HC595} hc595)
set(delimiter "motifs_source")
foreach(text IN ITEMS "${player}" "${live}" "${scan}" "${hc595}")
    string(FIND "${text}" ")${delimiter}\"" found)
    if(NOT found EQUAL -1)
        message(FATAL_ERROR "a sketch source holds the literal's delimiter ${delimiter}")
    endif()
endforeach()
file(WRITE ${OUTPUT}.new
"// Made by embed_sketch_sources.cmake from board/; edit those files, not this one.
#pragma once

#include <string_view>

namespace motifs {

inline constexpr std::string_view Player_Template = R\"${delimiter}(${player})${delimiter}\";

inline constexpr std::string_view Live_Sketch = R\"${delimiter}(${live})${delimiter}\";

inline constexpr std::string_view Matrix_Scan = R\"${delimiter}(${scan})${delimiter}\";

inline constexpr std::string_view Matrix_Hc595 = R\"${delimiter}(${hc595})${delimiter}\";

} // namespace motifs
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
