// Writes a recovery journal as the program writes one, for the journal fuzzer's seeds.

#include <cstdio>

#include "files/recovery_journal.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: journal_seed FILE\n", stderr);
        return 2;
    }
    motifs::JournalContent content;
    content.scene.Nombre_Images = 3;
    content.scene.Image_Courante = 2;
    content.scene.Chemin = "/home/someone";
    content.scene.Nom_Scene = "vague";
    for (int image = 1; image <= 3; ++image) {
        content.scene.cell(image, image, image) = 1;
    }
    content.changed = 1700000000;
    const std::string bytes = motifs::format_journal(content);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
