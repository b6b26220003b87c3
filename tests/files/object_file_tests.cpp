#include "files/object_file.h"

#include <gtest/gtest.h>

#include <string>

#include "scene/paths.h"
#include "temp_dir.h"

namespace motifs {
namespace {

using testing::read_file;
using testing::TempDir;

class ObjectFileTest : public ::testing::Test {
protected:
    ObjectFileTest() {
        scene.Chemin = dir.path();
        scene.Nom_Scene = "vague";
    }

    std::string text() {
        std::string bytes;
        EXPECT_TRUE(format_object_file(scene, bytes).ok());
        return bytes;
    }

    void light_grid(std::int16_t image) {
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            for (int column = 0; column < Grid_Columns; ++column) {
                scene.cell(row, column, image) = 1;
            }
        }
    }

    TempDir dir;
    Scene scene;
};

TEST_F(ObjectFileTest, StartUpSceneGivesOneDarkLine) {
    ASSERT_TRUE(Generer_Fichier_Objet(scene).ok());
    EXPECT_EQ(read_file(dir.file("vague.txt")), "LDATA  0, 0, 0, 0, 0, 0\r\n");
}

TEST_F(ObjectFileTest, RowValuesWeighColumnZeroMost) {
    light_grid(1);
    EXPECT_EQ(text(), "LDATA  63, 63, 63, 63, 63, 63\r\n");

    scene = Scene{};
    scene.cell(6, 5, 1) = 1;
    EXPECT_EQ(text(), "LDATA  0, 0, 0, 0, 0, 1\r\n");

    scene = Scene{};
    scene.cell(1, 0, 1) = 1;
    EXPECT_EQ(text(), "LDATA  32, 0, 0, 0, 0, 0\r\n");

    scene = Scene{};
    scene.cell(1, 0, 1) = 1;
    scene.cell(1, 1, 1) = 1;
    scene.cell(1, 2, 1) = 1;
    scene.cell(1, 3, 1) = 1;
    scene.cell(1, 4, 1) = 1;
    scene.cell(1, 5, 1) = 1;
    scene.cell(2, 0, 1) = 1;
    scene.cell(6, 5, 1) = 1;
    EXPECT_EQ(text(), "LDATA  63, 32, 0, 0, 0, 1\r\n");
}

TEST_F(ObjectFileTest, OnlyTheGridOfImagesOneToCountIsWritten) {
    // Rows 0 and 7, columns 6 and 7, slot 0 and the slots past the count never show.
    for (int image : {0, 4}) {
        light_grid(static_cast<std::int16_t>(image));
    }
    for (int column = 0; column < Columns; ++column) {
        scene.cell(0, column, 1) = 1;
        scene.cell(7, column, 1) = 1;
    }
    for (int row = 0; row < Rows; ++row) {
        scene.cell(row, 6, 2) = 1;
        scene.cell(row, 7, 2) = 1;
    }
    scene.cell(3, 2, 3) = 1;
    scene.Nombre_Images = 3;
    scene.Image_Courante = 2;
    EXPECT_EQ(text(), "LDATA  0, 0, 0, 0, 0, 0\r\n"
                      "LDATA  0, 0, 0, 0, 0, 0\r\n"
                      "LDATA  0, 0, 8, 0, 0, 0\r\n");
}

TEST_F(ObjectFileTest, CellsCountWithTheValuesTheyHold) {
    scene.cell(1, 0, 1) = 2;
    scene.cell(2, 5, 1) = -1;
    EXPECT_EQ(text(), "LDATA  64,-1, 0, 0, 0, 0\r\n");
}

TEST_F(ObjectFileTest, CountOfZeroOrLessGivesAnEmptyFile) {
    for (const std::int16_t count : {std::int16_t{0}, std::int16_t{-5}}) {
        scene.Nombre_Images = count;
        light_grid(1);
        ASSERT_TRUE(Generer_Fichier_Objet(scene).ok());
        EXPECT_EQ(read_file(dir.file("vague.txt")), "");
    }
}

TEST_F(ObjectFileTest, WritingAgainReplacesTheFile) {
    scene.Nombre_Images = 3;
    ASSERT_TRUE(Generer_Fichier_Objet(scene).ok());
    scene.Nombre_Images = 1;
    ASSERT_TRUE(Generer_Fichier_Objet(scene).ok());
    EXPECT_EQ(read_file(dir.file("vague.txt")), "LDATA  0, 0, 0, 0, 0, 0\r\n");
    EXPECT_EQ(testing::list_directory(dir.path()), "vague.txt\n");
}

TEST_F(ObjectFileTest, ValueOutside16BitsIsAnErrorAndWritesNothing) {
    testing::write_file(dir.file("vague.txt"), "old");
    scene.Nombre_Images = 2;
    scene.cell(4, 0, 2) = 1024; // 32 * 1024 = 32768, one past the range
    const FileResult result = Generer_Fichier_Objet(scene);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find("image 2, row 4"), std::string::npos) << result.error;
    // The cell of image 2, row 4, column 0 stands on line 2 + 64 * 2 + 8 * 4 of its scene file.
    EXPECT_EQ(result.line, 162);
    EXPECT_NE(result.error.find(dir.file("vague.txt")), std::string::npos) << result.error;
    EXPECT_EQ(read_file(dir.file("vague.txt")), "old");
}

TEST_F(ObjectFileTest, CountAbove100IsAnError) {
    scene.Nombre_Images = 101;
    std::string bytes;
    const FileResult result = format_object_file(scene, bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.reason, "the image count 101 is above 100");
}

TEST_F(ObjectFileTest, PartialSumOutside16BitsIsAnError) {
    scene.cell(1, 0, 1) = 1000; // 32000, in range
    scene.cell(1, 1, 1) = 100;  // +1600 = 33600, out of range though later cells bring it back
    scene.cell(1, 2, 1) = -1000;
    std::string bytes = "stale";
    EXPECT_FALSE(format_object_file(scene, bytes).ok());
    EXPECT_TRUE(bytes.empty());

    scene.cell(1, 1, 1) = 23; // 32000 + 368 = 32368, fits
    EXPECT_TRUE(format_object_file(scene, bytes).ok());
}

TEST_F(ObjectFileTest, UnwritableDirectoryIsAnErrorNamingThePath) {
    scene.Chemin = dir.file("missing");
    const FileResult result = Generer_Fichier_Objet(scene);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find(dir.file("missing/vague.txt")), std::string::npos);
    EXPECT_NE(result.error.find("No such file or directory"), std::string::npos) << result.error;
}

} // namespace
} // namespace motifs
