// An editor test board: an empty builder, a fresh editor state, document and
// history, and the camera at rest, set up for each test and cleared after it.
#pragma once
#include <gtest/gtest.h>

#include "editor/editor_doc.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "state/camera_view.h"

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
