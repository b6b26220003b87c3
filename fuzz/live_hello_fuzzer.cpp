// The window's reader of what a board sends, on arbitrary bytes: no crash, and the same hellos
// whether the bytes come in one read or in pieces, as a serial line splits them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "files/live_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the length of the pieces; the rest is the line's bytes.
    const std::size_t piece = data[0] % 16 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    motifs::LiveHelloReader whole;
    const std::vector<int> at_once = whole.feed(bytes);

    motifs::LiveHelloReader split;
    std::vector<int> in_pieces;
    for (std::size_t start = 0; start < bytes.size(); start += piece) {
        for (int version : split.feed(bytes.substr(start, piece))) {
            in_pieces.push_back(version);
        }
    }
    if (at_once != in_pieces) {
        std::abort();
    }
    // Every hello found is a line of its own, so there are never more than line feeds.
    std::size_t line_ends = 0;
    for (char byte : bytes) {
        line_ends += byte == '\n';
    }
    if (at_once.size() > line_ends) {
        std::abort();
    }
    return 0;
}
