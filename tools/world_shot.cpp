// Renders the flat world view of a map into a PNG through the real GL path,
// headless (SDL_VIDEODRIVER=offscreen works):
//
//   world_shot MAP.map OUT.png [--units N] [--width W --height H] [--text]
//              [--view classes|heights|ownership|kills]
//
// Ground, green areas, water (banded from the shore out), roads, buildings
// and N unit dots seeded on the streets (a twentieth of them zombies), the
// whole map fitted into W x H pixels (default 1280 x 800). With --text, a
// line in each of the six built-in fonts and one in a font file of fonts/
// (looked for beside the current folder, then in the build's game folder)
// are printed over the picture. --view tints the buildings as that building
// view does (ownership: nobody owns any yet); kills shows the kill heat of the
// officers' STATS row over the dots, with every fiftieth dot an officer
// carrying a made-up tally (0 to 6 kills), since a fresh install has no battle.
//
// The map is installed as the game installs it (no grid cache) and the
// picture is drawn from the install's world layers, so it shows the world the
// game plays: water from the obstacle grid's water cells (lakes of several
// overlapping areas, the sea behind a coastline as the flood drowns it), land
// clipped where the water ends at the map's box.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/game_status.h"
#include "core/mat4.h"
#include "draw/bldg_view.h"
#include "draw/overlay.h"
#include "state/unit_colors.h"
#include "draw/world_meshes.h"
#include "install/install.h"
#include "map/osm.h"
#include "render/batches.h"
#include "render/cmd.h"
#include "render/dots.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "render/water.h"
#include "lang/glyphs.h"
#include "lang/font_files.h"
#include "platform/files.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_gpu.h"
#include "shell/install_frame.h"

namespace {

struct Shot_Args {
    std::string map_path, out_path;
    i64 units = 0;
    i32 width = 1280, height = 800;
    bool text = false;
    std::string view;  // "", "classes", "heights", "ownership", "kills"
};

bool parse_args(int argc, char** argv, Shot_Args* a) {
    std::vector<std::string> pos;
    for (int i = 1; i < argc; i++) {
        std::string k = argv[i];
        if (k.rfind("--", 0) != 0) {
            pos.push_back(k);
            continue;
        }
        if (k == "--text") {
            a->text = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        if (k == "--view") {
            a->view = argv[++i];
            if (a->view != "classes" && a->view != "heights" && a->view != "ownership" && a->view != "kills")
                return false;
            continue;
        }
        char* end = nullptr;
        long long v = std::strtoll(argv[++i], &end, 10);
        if (!end || *end != 0) return false;
        if (k == "--units" && v >= 0 && v <= 2000000) a->units = v;
        else if (k == "--width" && v >= 16 && v <= 8192) a->width = (i32)v;
        else if (k == "--height" && v >= 16 && v <= 8192) a->height = (i32)v;
        else return false;
    }
    if (pos.size() != 2) return false;
    a->map_path = pos[0];
    a->out_path = pos[1];
    return true;
}

// ---- drawing ----

// Random points on the streets, weighted by triangle area.
void seed_units(const std::vector<V2>& t, i64 n, u32 seed) {
    units_reset();
    std::vector<f64> acc;
    f64 total = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        V2 a = t[i], b = t[i + 1], c = t[i + 2];
        total += std::fabs((f64)(b.x - a.x) * (c.y - a.y) - (f64)(c.x - a.x) * (b.y - a.y)) * 0.5;
        acc.push_back(total);
    }
    if (acc.empty() || total <= 0) return;
    u32 s = seed;
    auto rnd = [&]() { return (f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f); };
    for (i64 k = 0; k < n; k++) {
        f64 pick = rnd() * total;
        size_t tri = (size_t)(std::lower_bound(acc.begin(), acc.end(), pick) - acc.begin());
        tri = std::min(tri, acc.size() - 1);
        V2 a = t[tri * 3], b = t[tri * 3 + 1], c = t[tri * 3 + 2];
        f32 u = rnd(), v = rnd();
        if (u + v > 1) {
            u = 1 - u;
            v = 1 - v;
        }
        V2 p = a + (b - a) * u + (c - a) * v;
        append_unit(p, k % 20 == 0 ? Kind::Zombie : Kind::Civilian, 1.0f);
    }
}

// Every fiftieth dot made an officer with a tally of 0 to 6 kills.
void seed_officer_kills() {
    for (i64 i = 0; i < units.count; i += 50) {
        units.kinds[(size_t)i] = Kind::Police;
        units.unit_kills[units.ids[(size_t)i]] = (i32)((i / 50) % 7);
    }
}

}  // namespace

// A line in each built-in font, then one in the first font file found, in
// cells of 16 pixels; drawn into the current pass.
static void text_lines_print(i32 W, i32 H) {
    for (std::string dir : {std::string("fonts"), exe_folder() + "/../game/fonts"}) {
        if (path_is_dir(dir)) {
            text_state.fonts_folder = dir;
            break;
        }
    }
    text_setup();
    text_set_target(W, H);
    text_canvas((f32)W / 2, (f32)H / 2);
    text_layer(0);
    static const char* const names[6] = {"C64", "CPC", "KC853", "KC854", "Z1013", "ORIC"};
    f32 y = 0.5f;
    for (int f = 0; f < 6; f++, y += 1.25f) {
        text_font(f);
        text_color((u8)255, (u8)255, (u8)255);
        text_pos(1, y);
        text_print(cp_from_utf8_in(Codepage::Latin, std::string(names[f]) + ": The horde is at the gate! Łódź, Zürich, São Paulo"));
    }
    if (!font_files.files.empty()) {
        text_font(font_slot_in(6, Codepage::Latin));
        text_color((u8)255, (u8)220, (u8)80);
        text_pos(1, y + 0.25f);
        text_print(cp_from_utf8_in(Codepage::Latin, font_files.files[0].display + ": The horde is at the gate! Łódź, Zürich, São Paulo"));
    }
    text_draw();
}

int main(int argc, char** argv) {
    Shot_Args args;
    if (!parse_args(argc, argv, &args)) {
        fprintf(stderr, "usage: world_shot MAP.map OUT.png [--units N] [--width W --height H] [--text]"
                        " [--view classes|heights|ownership|kills]\n");
        return 2;
    }
    config_defaults(config);
    config_parse(config_builtin_ini());  // the shipped colours and keys
    Osm_Map map;
    Map_Read_Result rr = cache_read(args.map_path, false, &map);
    if (!rr.ok) {
        fprintf(stderr, "world_shot: %s: %s\n", args.map_path.c_str(), rr.error.c_str());
        return 1;
    }
    const f32 mw = map.size[0], mh = map.size[1];
    if (!(mw > 0) || !(mh > 0)) {
        fprintf(stderr, "world_shot: the map has no size\n");
        return 1;
    }
    if (!gl_headless_open(64, 64)) {
        fprintf(stderr, "world_shot: no OpenGL 3.3 core context\n");
        return 1;
    }
    Gpu_Desc gd;
    gd.buffer_pool_size = GFX_BUFFER_POOL;
    if (!gpu_setup(gd)) {
        fprintf(stderr, "world_shot: the graphics layer did not start\n");
        return 1;
    }
    gfx_objects_setup();
    const Config& c = config;

    // The world as the game installs it: grid, water, greens, roads, buildings.
    sim_pool_init_with(0, false);
    set_pending_map_path("");
    osm_install_now(&map);
    i64 water_w = install_world.water_depth.w, water_h = install_world.water_depth.h;

    // The crowd.
    game_status.game_state = Game_State::Playing;
    seed_units(install_world.road_mesh, args.units, 1);
    if (args.view == "kills") {
        seed_officer_kills();
        kill_heat_on = true;
        kill_heat_row = Kill_Source::Paratrooper;
    }
    unit_colors_refresh();

    // The building view: its base tints and the tint pass onto the map mesh.
    if (args.view == "classes") bldg_view = Bldg_View::Classes;
    else if (args.view == "heights") bldg_view = Bldg_View::Height;
    else if (args.view == "ownership") bldg_view = Bldg_View::Ownership;
    bldg_tints_rebuild();
    bldg_tint_pass(true);
    i64 n = units.count;
    unit_buffers_reserve(std::max<i64>(n, 1));
    if (n > 0) {
        gpu_update_buffer(dots.unit_pos_buf, {units.positions.data(), (size_t)n * 8});
        gpu_update_buffer(dots.unit_col_buf, {units.colors.data(), (size_t)n * 4});
    }

    // The camera: the whole map, centred, one scale for both axes.
    const i32 W = args.width, H = args.height;
    f32 zoom = std::min((f32)W / mw, (f32)H / mh) * 0.98f;
    f32 hw = (f32)W / zoom * 0.5f, hh = (f32)H / zoom * 0.5f;
    Mat4 mvp = mat4_ortho(mw * 0.5f - hw, mw * 0.5f + hw, mh * 0.5f - hh, mh * 0.5f + hh, -1, 1);
    camera.zoom = camera.zoom_target = zoom;
    camera.centre = {mw * 0.5f, mh * 0.5f};
    Camera_View view = view_make(camera.centre, zoom, 0, 0, (f32)W, (f32)H, 0, {mw, mh});
    Dot_Style ds;
    ds.min_px = std::max(c.unit_min_pixels, 0.0f);
    ds.max_px = std::max(c.unit_max_pixels, 0.0f);
    ds.size_px = std::max(c.unit_size * zoom, ds.min_px);
    if (ds.max_px > 0) ds.size_px = std::min(ds.size_px, ds.max_px);
    ds.viewport[0] = (f32)W;
    ds.viewport[1] = (f32)H;
    ds.round = c.unit_round_dots;

    // One frame into an image of the picture's size.
    Scene_Target target = render_target_make(W, H, Gpu_Pixel_Format::RGBA8, Gpu_Pixel_Format::Depth_Stencil);
    Gpu_Pass pass = render_target_pass(target, scene_action);

    gfx_begin_pass(pass);
    batches.out_tint_on = true;
    const World_Meshes& wm = world_meshes;
    world_background_draw(mvp);
    mesh_draw(mvp, wm.greens, gfx_objects.fill_pip);
    water_draw(mvp, wm.water, water_params_fill(view, 0.0));
    mesh_draw(mvp, wm.roads, gfx_objects.fill_pip);
    world_buildings_draw(mvp, true);
    batches.out_tint_on = false;
    units_draw(mvp, ds, n);
    if (kill_heat_on) {
        overlay_batch_clear(&fill_batch);
        bldg_overlays_draw(true);
        poly_draw(mvp, fill_batch.positions, fill_batch.colors, 5, false, false, 0);
    }
    if (args.text) text_lines_print(W, H);
    gfx_end_pass();
    commit();

    std::vector<u8> px((size_t)W * H * 4);
    bool ok = gpu_read_pixels(target.color_img, 0, 0, W, H, px.data());
    u32 dev = gpu_take_device_error();
    if (!ok || dev != 0 || gpu_error_count() != 0) {
        fprintf(stderr, "world_shot: drawing failed (%s; device error 0x%x)\n", gpu_last_error(), dev);
        return 1;
    }
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // a picture, not a mask
    if (!stbi_write_png(args.out_path.c_str(), W, H, 4, px.data(), W * 4)) {
        fprintf(stderr, "world_shot: cannot write %s\n", args.out_path.c_str());
        return 1;
    }
    printf("world_shot: %s, %d x %d, %lld units, %zu buildings, water %lld x %lld texels, view %s\n",
           args.out_path.c_str(), W, H, (long long)n, buildings.rects.size(), (long long)water_w, (long long)water_h,
           bldg_view_name(bldg_view));
    world_meshes_release();
    text_gpu_release();
    gfx_objects_release();
    gpu_shutdown();
    gl_headless_close();
    osm_map_destroy(&map);
    sim_thread_stop();
    sim_pool_destroy();
    return 0;
}
