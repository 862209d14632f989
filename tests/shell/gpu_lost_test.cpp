#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "campaign/plan.h"
#include "core/game_status.h"
#include "install/install.h"
#include "shell/gpu_lost.h"
#include "state/dev_state.h"
#include "state/window_shell.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "platform/gpu_info.h"

namespace {

// Runs a test inside a fresh temporary current folder.
struct In_Temp_Dir : Temp_Cwd {
    // The one report in logs/, or "" when there is not exactly one.
    std::string report() {
        std::vector<Dir_Entry> e;
        if (!dir_list("logs", &e) || e.size() != 1) return "";
        EXPECT_EQ(e[0].name.rfind("gpu-lost-", 0), 0u);
        EXPECT_EQ(e[0].name.size(), std::string("gpu-lost-2026-01-01-101010.txt").size());
        std::string text;
        file_read_all("logs/" + e[0].name, &text);
        return text;
    }
};

void reset_state() {
    gpu_lost = Gpu_Lost_State{};
    dev_state = Dev_State{};
    game_status = Game_Status{};
    native_dialog_up = false;
    setenv("BRINDLEMARK_NO_DIALOGS", "1", 1);
}

TEST(Gpu_Lost, ReportTextLayout) {
    Gpu_Lost_Report r;
    r.stamp = "2026-03-04-050607";
    r.build_tag = "git:0badc0de";
    r.reason = GPU_RESET_INNOCENT;
    r.adapter_name = "Radeon Test";
    r.adapter_memory = (u64)8192 << 20;
    r.adapters_listed = true;
    r.adapters = {{"Radeon Test", (u64)8192 << 20, (u64)16000 << 20, false, true},
                  {"llvmpipe (LLVM 15.0.6, 256 bits)", 0, (u64)3 << 20, true, false}};
    r.seconds_running = 5 * 60 + 31;  // 5.52 minutes print as 6
    r.window_width = 1280;
    r.window_height = 800;
    r.fullscreen = true;
    r.app_mode = App_Mode::Play;
    r.game_state = Game_State::Planning;
    r.stage_index = 2;
    r.map_key = "old-town";
    EXPECT_EQ(gpu_lost_report_text(r),
              "Brindlemark lost its graphics device, 2026-03-04-050607\n"
              "build git:0badc0de\n"
              "reason 0x00008254 GL_INNOCENT_CONTEXT_RESET (the GPU was reset, a timeout or another program's fault)\n"
              "GPU Radeon Test, 8192 MB own memory\n"
              "  GPU 0: Radeon Test, 8192 MB own memory, 16000 MB shared  <- the game drew with this one\n"
              "  GPU 1: llvmpipe (LLVM 15.0.6, 256 bits), 0 MB own memory, 3 MB shared (software)\n"
              "running 6 minutes, window 1280x800, fullscreen true\n"
              "screen Play, game Planning, stage 2, map old-town\n");

    // Unknown adapter, no list; more than 16 adapters write 16 lines.
    r.adapter_name.clear();
    r.adapter_memory = 0;
    r.adapters_listed = false;
    std::string t = gpu_lost_report_text(r);
    EXPECT_NE(t.find("\nGPU (unknown), 0 MB own memory\nGPUs (could not list them)\nrunning"), std::string::npos);
    r.adapters_listed = true;
    r.adapters.assign(20, Gpu_Adapter_Line{"x", 0, 0, false, false});
    t = gpu_lost_report_text(r);
    EXPECT_NE(t.find("  GPU 15: x"), std::string::npos);
    EXPECT_EQ(t.find("  GPU 16: x"), std::string::npos);
}

TEST(Gpu_Lost, AdapterNameJoinsRendererAndVendor) {
    struct Case {
        const char* renderer;
        const char* vendor;
        const char* want;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa", "llvmpipe (LLVM 15.0.6, 256 bits) [Mesa]"},
        {"AMD Radeon RX 6600 (radeonsi, navi23)", "AMD", "AMD Radeon RX 6600 (radeonsi, navi23)"},
        {"GeForce GTX 1060/PCIe/SSE2", "", "GeForce GTX 1060/PCIe/SSE2"},
        {"", "Intel", "Intel"},
    };
    for (const Case& c : cases) {
        Gpu_Info info;
        info.renderer = c.renderer;
        info.vendor = c.vendor;
        EXPECT_EQ(gpu_info_name(info), c.want);
    }
}

TEST(Gpu_Lost, ReasonTexts) {
    struct Case {
        u32 reason;
        const char* starts;
    } cases[] = {
        {0x8253, "GL_GUILTY_CONTEXT_RESET ("},
        {0x8254, "GL_INNOCENT_CONTEXT_RESET ("},
        {0x8255, "GL_UNKNOWN_CONTEXT_RESET ("},
        {0xFFFFFFFF, "none: the admin console's gpu lost test"},
        {0x887A0005, "other"},
        {1, "other"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(gpu_lost_reason_text(c.reason)).rfind(c.starts, 0), 0u) << std::hex << c.reason;
}

TEST(Gpu_Lost, TestRequestWritesReportShowsBoxAndRequestsQuit) {
    In_Temp_Dir dir;
    reset_state();
    EXPECT_FALSE(gpu_lost_detected(0));  // healthy, no test: nothing
    EXPECT_FALSE(path_exists("logs"));

    dev_state.gpu_lost_test = true;
    game_status.app_mode = App_Mode::Menu;
    strcpy(game_status.map_key, "riverside");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(gpu_lost_detected(0));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gpu_lost.lost);
    EXPECT_FALSE(dev_state.gpu_lost_test);  // the request is used up
    EXPECT_FALSE(native_dialog_up);
    // The box shows the body text of whatever language is loaded (the key itself when none is).
    std::string body;
    ASSERT_TRUE(gpu_lost_wide(lang_get("gpu_lost.body"), &body));
    EXPECT_NE(err.find(body), std::string::npos) << err;
    std::string text = dir.report();
    EXPECT_NE(text.find("\nreason 0xFFFFFFFF none: the admin console's gpu lost test\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nGPUs (could not list them)\n"), std::string::npos);  // no window open
    EXPECT_NE(text.find("\nscreen Menu, game Planning, stage 0, map riverside\n"), std::string::npos);
    EXPECT_EQ(text.rfind("Brindlemark lost its graphics device, ", 0), 0u);
}

TEST(Gpu_Lost, RealResetWinsOverTestFlag) {
    In_Temp_Dir dir;
    reset_state();
    dev_state.gpu_lost_test = true;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(gpu_lost_detected(GPU_RESET_GUILTY));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(dir.report().find("\nreason 0x00008253 GL_GUILTY_CONTEXT_RESET"), std::string::npos);
}

// The report never goes through a linked logs/: the game folder's own
// logs-local/ takes it, and the console says where.
TEST(Gpu_Lost, ALinkedLogsFolderIsNotWrittenThrough) {
    In_Temp_Dir dir;
    reset_state();
    ASSERT_TRUE(dir_make("outside"));
    ASSERT_EQ(symlink("outside", "logs"), 0);
    dev_state.gpu_lost_test = true;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(gpu_lost_detected(0));
    std::string said = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    std::vector<Dir_Entry> outside, local;
    ASSERT_TRUE(dir_list("outside", &outside));
    EXPECT_TRUE(outside.empty());
    ASSERT_TRUE(dir_list("logs-local", &local));
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0].name.rfind("gpu-lost-", 0), 0u);
    EXPECT_NE(said.find("logs-local/" + local[0].name), std::string::npos) << said;
}

// With a real (offscreen) window: the frame check captures the renderer,
// acts on the test request and closes the window.
int lost_frames = 0;
void lost_frame() {
    if (++lost_frames == 2) dev_state.gpu_lost_test = true;
    if (lost_frames > 50) app_quit();  // the test's safety net
    gpu_lost_log();
}

// A 120 x 90 offscreen window whose frames are lost_frame's; app_run's result.
int run_lost_window() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    lost_frames = 0;
    App_Desc d;
    d.frame_cb = lost_frame;
    d.width = 120;
    d.height = 90;
    testing::internal::CaptureStderr();
    int rc = app_run(&d);
    testing::internal::GetCapturedStderr();
    return rc;
}

TEST(Gpu_Lost, FrameCheckOnLiveContext) {
    In_Temp_Dir dir;
    reset_state();
    ASSERT_EQ(run_lost_window(), 0);
    EXPECT_EQ(lost_frames, 2);  // the quit request closed the window after the lost frame
    EXPECT_TRUE(gpu_lost.adapter_seen);
    EXPECT_FALSE(gpu_lost.adapter_name.empty());
    std::string text = dir.report();
    EXPECT_NE(text.find("\nGPU " + gpu_lost.adapter_name + ", "), std::string::npos) << text;
    EXPECT_NE(text.find("  GPU 0: " + gpu_lost.adapter_name + ", "), std::string::npos) << text;
    EXPECT_NE(text.find("  <- the game drew with this one\n"), std::string::npos) << text;
    EXPECT_NE(text.find("window 120x90, fullscreen false"), std::string::npos) << text;
}

// A device lost while planning saves the plan under the map's key, but not
// while a stage's map loads: from PLAY on the key is the new map's and the
// board is not yet its plan, so a save would replace the player's plan with
// a half-installed board.
TEST(Gpu_Lost, PlanSavedOnlyWhenNoMapInstallIsUnderWay) {
    struct Case {
        const char* name;
        void (*set)(Install_State*);
        bool saved;
    };
    const Case CASES[] = {
        {"no install", [](Install_State*) {}, true},
        {"map pending, loading screen asked", [](Install_State* s) {
             s->pending_present = true;
             s->loading_request = true;
         }, false},
        {"map pending, staged", [](Install_State* s) {
             s->pending_present = true;
             s->staged = true;
         }, false},
        {"install job computing", [](Install_State* s) {
             static Install_Job job;
             s->pending_present = true;
             s->staged = true;
             s->job = &job;
         }, false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        In_Temp_Dir dir;
        reset_state();
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Planning;
        strcpy(game_status.map_key, "riverside");
        c.set(&install_state);
        ASSERT_EQ(run_lost_window(), 0);
        install_state.pending_present = install_state.loading_request = install_state.staged = false;
        install_state.job = nullptr;
        EXPECT_TRUE(gpu_lost.lost);
        EXPECT_FALSE(dir.report().empty());  // the report is written either way
        EXPECT_EQ(path_exists(prep_path("riverside")), c.saved);
    }
}

}  // namespace
