#include "scene/dialog_names.h"

#include <gtest/gtest.h>

#include <string>

#include "scene/paths.h"

namespace motifs {
namespace {

TEST(DialogNames, TakeSceneNameStopsAtTheFirstDotAfterTheFirstCharacter) {
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        {"vague.SCN", "vague"},       // the extension goes
        {"a.b.SCN", "a"},             // the first dot of several
        {".SCN", ".SCN"},             // a dot in first place only: taken whole
        {"..SCN", "."},               // a dot in second place
        {"scene", "scene"},           // no dot
        {"scene.", "scene"},          // a dot at the end
        {"", ""},                     // nothing
        {"é.SCN", "é"},               // a first character of two bytes
        {"Sans_Nom.SCN", "Sans_Nom"}, // the start-up name's own file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(take_scene_name(c.file), c.name);
    }
}

TEST(DialogNames, LoadNameChangeSetsTheDirectoryAndTheName) {
    const struct {
        const char* directory;
        const char* name;
        const char* scene_file;
    } cases[] = {
        {"/home/ann/Animations", "vague", "/home/ann/Animations/vague.scn"},
        {"/", "vague", "/vague.scn"},
        {"/home/ann", "", "/home/ann/.scn"}, // an emptied field, while the user retypes
        {"/home/ann", "Sans_Nom.SCN", "/home/ann/Sans_Nom.SCN.scn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " + " + c.name);
        Scene scene;
        scene.Chemin = "/elsewhere";
        scene.Nombre_Images = 4;
        Scene expected = scene;
        expected.Chemin = c.directory;
        expected.Nom_Scene = c.name;

        load_name_changed(scene, c.directory, c.name);
        EXPECT_EQ(scene, expected); // nothing else of the scene changes
        EXPECT_EQ(scene_file_path(scene), c.scene_file);
    }
}

TEST(DialogNames, SaveNameChangeKeepsTheDirectoryAndGivesThePathLabel) {
    const struct {
        const char* chemin;
        const char* name;
        const char* label;
    } cases[] = {
        {"/home/ann", "neu", "/home/ann/neu"},
        {"/home/ann/", "neu", "/home/ann/neu"},
        {"/home/ann", "", "/home/ann/"},
        {"/home/ann", "old.SCN", "/home/ann/old.SCN"}, // no extension added, none taken off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chemin) + " + " + c.name);
        Scene scene;
        scene.Chemin = c.chemin;
        Scene expected = scene;
        expected.Nom_Scene = c.name;

        EXPECT_EQ(save_name_changed(scene, c.name), c.label);
        EXPECT_EQ(scene, expected);
    }
}

} // namespace
} // namespace motifs
