// The particle atlas: cell sizes and packing, premultiplied texels, shared
// paths, aspects, the fallback box, and rebuilding only on a path change.
#include <stb/stb_image_write.h>

#include <filesystem>
#include <vector>

#include "log_fixture.h"
#include "render/particles.h"
#include "support/temp_dir.h"

namespace {

// These tests write small PNGs into a temporary art folder, name them in the global config, and
// let particle_atlas_sync_in build one texture from them. Results are read back from
// particle_place, the global particle_atlas and batches, and the log of GPU calls. The order is
// png, then paths, then sync, because sync loads the files that the config names at that moment.
// The atlas outlives a single test, so SetUp replaces it with a fresh one; otherwise the paths and
// view of an earlier test would decide whether a sync rebuilds.
struct Particles : Log_Gfx {
    Temp_Dir dir;
    void SetUp() override {
        Log_Gfx::SetUp();
        particle_atlas = Particle_Atlas{};
        std::filesystem::create_directories(dir.path + "/art");
    }
    // A w x h image, transparent but for an opaque white box (bw x bh at bx, by).
    void png(const std::string& name, int w, int h, int bx, int by, int bw, int bh, u8 alpha = 255) {
        std::vector<u8> px((size_t)(w * h * 4), 0);
        for (int y = by; y < by + bh; y++)
            for (int x = bx; x < bx + bw; x++) {
                u8* p = &px[(size_t)((y * w + x) * 4)];
                // The colour channels differ so that the premultiply test can tell them apart; the
                // 255 comes out equal to alpha.
                p[0] = 200, p[1] = 100, p[2] = 255, p[3] = alpha;
            }
        // A failed ASSERT here returns from this helper only, so the calling test still runs on
        // and fails again at its sync checks.
        ASSERT_TRUE(stbi_write_png((dir.path + "/art/" + name).c_str(), w, h, 4, px.data(), w * 4));
    }
    void paths(const char* flame, const char* smoke, const char* wisp) {
        config.firebomb_flame_sprite = flame;
        config.firebomb_smoke_sprite = smoke;
        config.stungas_wisp_sprite = wisp;
    }
    static const Particle_Place& at(Particle_Image i) { return particle_place(i); }
};

TEST_F(Particles, PackingGrowsUntilEveryCellFits) {
    struct Case {
        std::vector<i64> cells;
        i64 side;
        std::vector<i64> xy;
    };
    // Positions are x, y pairs in the order the cells were given, not the order they were placed.
    // In the last case five cells of 64 need 20480 pixels, more than 128 x 128 = 16384, so the
    // side doubles to 256 and the fifth cell starts a second row.
    const Case cases[] = {
        {{128, 64, 64}, 256, {0, 0, 128, 0, 192, 0}},
        {{64, 128, 64}, 256, {128, 0, 0, 0, 192, 0}},  // largest first, ties in given order
        {{32}, 32, {0, 0}},
        {{64, 64, 64, 64}, 128, {0, 0, 64, 0, 0, 64, 64, 64}},
        {{64, 64, 64, 64, 64}, 256, {0, 0, 64, 0, 128, 0, 192, 0, 0, 64}},
    };
    for (const Case& c : cases) {
        std::vector<i64> xy;
        EXPECT_EQ(particle_atlas_pack(c.cells, &xy), c.side);
        EXPECT_EQ(xy, c.xy);
    }
}

TEST_F(Particles, ImagesArePackedCentredAndPremultiplied) {
    png("flame.png", 120, 70, 10, 5, 100, 60, 128);
    png("smoke.png", 40, 40, 0, 0, 40, 40);
    // The box is 30 high yet gets a cell of 64, not 32, because room is kept around each box.
    png("wisp.png", 12, 30, 1, 0, 10, 30);
    paths("art/flame.png", "art/smoke.png", "art/wisp.png");
    particle_atlas_sync_in(dir.path);
    ASSERT_TRUE(particle_atlas.made);
    EXPECT_EQ(particle_atlas.side, 256);
    // Cells 128, 64, 64 at (0,0), (128,0), (192,0); boxes centred in them.
    auto unit = [](i64 px) { return (u16)((px * 65535 + 128) / 256); };
    const Particle_Place& f = at(Particle_Image::Flame);
    // The box is 100 x 60 in a cell of 128, so the margins are (128 - 100) / 2 = 14 and (128 - 60)
    // / 2 = 34. The aspect is height over width, 60 / 100.
    EXPECT_EQ(f.rect[0], unit(14));
    EXPECT_EQ(f.rect[1], unit(34));
    EXPECT_EQ(f.rect[2], unit(114));
    EXPECT_EQ(f.rect[3], unit(94));
    EXPECT_FLOAT_EQ(f.aspect, 0.6f);
    // The cell starts at 128 and the margin is (64 - 40) / 2 = 12.
    EXPECT_EQ(at(Particle_Image::Smoke).rect[0], unit(140));
    const Particle_Place& w = at(Particle_Image::Wisp);
    EXPECT_EQ(w.rect[0], unit(192 + 27));
    EXPECT_EQ(w.rect[1], unit(17));
    EXPECT_FLOAT_EQ(w.aspect, 3.0f);

    // This must be an ASSERT: the pointer found below stays null if no image was made.
    ASSERT_EQ(gpu_log_count(Gpu_Call_Kind::Make_Image), 1);
    const Gpu_Call* img = nullptr;
    for (auto& c : gpu_log.calls)
        if (c.kind == Gpu_Call_Kind::Make_Image) img = &c;
    EXPECT_EQ(img->image_desc.width, 256);
    EXPECT_EQ(img->image_desc.mip_levels, 4);
    EXPECT_EQ(batches.particle_atlas_view, particle_atlas.view);
    EXPECT_NE(particle_atlas.view, 0u);
    // A half-transparent texel of the flame: (c * a + 127) / 255.
    const u8* t = &img->data[(size_t)((40 * 256 + 20) * 4)];
    // Texel (20, 40) lies inside the flame's box. Its first channel is 25727 / 255 = 100, rounded
    // down after the added 127.
    EXPECT_EQ(t[0], (200 * 128 + 127) / 255);
    EXPECT_EQ(t[2], 128);
    EXPECT_EQ(t[3], 128);
    EXPECT_EQ(img->data[(size_t)((10 * 256 + 10) * 4 + 3)], 0);  // the border stays empty
}

TEST_F(Particles, SharedPathsThinImagesAndEmptyImages) {
    png("puff.png", 20, 20, 0, 0, 20, 20);
    png("thin.png", 4, 20, 1, 0, 2, 20);
    paths("art/thin.png", "art/puff.png", "art/puff.png");
    particle_atlas_sync_in(dir.path);
    EXPECT_EQ(particle_atlas.side, 32 * 2);  // two cells of 32, not three
    // Equal rects are what shows the two images sharing a cell, since three cells of 32 would need
    // a side of 64 too.
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(at(Particle_Image::Wisp).rect[k], at(Particle_Image::Smoke).rect[k]);
    EXPECT_TRUE(at(Particle_Image::Wisp).present);
    EXPECT_FLOAT_EQ(at(Particle_Image::Flame).aspect, 10.0f);

    png("line.png", 1, 7, 0, 0, 1, 7);
    png("clear.png", 16, 8, 0, 0, 0, 0);  // nothing opaque: the whole canvas is its box
    paths("art/line.png", "art/clear.png", "");
    // The paths differ from the last sync, so the same atlas is rebuilt within this test.
    particle_atlas_sync_in(dir.path);
    EXPECT_FLOAT_EQ(at(Particle_Image::Flame).aspect, 7.0f);
    EXPECT_FLOAT_EQ(at(Particle_Image::Smoke).aspect, 0.5f);
    EXPECT_FALSE(at(Particle_Image::Wisp).present);
}

TEST_F(Particles, RebuildsOnlyWhenAPathChanges) {
    // Both files hold the same pixels, so only the changed path text can cause the second build.
    png("a.png", 8, 8, 0, 0, 8, 8);
    png("b.png", 8, 8, 0, 0, 8, 8);
    paths("art/a.png", "", "");
    particle_atlas_sync_in(dir.path);
    const u32 first = particle_atlas.view;
    // Clearing the log after the first build lets the next check prove that an unchanged sync
    // makes no GPU call at all.
    gpu_log_clear();
    particle_atlas_sync_in(dir.path);
    EXPECT_TRUE(gpu_log.calls.empty());
    EXPECT_EQ(particle_atlas.view, first);

    paths("art/b.png", "", "");
    particle_atlas_sync_in(dir.path);
    ASSERT_EQ(gpu_log.calls.size(), 4u);  // the old view and image go before the new ones come
    // The view refers to the image, so it is destroyed first.
    EXPECT_EQ(gpu_log.calls[0].kind, Gpu_Call_Kind::Destroy_View);
    EXPECT_EQ(gpu_log.calls[1].kind, Gpu_Call_Kind::Destroy_Image);
    EXPECT_EQ(gpu_log.calls[2].kind, Gpu_Call_Kind::Make_Image);
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Make_Image), 1);
}

TEST_F(Particles, UnusableImagesAreLeftOut) {
    png("ok.png", 8, 8, 0, 0, 8, 8);
    {
        FILE* f = fopen((dir.path + "/art/junk.png").c_str(), "wb");
        fputs("not a png", f);
        fclose(f);
    }
    paths("art/missing.png", "art/junk.png", "art/ok.png");
    particle_atlas_sync_in(dir.path);
    EXPECT_FALSE(at(Particle_Image::Flame).present);
    EXPECT_FALSE(at(Particle_Image::Smoke).present);
    // One bad file does not stop the others from being packed.
    EXPECT_TRUE(at(Particle_Image::Wisp).present);

    // The second path leads to a file that exists and loaded a moment ago; its text alone, with
    // the .. step, gets it refused.
    paths("/etc/hostname", "art/../art/ok.png", "");  // outside art/: refused
    testing::internal::CaptureStdout();
    particle_atlas_sync_in(dir.path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "particles: no particle image loaded -- the fire and gas draw only their ground glow\n");
    // The sync before this one did build an atlas, so the zeros show that it was taken down and
    // that batches no longer holds its view.
    EXPECT_FALSE(particle_atlas.made);
    EXPECT_EQ(batches.particle_atlas_view, 0u);
    EXPECT_EQ(particle_atlas.view, 0u);
}

}  // namespace
