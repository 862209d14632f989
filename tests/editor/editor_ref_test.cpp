// Taking a finished picture load over: messages of failed loads, a quiet
// restore that the player overtook, the file name a message shows, the
// retired loads freed once done, and placing a picture in the view.
#include <gtest/gtest.h>

#include <string>

#include "editor/editor_ref.h"
#include "editor/editor_state.h"
#include "lang/lang.h"
#include "state/camera_view.h"

namespace {

struct Editor_Ref : ::testing::Test {
    Camera saved_camera = camera;
    Camera_Window saved_window = camera_window;
    void SetUp() override { editor = Editor_State{}; }
    void TearDown() override {
        editor = Editor_State{};
        ed_ref.px_w = ed_ref.px_h = 0;
        camera = saved_camera;
        camera_window = saved_window;
    }
};

Ed_Ref_Job* done_job(std::string path, bool quiet, u8 error) {
    Ed_Ref_Job* j = new Ed_Ref_Job;
    j->path = std::move(path);
    j->quiet = quiet;
    j->error = error;
    j->file_w = 9000;
    j->file_h = 7000;
    j->done = 1;
    return j;
}

}  // namespace

TEST_F(Editor_Ref, FileLabels) {
    EXPECT_EQ(ed_ref_file_label("a/b\\pic.png"), "pic.png");
    EXPECT_EQ(ed_ref_file_label(""), ".");
    EXPECT_EQ(ed_ref_file_label("x\ty.png"), "x?y.png");
    EXPECT_EQ(ed_ref_file_label(std::string(200, 'p')).size(), 96u);
}

TEST_F(Editor_Ref, FailedLoadsSayWhyAndQuietOnesOnlyForTheirOwnPicture) {
    ed_ref.job = done_job("maps/pic.png", false, 3);
    editor_ref_poll();
    EXPECT_EQ(ed_ref.job, nullptr);
    EXPECT_EQ(editor.status, lang_fill("editor.status.ref_too_big", {{"w", "9000"}, {"h", "7000"}}));
    EXPECT_TRUE(editor.status_error);

    // A restore of a picture the player has since replaced says nothing.
    editor.ref.path = "other.png";
    editor.status.clear();
    ed_ref.job = done_job("pic.png", true, 1);
    editor_ref_poll();
    EXPECT_TRUE(editor.status.empty());
    EXPECT_FALSE(editor.ref.missing);
    // Its own picture failing marks it missing.
    ed_ref.job = done_job("other.png", true, 1);
    editor_ref_poll();
    EXPECT_TRUE(editor.ref.missing);
    EXPECT_EQ(editor.status, lang_fill("editor.status.ref_missing", {{"file", "other.png"}}));
}

TEST_F(Editor_Ref, RetiredLoadsGoOnceDone) {
    Ed_Ref_Job* running = done_job("a", false, 0);
    running->done = 0;
    ed_ref.retired = {done_job("b", false, 0), running, done_job("c", false, 0)};
    ed_ref_sweep();
    ASSERT_EQ(ed_ref.retired.size(), 1u);
    EXPECT_EQ(ed_ref.retired[0], running);
    running->done = 1;
    ed_ref_sweep();
    EXPECT_TRUE(ed_ref.retired.empty());
}

TEST_F(Editor_Ref, AnImageWithoutSizePlacesItselfAsSquare) {
    camera_window = {1280, 800, 1};
    camera = Camera{};
    camera.zoom = 1;
    editor_ref_fit_view();
    // The free view is 696 x 688 units at 1 px a metre: the square fits its height.
    EXPECT_NEAR(editor.ref.width, 688 * 0.8f, 0.5f);
    EXPECT_TRUE(editor.ref.placed);
}
