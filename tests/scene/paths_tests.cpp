/*
 * Checks how a scene's directory and name are joined into file paths, and which directory a new
 * scene starts in. The last test changes HOME for the whole process, so it saves the value first
 * and puts it back at the end for the tests that run after it.
 */
#include "scene/paths.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace motifs {
namespace {

Scene at(const std::string& chemin, const std::string& nom) {
    Scene scene;
    scene.Chemin = chemin;
    scene.Nom_Scene = nom;
    return scene;
}

// A separator is added only when Chemin does not already end in one, so "/" gives "/vague.scn" and
// not "//vague.scn".
TEST(Paths, OneSeparatorBetweenDirectoryAndName) {
    EXPECT_EQ(scene_path(at("/home/ann/Animations", "vague")), "/home/ann/Animations/vague");
    EXPECT_EQ(scene_file_path(at("/home/ann/Animations", "vague")),
              "/home/ann/Animations/vague.scn");
    EXPECT_EQ(object_file_path(at("/home/ann/Animations/", "vague")),
              "/home/ann/Animations/vague.txt");
    EXPECT_EQ(scene_file_path(at("/", "vague")), "/vague.scn");
}

// The extension is appended even when the name already ends in one.
TEST(Paths, NameIsTakenAsItStands) {
    EXPECT_EQ(scene_path(at("/home/ann", "Sans_Nom.SCN")), "/home/ann/Sans_Nom.SCN");
    EXPECT_EQ(scene_file_path(at("/home/ann", "Sans_Nom.SCN")), "/home/ann/Sans_Nom.SCN.scn");
    EXPECT_EQ(object_file_path(at("/home/ann", "Sans_Nom.SCN")), "/home/ann/Sans_Nom.SCN.txt");
}

// HOME as the session sets it; when it is empty or unset, the home the user database gives.
TEST(Paths, StartDirectoryIsHomeOrTheUsersHome) {
    const char* saved = std::getenv("HOME");
    // Copied, because setenv and unsetenv below may invalidate the pointer getenv gave.
    const std::optional<std::string> home =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    const passwd* entry = getpwuid(getuid());
    // Also copied, since a later getpwuid may overwrite the entry.
    const std::string user_home =
        entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";

    const struct {
        const char* what;
        const char* value; // nullptr: unset
        std::string start;
    } cases[] = {
        {"set", "/srv/ann", "/srv/ann"},
        {"set with a trailing separator", "/srv/ann/", "/srv/ann/"},
        {"empty", "", user_home},
        {"unset", nullptr, user_home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.value != nullptr) {
            ASSERT_EQ(setenv("HOME", c.value, 1), 0);
        } else {
            ASSERT_EQ(unsetenv("HOME"), 0);
        }
        EXPECT_EQ(start_directory(), c.start);
    }
    if (home) {
        setenv("HOME", home->c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

} // namespace
} // namespace motifs
