// The reference picture: decoding by the file's own header (sizes refused,
// shrunk, samples widened), the loader's jobs (the later pick wins, a thread
// that cannot start), taking a finished load over (messages of failed loads,
// a quiet restore that the player overtook), the file name a message shows,
// the retired loads freed once done, placing a picture in the view, the
// ".ref" file and the picture's turn, show and hide, corners and degrees.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <string>
#include <vector>

#include "editor/editor_load.h"
#include "editor/editor_files.h"
#include "editor/editor_ref.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "platform/files.h"
#include "state/camera_view.h"
#include "support/png_make.h"
#include "support/temp_dir.h"

namespace {

struct Editor_Ref : ::testing::Test {
    Camera saved_camera = camera;
    Camera_Window saved_window = camera_window;
    bool (*saved_launch)(Ed_Ref_Job*) = ed_ref_launch;
    void SetUp() override { editor = Editor_State{}; }
    void TearDown() override {
        editor = Editor_State{};
        ed_ref.px_w = ed_ref.px_h = 0;
        ed_ref.has_texture = false;
        ed_ref_launch = saved_launch;
        for (Ed_Ref_Job* j : ed_ref.retired) delete j;
        ed_ref.retired.clear();
        delete ed_ref.job;
        ed_ref.job = nullptr;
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

// Loads that never run on their own: the test finishes them.
std::vector<Ed_Ref_Job*> launched;
bool hold_launch(Ed_Ref_Job* job) {
    launched.push_back(job);
    return true;
}

void write_to(void* context, void* data, int size) { ((std::string*)context)->append((const char*)data, (size_t)size); }

// Raw PNG rows of one grey sample value.
std::string grey_rows(int w, int h, u8 v) {
    std::string row(1 + (size_t)w, (char)v);
    row[0] = 0;
    std::string out;
    out.reserve(row.size() * (size_t)h);
    for (int y = 0; y < h; ++y) out += row;
    return out;
}

}  // namespace

TEST_F(Editor_Ref, DecodeReadsTheHeaderFirstAndShrinksBigPictures) {
    Ed_Ref_Job job;
    // 63 million pixels are taken and halved twice, down to a side of 4096 or less.
    ed_ref_decode(make_png(9000, 7000, 8, 0, grey_rows(9000, 7000, 0x80)), &job);
    ASSERT_EQ(job.error, 0);
    EXPECT_EQ(job.file_w, 9000);
    EXPECT_EQ(job.file_h, 7000);
    EXPECT_EQ(job.width, 2250);
    EXPECT_EQ(job.height, 1750);
    ASSERT_EQ(job.pixels.size(), 2250u * 1750u * 4u);
    EXPECT_EQ(job.pixels[0], 0x80);
    EXPECT_EQ(job.pixels[3], 255);

    // Too many pixels: refused from the header, nothing decoded.
    ed_ref_decode(make_png(8001, 8000, 8, 0, ""), &job);
    EXPECT_EQ(job.error, 3);
    EXPECT_EQ(job.file_w, 8001);
    EXPECT_EQ(job.file_h, 8000);
    EXPECT_TRUE(job.pixels.empty());

    // 16-bit grey and alpha: the high byte of each sample.
    ed_ref_decode(make_png(1, 1, 16, 4, std::string("\0\xAB\x12\x7F\x00", 5)), &job);
    ASSERT_EQ(job.error, 0);
    EXPECT_EQ(job.pixels, (std::vector<u8>{0xAB, 0xAB, 0xAB, 0x7F}));

    // BMP and JPEG by their first bytes.
    const u8 rgb[3 * 4] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::string bmp, jpg;
    ASSERT_TRUE(stbi_write_bmp_to_func(write_to, &bmp, 2, 2, 3, rgb));
    ASSERT_TRUE(stbi_write_jpg_to_func(write_to, &jpg, 2, 2, 3, rgb, 90));
    for (const std::string& file : {bmp, jpg}) {
        ed_ref_decode(file, &job);
        EXPECT_EQ(job.error, 0);
        EXPECT_EQ(job.width, 2);
        EXPECT_EQ(job.pixels.size(), 16u);
    }
    // The same JPEG led by a Huffman table of 300 codes (45 of 15 bits, 255 of
    // 16): the decoder would write it past its arrays, so it never gets it.
    const std::string wide = jpg.substr(0, 2) + "\xFF\xC4\x01\x3F" + std::string(15, '\0') + "\x2D\xFF" +
                             std::string(300, '\x01') + jpg.substr(2);
    ed_ref_decode(wide, &job);
    EXPECT_EQ(job.error, 2);
    EXPECT_TRUE(job.pixels.empty());

    // Other formats, broken headers and empty pictures are not pictures it reads.
    const std::string gif = "GIF89a\x01\x00\x01\x00\x80\x00\x00";
    const std::string bad[] = {"", gif, "BM", make_png(0, 5, 8, 0, ""), make_png(3, 3, 8, 0, "").substr(0, 20)};
    for (const std::string& b : bad) {
        ed_ref_decode(b, &job);
        EXPECT_EQ(job.error, 2) << b.size();
        EXPECT_TRUE(job.pixels.empty());
    }
}

TEST_F(Editor_Ref, TheLaterPickWinsAndAThreadThatCannotStartSaysSo) {
    Temp_Cwd cwd;
    file_write_all("b.png", make_png(2, 1, 8, 0, grey_rows(2, 1, 9)));
    launched.clear();
    ed_ref_launch = hold_launch;
    editor_ref_start("a.png", false);
    EXPECT_EQ(editor.status, lang_get("editor.status.ref_loading"));
    editor_ref_start("b.png", false);
    ASSERT_EQ(launched.size(), 2u);
    ASSERT_EQ(ed_ref.retired.size(), 1u);
    EXPECT_EQ(ed_ref.retired[0]->path, "a.png");
    EXPECT_EQ(ed_ref.job->path, "b.png");

    // The first load ends (its file is not there): nothing is said of it.
    editor_ref_worker(launched[0]);
    EXPECT_EQ(launched[0]->error, 1);
    editor_ref_poll();
    ed_ref_sweep();
    EXPECT_TRUE(ed_ref.retired.empty());
    EXPECT_EQ(editor.status, lang_get("editor.status.ref_loading"));
    editor_ref_worker(ed_ref.job);
    EXPECT_EQ(ed_ref.job->error, 0);
    EXPECT_EQ(ed_ref.job->width, 2);

    ed_ref_launch = [](Ed_Ref_Job*) { return false; };
    editor_ref_start("c.png", false);
    EXPECT_EQ(ed_ref.job, nullptr);
    EXPECT_EQ(editor.status, lang_fill("editor.status.ref_bad", {{"file", "c.png"}}));
    EXPECT_TRUE(editor.status_error);
    ASSERT_EQ(ed_ref.retired.size(), 1u);  // the finished pick b, retired by c
    EXPECT_EQ(ed_ref.retired[0]->path, "b.png");
}

TEST_F(Editor_Ref, RefFileIsWrittenExactlyAndReadsBack) {
    Temp_Cwd cwd;
    builder_reset();
    builder.geo_origin[0] = 13;
    builder.geo_origin[1] = 53;
    builder.geo_scale[0] = 67000;
    builder.geo_scale[1] = 0;  // counts as 111,320
    editor.map_stem = "town";
    Ed_Ref_Image& r = editor.ref;
    r.path = "/home/me/scan 1.png";
    r.centre = {670, 1113.2f};
    r.width = 250;
    r.turn = -30.5f;
    r.opacity = 0.45f;
    r.shown = false;
    editor_ref_store();
    std::string text;
    ASSERT_TRUE(file_read_all(mymaps_ref_path("town"), &text, 4096));
    EXPECT_EQ(text,
              "# Brindlemark map editor: this map's reference image, on this computer only.\n"
              "# It is never part of the map, the game or the Workshop.\n"
              "path = /home/me/scan 1.png\n"
              "lon = 13.010000000\n"
              "lat = 53.010000000\n"
              "width = 250.000\n"
              "turn = -30.500\n"
              "opacity = 0.45\n"
              "shown = 0\n");
    const Ed_Ref_File back = editor_ref_parse(text);
    EXPECT_EQ(back.path, r.path);
    EXPECT_TRUE(back.has_lon && back.has_lat);
    EXPECT_FLOAT_EQ(back.turn, r.turn);
    EXPECT_FALSE(back.shown);

    // No picture: the file goes; no map name: nothing is written.
    r.path.clear();
    editor_ref_store();
    std::vector<Dir_Entry> files;
    ASSERT_TRUE(dir_list(MYMAPS_DIR, &files));
    EXPECT_TRUE(files.empty());
    editor.map_stem = "../town";
    r.path = "p.png";
    editor_ref_store();
    ASSERT_TRUE(dir_list(MYMAPS_DIR, &files));
    EXPECT_TRUE(files.empty());
    EXPECT_FALSE(file_read_all("steam_cloud/town.ref", &text, 4096));
    builder_reset();
}

TEST_F(Editor_Ref, TurnShowAndHide) {
    Ed_Ref_Image& r = editor.ref;
    editor_ref_toggle();
    EXPECT_EQ(editor.status, lang_get("editor.status.ref_none"));
    r.turn = 170;
    editor_ref_rotate(20);  // no image yet: nothing turns
    EXPECT_FLOAT_EQ(r.turn, 170);
    ed_ref.has_texture = true;
    ed_ref.px_w = ed_ref.px_h = 4;
    const struct {
        f32 by, want;
    } turns[] = {{20, -170}, {-10, 180}, {360, 180}, {-360, 180}, {0.5f, -179.5f}};
    for (const auto& t : turns) {
        editor_ref_rotate(t.by);
        EXPECT_FLOAT_EQ(r.turn, t.want) << t.by;
    }
    ed_ref.has_texture = false;
    r.path = "p.png";
    editor_ref_toggle();
    EXPECT_FALSE(r.shown);
    EXPECT_EQ(editor.status, lang_get("editor.status.ref_hidden"));
    editor_ref_toggle();
    EXPECT_TRUE(r.shown);
    EXPECT_EQ(editor.status, lang_get("editor.status.ref_shown"));
}

TEST_F(Editor_Ref, CornersWithinTenPixelsAndDegreeTexts) {
    camera_window = {1280, 800, 1};
    camera = Camera{};
    camera.zoom = 1;
    ed_ref.px_w = 200;
    ed_ref.px_h = 100;
    editor.ref.width = 100;  // 100 x 50 m, 100 x 50 px
    const V2 lower_right = ground_to_screen({50, -25});
    EXPECT_EQ(editor_ref_corner_hit(lower_right + V2{6, 8}), 1);
    EXPECT_EQ(editor_ref_corner_hit(lower_right + V2{7, 8}), -1);
    // Corners 10 px apart: halfway between two, the later one wins.
    editor.ref.width = 10;
    const V2 a = ground_to_screen({-5, -2.5f}), b = ground_to_screen({5, -2.5f});
    EXPECT_EQ(editor_ref_corner_hit((a + b) * 0.5f), 1);
    editor.ref.turn = 90;  // turned, the first corner lies where the second was
    EXPECT_EQ(editor_ref_corner_hit(ground_to_screen({2.5f, -5})), 0);

    const struct {
        f32 deg;
        const char* n;
    } texts[] = {{45, "45"}, {44.96f, "45"}, {44.9f, "44.9"}, {-0.02f, "0"}, {-12.3f, "-12.3"}, {180, "180"}};
    for (const auto& t : texts) EXPECT_EQ(editor_ref_deg_text(t.deg), lang_fill("editor.ref.deg", {{"n", t.n}})) << t.deg;
}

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
    EXPECT_EQ(editor.status, lang_fill("editor.status.ref_too_big", {{"file", "pic.png"}, {"w", "9000"}, {"h", "7000"}}));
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

    // Decoded, but the graphics would not take it: said so, nothing kept.
    editor.status.clear();
    ed_ref.job = done_job("dir/empty.png", false, 0);
    editor_ref_poll();
    EXPECT_EQ(editor.status, lang_fill("editor.status.ref_bad", {{"file", "empty.png"}}));
    EXPECT_TRUE(editor.status_error);
    EXPECT_FALSE(ed_ref.has_texture);
    EXPECT_EQ(editor.ref.path, "other.png");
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
