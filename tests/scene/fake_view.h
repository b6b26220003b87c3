#pragma once

// The editor's tests share a view that records every effect, and a fixture around it.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/editor.h"
#include "scene/scene.h"
#include "scene/scene_view.h"

namespace motifs {

// A view that keeps a grid of its own and writes down every effect in order, like a window
// would show them. Setting the field's text is written down apart from the change rule's
// painting, so a test sees that the rule ran nested.
class FakeView final : public SceneView {
public:
    explicit FakeView(const Scene& scene) : m_scene(scene) {}

    void show_image(std::int16_t image) override {
        effects.push_back("show " + std::to_string(image));
        for (int row = First_Grid_Row; row <= Last_Grid_Row; ++row) {
            for (int column = 0; column < Grid_Columns; ++column) {
                grid[row][column] = m_scene.cell(row, column, image) == 1;
            }
        }
    }
    bool cell_shown_lit(int row, int column) const override { return grid[row][column]; }
    void show_cell(int row, int column, bool lit) override { grid[row][column] = lit; }
    void set_image_field_text(const std::string& text) override {
        effects.push_back("field " + text);
        field = text;
    }
    std::string image_field_text() const override { return field; }
    void refuse_step(const std::string& why) override { effects.push_back("refused: " + why); }
    void show_image_field_names_no_image(bool names_none) override {
        field_names_no_image = names_none;
    }
    void set_count_label(std::int16_t count) override {
        effects.push_back("count " + std::to_string(count));
        count_label = std::to_string(count);
    }
    std::string path_label_text() const override { return path_label; }
    void set_path_label_text(const std::string& text) override {
        effects.push_back("path " + text);
        path_label = text;
    }
    bool playback_shown_running() const override { return running; }
    void show_playback_running(bool now_running) override {
        effects.push_back(now_running ? "green" : "red");
        running = now_running;
    }
    void set_playback_timer(bool enabled) override {
        effects.push_back(enabled ? "timer on" : "timer off");
        timer = enabled;
    }
    void set_playback_interval(std::int16_t milliseconds) override {
        effects.push_back("interval " + std::to_string(milliseconds));
    }

    std::vector<std::string> effects;
    std::array<std::array<bool, Columns>, Rows> grid{};
    std::string field = "1";
    std::string count_label = "1";
    std::string path_label;
    bool field_names_no_image = false;
    bool running = false; // AUTOMATIC green
    bool timer = false;

private:
    const Scene& m_scene;
};

class EditorTest : public ::testing::Test {
protected:
    EditorTest() { editor.start_up(); }

    // Types text into the field as a user would: the field changes, then its rule runs.
    void type(const std::string& text) {
        view.field = text;
        editor.image_field_changed(text);
    }

    // Moves to the image by typing its number and drops the effects so far.
    void go_to(std::int16_t image) {
        type(std::to_string(image));
        view.effects.clear();
    }

    void fill_image(std::int16_t image, std::int16_t value) {
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                scene.cell(row, column, image) = value;
            }
        }
    }

    Scene scene;
    FakeView view{scene};
    SceneEditor editor{scene, view};
};

} // namespace motifs
