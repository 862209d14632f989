// An editor test board: an empty builder, a fresh editor state, document and
// history, and the camera at rest, set up for each test and cleared after it;
// and a square building to put on it.
#pragma once
#include <gtest/gtest.h>

#include "editor/editor_doc.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "state/camera_view.h"

// A square building of this side with its corner at (x0, y0).
inline Ed_Building ed_square(f32 x0, f32 y0, f32 side) {
    Ed_Building b;
    b.points = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
    b.bbox_min = {x0, y0};
    b.bbox_max = {x0 + side, y0 + side};
    return b;
}

struct Editor_Doc_Board : ::testing::Test {
    void SetUp() override {
        builder_reset();
        editor = Editor_State{};
        editor_doc_reset();
        camera = Camera{};
    }
    void TearDown() override {
        editor_doc_reset();
        builder_reset();
        editor = Editor_State{};
        camera = Camera{};
    }
};
