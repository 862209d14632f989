// The chat logos on the menus' chat-link buttons: one logo per enabled
// chat-link button, left of its label and centred on the button's height,
// drawn at once; nothing for other buttons, disabled ones or without the image.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <vector>

#include "menus/chat_logos.h"
#include "menus/widgets.h"
#include "render/log_fixture.h"
#include "support/temp_dir.h"
#include "text/logo_icons.h"

namespace {

struct Chat_Logos : Log_Gfx {
    Temp_Cwd cwd;
    void SetUp() override {
        Log_Gfx::SetUp();
        widgets_clear();
        std::vector<unsigned char> px(32 * 32 * 4, 255);
        dir_make_all("art");
        ASSERT_TRUE(stbi_write_png("art/chat.png", 32, 32, 4, px.data(), 32 * 4));
        config.art_discord_sprite = "art/chat.png";
    }
    void TearDown() override {
        widgets_clear();
        Log_Gfx::TearDown();
    }
    // The quads the logos' flush drew.
    static i64 drawn() {
        gpu_log_clear();
        begin();
        chat_logos_draw(Ui_Canvas{1, 1280, 800});
        end();
        i64 n = 0;
        for (const Gpu_Call& c : gpu_log.calls)
            if (c.kind == Gpu_Call_Kind::Draw) n += c.args[1] / 6;
        return n;
    }
};

TEST_F(Chat_Logos, OneLogoPerEnabledChatButton) {
    w_button(100, 100, 200, 36, Menu_Act::Community_Link, "CHAT", {0.24f, 0.42f, 0.66f, 1});
    w_button(100, 200, 200, 36, Menu_Act::Quit, "QUIT", {0.5f, 0.2f, 0.2f, 1});
    EXPECT_EQ(drawn(), 1);
    w_button(100, 300, 200, 36, Menu_Act::Community_Link, "CHAT", {0.24f, 0.42f, 0.66f, 1}).disabled = true;
    EXPECT_EQ(drawn(), 1);
    EXPECT_TRUE(sprite_rows[8].quads.empty());  // nothing left queued for a later flush
    config.art_discord_sprite = "art/missing.png";
    EXPECT_EQ(drawn(), 0);
}

TEST_F(Chat_Logos, LogoSitsLeftOfTheShiftedLabel) {
    // A square logo 28 tall; its right edge 9 units right of the label's
    // unshifted left edge, so logo, gap and shifted label are centred together.
    ASSERT_TRUE(chat_logo_draw(100, 100, 300, 136, 64));
    ASSERT_EQ(sprite_rows[8].quads.size(), 1u);
    const auto& q = sprite_rows[8].quads[0];
    f32 x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const V2 p : q.pos) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    EXPECT_FLOAT_EQ(x1, 200 - 32 + 9);
    EXPECT_FLOAT_EQ(x1 - x0, 28);
    EXPECT_FLOAT_EQ(y0, 104);
    EXPECT_FLOAT_EQ(y1, 132);
    sprite_rows[8].quads.clear();
}

}  // namespace
