// Renders the flat world view of a map into a PNG through the real GL path,
// headless (SDL_VIDEODRIVER=offscreen works):
//
//   world_shot MAP.map OUT.png [--units N] [--width W --height H] [--text]
//
// Ground, green areas, water (banded from the shore out), roads, buildings
// and N unit dots seeded on the streets (a twentieth of them zombies), the
// whole map fitted into W x H pixels (default 1280 x 800). With --text, a
// line in each of the six built-in fonts and one in a font file of fonts/
// (looked for beside the current folder, then in the build's game folder)
// are printed over the picture.
//
// Until the map install builds the world, this draws from the map file's own
// shapes and a water raster of its own: water areas and lines are filled on
// a grid of square texels, and the water level rises with the distance from
// the nearest land over [water] shore_ramp metres.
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
#include "draw/overlay.h"
#include "draw/unit_colors.h"
#include "map/mesh.h"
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
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_gpu.h"

namespace {

struct Shot_Args {
    std::string map_path, out_path;
    i64 units = 0;
    i32 width = 1280, height = 800;
    bool text = false;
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

// ---- the water raster ----

struct Water_Raster {
    i64 w = 0, h = 0;
    f32 mpt = 2;           // metres per texel
    std::vector<u8> water;  // 1 = water
};

// Fills the rings of every water area by the even-odd rule (islands are rings
// of their own), row by row through the texel centres.
void raster_areas(Water_Raster& r, const Osm_Map& m) {
    std::vector<f32> xs;
    for (i64 y = 0; y < r.h; y++) {
        f32 wy = ((f32)y + 0.5f) * r.mpt;
        xs.clear();
        for (const Osm_Shape& s : m.water_areas) {
            for (i64 i = 0; i < s.count; i++) {
                V2 a = m.water_area_points[(size_t)(s.first + i)];
                V2 b = m.water_area_points[(size_t)(s.first + (i + 1) % s.count)];
                if ((a.y <= wy) == (b.y <= wy)) continue;
                xs.push_back(a.x + (wy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            i64 x0 = std::max<i64>(0, (i64)std::ceil(xs[k] / r.mpt - 0.5f));
            i64 x1 = std::min<i64>(r.w - 1, (i64)std::floor(xs[k + 1] / r.mpt - 0.5f));
            for (i64 x = x0; x <= x1; x++) r.water[(size_t)(y * r.w + x)] = 1;
        }
    }
}

// Water lines (rivers, coastlines drawn as lines) as capsules of their width.
void raster_lines(Water_Raster& r, const Osm_Map& m) {
    for (const Osm_Shape& s : m.water_lines) {
        f32 half = std::max(s.water_line.width * 0.5f, r.mpt * 0.5f);
        for (i64 i = 0; i + 1 < s.count; i++) {
            V2 a = m.water_line_points[(size_t)(s.first + i)], b = m.water_line_points[(size_t)(s.first + i + 1)];
            V2 d = b - a;
            f32 len2 = std::max(v2_len2(d), 1e-6f);
            i64 x0 = std::max<i64>(0, (i64)((std::min(a.x, b.x) - half) / r.mpt));
            i64 x1 = std::min<i64>(r.w - 1, (i64)((std::max(a.x, b.x) + half) / r.mpt));
            i64 y0 = std::max<i64>(0, (i64)((std::min(a.y, b.y) - half) / r.mpt));
            i64 y1 = std::min<i64>(r.h - 1, (i64)((std::max(a.y, b.y) + half) / r.mpt));
            for (i64 y = y0; y <= y1; y++)
                for (i64 x = x0; x <= x1; x++) {
                    V2 p = {((f32)x + 0.5f) * r.mpt, ((f32)y + 0.5f) * r.mpt};
                    f32 t = std::clamp(v2_dot(p - a, d) / len2, 0.0f, 1.0f);
                    V2 q = a + d * t;
                    if (v2_len2(p - q) <= half * half) r.water[(size_t)(y * r.w + x)] = 1;
                }
        }
    }
}

// Level 0 on land, rising to 255 over shore_ramp metres from the nearest land
// (a two-pass chamfer distance).
std::vector<u8> water_levels(const Water_Raster& r, f32 shore_ramp) {
    std::vector<f32> d((size_t)(r.w * r.h));
    for (size_t i = 0; i < d.size(); i++) d[i] = r.water[i] ? 1e9f : 0.0f;
    f32 c = r.mpt, dg = 1.4142135f * r.mpt;
    auto at = [&](i64 x, i64 y) -> f32& { return d[(size_t)(y * r.w + x)]; };
    for (i64 y = 0; y < r.h; y++)
        for (i64 x = 0; x < r.w; x++) {
            f32& v = at(x, y);
            if (v == 0) continue;
            if (x > 0) v = std::min(v, at(x - 1, y) + c);
            if (y > 0) {
                v = std::min(v, at(x, y - 1) + c);
                if (x > 0) v = std::min(v, at(x - 1, y - 1) + dg);
                if (x + 1 < r.w) v = std::min(v, at(x + 1, y - 1) + dg);
            }
        }
    for (i64 y = r.h - 1; y >= 0; y--)
        for (i64 x = r.w - 1; x >= 0; x--) {
            f32& v = at(x, y);
            if (v == 0) continue;
            if (x + 1 < r.w) v = std::min(v, at(x + 1, y) + c);
            if (y + 1 < r.h) {
                v = std::min(v, at(x, y + 1) + c);
                if (x + 1 < r.w) v = std::min(v, at(x + 1, y + 1) + dg);
                if (x > 0) v = std::min(v, at(x - 1, y + 1) + dg);
            }
        }
    std::vector<u8> out(d.size());
    f32 ramp = std::max(shore_ramp, 1.0f);
    for (size_t i = 0; i < d.size(); i++) {
        if (!r.water[i]) continue;
        f32 t = std::clamp(d[i] / ramp, 0.0f, 1.0f);
        out[i] = (u8)std::max(1.0f, std::round(t * 255.0f));
    }
    return out;
}

// One quad per run of water texels in a row.
std::vector<V2> water_quads(const Water_Raster& r) {
    std::vector<V2> q;
    for (i64 y = 0; y < r.h; y++) {
        i64 x = 0;
        while (x < r.w) {
            if (!r.water[(size_t)(y * r.w + x)]) {
                x++;
                continue;
            }
            i64 x0 = x;
            while (x < r.w && r.water[(size_t)(y * r.w + x)]) x++;
            f32 ax = (f32)x0 * r.mpt, bx = (f32)x * r.mpt, ay = (f32)y * r.mpt, by = (f32)(y + 1) * r.mpt;
            V2 p[6] = {{ax, ay}, {bx, ay}, {bx, by}, {ax, ay}, {bx, by}, {ax, by}};
            q.insert(q.end(), p, p + 6);
        }
    }
    return q;
}

// ---- drawing ----

u32 color_of(const f32 c[4]) { return pack_color(c); }

Gpu_Mesh mesh_of(const std::vector<V2>& tris, u32 color) {
    std::vector<u32> cols(tris.size(), color);
    return mesh_make_2d(tris, cols);
}

// Random points on the streets, weighted by triangle area.
void seed_units(const Osm_Map& m, i64 n, u32 seed) {
    units_reset();
    const std::vector<V2>& t = m.road_mesh;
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
        fprintf(stderr, "usage: world_shot MAP.map OUT.png [--units N] [--width W --height H] [--text]\n");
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

    // The world's static layers.
    std::vector<V2> ground = {{0, 0}, {mw, 0}, {mw, mh}, {0, 0}, {mw, mh}, {0, mh}};
    Gpu_Mesh ground_mesh = mesh_of(ground, color_of(c.col_street));
    std::vector<V2> green_tris;
    std::vector<u32> green_cols;
    for (const Osm_Shape& s : map.greens) {
        size_t before = green_tris.size();
        ear_clip(std::span<const V2>(map.green_points.data() + s.first, (size_t)s.count), &green_tris);
        u32 col = color_of(s.green.kind == (i32)Green_Kind::Forest ? c.col_green_forest : c.col_green_grass);
        green_cols.insert(green_cols.end(), green_tris.size() - before, col);
    }
    Gpu_Mesh green_mesh = mesh_make_2d(green_tris, green_cols);
    Gpu_Mesh road_mesh = mesh_of(map.road_mesh, color_of(c.col_block));
    Gpu_Mesh bldg_mesh = mesh_of(map.building_tris, color_of(c.col_building));

    Water_Raster wr;
    wr.mpt = std::max(2.0f, std::ceil(std::max(mw, mh) / 4096.0f));
    wr.w = (i64)std::ceil(mw / wr.mpt);
    wr.h = (i64)std::ceil(mh / wr.mpt);
    wr.water.assign((size_t)(wr.w * wr.h), 0);
    raster_areas(wr, map);
    raster_lines(wr, map);
    std::vector<u8> levels = water_levels(wr, c.water_shore_ramp);
    water_level_upload(levels.data(), wr.w, wr.h, wr.mpt);
    std::vector<V2> wq = water_quads(wr);
    Gpu_Mesh water_mesh = mesh_of(wq, 0xFFFFFFFFu);

    // The crowd.
    game_status.game_state = Game_State::Playing;
    seed_units(map, args.units, 1);
    unit_colors_refresh();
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
    mesh_draw(mvp, ground_mesh, gfx_objects.fill_pip);
    mesh_draw(mvp, green_mesh, gfx_objects.fill_pip);
    water_draw(mvp, water_mesh, water_params_fill(view, 0.0));
    mesh_draw(mvp, road_mesh, gfx_objects.fill_pip);
    mesh_draw(mvp, bldg_mesh, gfx_objects.fill_pip);
    batches.out_tint_on = false;
    units_draw(mvp, ds, n);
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
    printf("world_shot: %s, %d x %d, %lld units, %zu buildings, water %lld x %lld texels\n", args.out_path.c_str(), W,
           H, (long long)n, map.buildings.size(), (long long)wr.w, (long long)wr.h);
    text_gpu_release();
    gfx_objects_release();
    gpu_shutdown();
    gl_headless_close();
    osm_map_destroy(&map);
    return 0;
}
