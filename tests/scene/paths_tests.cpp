#include "scene/paths.h"

#include <gtest/gtest.h>

namespace motifs {
namespace {

Scene at(const std::string& chemin, const std::string& nom) {
    Scene scene;
    scene.Chemin = chemin;
    scene.Nom_Scene = nom;
    return scene;
}

TEST(Paths, OneSeparatorBetweenDirectoryAndName) {
    EXPECT_EQ(scene_path(at("/home/ann/Animations", "vague")), "/home/ann/Animations/vague");
    EXPECT_EQ(scene_file_path(at("/home/ann/Animations", "vague")),
              "/home/ann/Animations/vague.scn");
    EXPECT_EQ(object_file_path(at("/home/ann/Animations/", "vague")),
              "/home/ann/Animations/vague.txt");
    EXPECT_EQ(scene_file_path(at("/", "vague")), "/vague.scn");
}

TEST(Paths, NameIsTakenAsItStands) {
    EXPECT_EQ(scene_path(at("/home/ann", "Sans_Nom.SCN")), "/home/ann/Sans_Nom.SCN");
    EXPECT_EQ(scene_file_path(at("/home/ann", "Sans_Nom.SCN")), "/home/ann/Sans_Nom.SCN.scn");
    EXPECT_EQ(object_file_path(at("/home/ann", "Sans_Nom.SCN")), "/home/ann/Sans_Nom.SCN.txt");
}

TEST(Paths, StartDirectoryIsHome) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        EXPECT_EQ(start_directory(), home);
    } else {
        EXPECT_FALSE(start_directory().empty());
    }
}

} // namespace
} // namespace motifs
