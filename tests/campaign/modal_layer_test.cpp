// The modal dialog draws over the end screen in the same frame: a first-win
// unlock notice or a confirm question opens while the end screen shows, and
// each needs its own rectangles on screen.
#include <gtest/gtest.h>

#include "campaign/unlocks.h"
#include "core/tools.h"
#include "menus/confirm.h"
#include "render/log_fixture.h"

using Modal_Layer = Log_Gfx;

TEST_F(Modal_Layer, DialogAndEndScreenKeepTheirOwnRectangles) {
    struct Case {
        const char* what;
        bool notice;
    };
    for (const Case c : {Case{"confirm", false}, Case{"unlock notice", true}}) {
        confirm_open("Jump to this stage?", "Play stage 2 instead?", nullptr, Bind::None);
        if (c.notice) {
            confirm_modal.ok_only = confirm_modal.notice = true;
            unlock_state.notice = {0, (u8)Tool::Mortar, 0, 0};
        }
        begin();
        // The end screen's panel, as it uploads it each frame.
        Ui_Rect_List panel;
        for (int i = 0; i < 5; i++) push_rect(&panel, 100.0f + (f32)i, 100, 400, 300, 0xff202020u);
        rect_batch_upload(&ui_layers.endscreen, panel);
        modal_draw();
        const Ui_Canvas canvas = ui_canvas(1280, 800, 1, 1);
        ui_layer_flush(ui_layers.endscreen, 3, canvas);
        ui_layer1_flush(canvas);
        end();
        EXPECT_EQ(gpu_error_count(), 0) << c.what << ": " << gpu_last_error();
        EXPECT_EQ(ui_layers.endscreen.count, 5) << c.what;
        EXPECT_GE(ui_layers.modal.count, 3) << c.what;  // veil, panel and a button at least
        confirm_modal = Confirm_Modal{};
        unlock_state = Unlock_State{};
    }
}
