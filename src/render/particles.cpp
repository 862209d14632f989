/*
 * Decodes the configured images, trims each to its opaque box, packs them into one square of
 * pixels and uploads it with smaller mip levels. A sync compares the joined paths and the
 * pipeline's existence with the last run, and returns early when neither changed. Otherwise it
 * resets the shared atlas record, loads, packs, copies pixels and fills in the places. The texture
 * is made only when the particle pipeline exists, so places can be filled without one, and a later
 * sync that finds the pipeline builds everything again.
 */
#include "render/particles.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "config/config.h"
#include "platform/files.h"
#include "render/batches.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/sprites.h"

Particle_Atlas particle_atlas;

namespace {

constexpr size_t PARTICLE_FILE_MAX = (size_t)32 << 20;
constexpr i32 ATLAS_LEVELS = 4;

struct Loaded {
    std::vector<u8> px;  // the decoded image, RGBA8
    i64 w = 0, h = 0;
    i64 bx = 0, by = 0, bw = 0, bh = 0;  // opaque box
    i64 cell = 0;                        // cell side
    i64 share = -1;                      // index of an earlier image with the same path
    bool ok = false;
};

// Doubles from 1, so 64 stays 64, 65 gives 128, and anything below 1 gives 1.
i64 pow2_at_least(i64 n) {
    i64 s = 1;
    while (s < n) s *= 2;
    return s;
}

// Loads one [art] image; false when it has no place (blank, missing, not an 8-bit PNG).
bool load_image(std::string_view game_dir, const std::string& path, Loaded* out) {
    if (path.empty() || !art_path_ok(game_dir, path)) return false;
    std::string full = game_dir.empty() ? path : std::string(game_dir) + "/" + path;
    std::string bytes;
    if (!file_read_all(full, &bytes, PARTICLE_FILE_MAX)) return false;
    if (!sprite_png_decode(bytes, &out->px, &out->w, &out->h)) return false;
    i64 x0 = out->w, y0 = out->h, x1 = -1, y1 = -1;
    for (i64 y = 0; y < out->h; y++)
        for (i64 x = 0; x < out->w; x++)
            if (out->px[(size_t)((y * out->w + x) * 4 + 3)] != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) x0 = 0, y0 = 0, x1 = out->w - 1, y1 = out->h - 1;  // nothing opaque: the whole canvas
    out->bx = x0;
    out->by = y0;
    out->bw = x1 - x0 + 1;
    out->bh = y1 - y0 + 1;
    // The 8 extra pixels leave at least 4 clear on each side of the centred box, so boxes in
    // neighbouring cells stay 8 or more apart, one texel of the smallest mip level. A 60 x 40 box
    // asks for 68 and gets a cell of 128.
    out->cell = pow2_at_least(std::max(out->bw, out->bh) + 8);
    out->ok = true;
    return true;
}

// Rounds a pixel edge to the nearest of 0..65535: edge 64 of side 256 gives 16384, and the far
// edge gives exactly 65535.
u16 rect_unit(i64 pixel, i64 side) { return (u16)((pixel * 65535 + side / 2) / side); }

}  // namespace

// The sides must be powers of two: the smallest then divides all the others, and the occupancy
// grid can count in units of it.
i64 particle_atlas_pack(std::span<const i64> cells, std::vector<i64>* xy) {
    xy->assign(cells.size() * 2, 0);
    if (cells.empty()) return 0;
    std::vector<size_t> order(cells.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cells[a] > cells[b]; });
    i64 largest = cells[order.front()], smallest = cells[order.back()];
    i64 area = 0;
    for (i64 c : cells) area += c * c;
    // The side starts at the largest cell and doubles until the total area fits. Cells of 128, 64
    // and 64 cover 24576 pixels, more than 128 x 128 holds, so 256 is the first side tried.
    i64 side = largest;
    while (side * side < area) side *= 2;
    for (;;) {
        i64 units = side / smallest;
        std::vector<u8> taken((size_t)(units * units), 0);
        bool all = true;
        for (size_t i : order) {
            i64 c = cells[i], n = c / smallest;
            bool placed = false;
            // Steps by the cell's own side, so a cell lands only on multiples of it. With side
            // 256, the 128 cell takes (0, 0) and the two 64 cells take (128, 0) and (192, 0).
            for (i64 y = 0; y + c <= side && !placed; y += c)
                for (i64 x = 0; x + c <= side && !placed; x += c) {
                    i64 ux = x / smallest, uy = y / smallest;
                    bool free = true;
                    for (i64 j = 0; j < n && free; j++)
                        for (i64 k = 0; k < n && free; k++)
                            if (taken[(size_t)((uy + j) * units + ux + k)]) free = false;
                    if (!free) continue;
                    for (i64 j = 0; j < n; j++)
                        for (i64 k = 0; k < n; k++) taken[(size_t)((uy + j) * units + ux + k)] = 1;
                    (*xy)[i * 2] = x;
                    (*xy)[i * 2 + 1] = y;
                    placed = true;
                }
            if (!placed) {
                all = false;
                break;
            }
        }
        if (all) return side;
        side *= 2;
    }
}

// Clears only the texture handles. The places, signature and synced flag stay, so a sync with the
// same paths and pipeline state still returns early.
void particle_atlas_release() {
    Particle_Atlas& a = particle_atlas;
    gpu_destroy_view(a.view);
    gpu_destroy_image(a.image);
    a.view = a.image = 0;
    batches.particle_atlas_view = 0;
}

void particle_atlas_sync() { particle_atlas_sync_in(""); }

void particle_atlas_sync_in(std::string_view game_dir) {
    Particle_Atlas& a = particle_atlas;
    const std::string* paths[PARTICLE_IMAGES] = {&config.firebomb_flame_sprite, &config.firebomb_smoke_sprite,
                                                 &config.stungas_wisp_sprite};
    // The NUL separators keep "ab", "c" distinct from "a", "bc".
    std::string sig = *paths[0] + '\0' + *paths[1] + '\0' + *paths[2];
    bool pipeline = gfx_objects.particle_pip != 0;
    if (a.synced && sig == a.signature && pipeline == a.had_pipeline) return;
    a.synced = true;
    a.signature = std::move(sig);
    // The last sync made a texture only if it had the pipeline and packed some pixels. This must
    // run before the flags and handles below are overwritten.
    if (a.had_pipeline && a.made) particle_atlas_release();
    for (Particle_Place& p : a.places) p = Particle_Place{};
    a.made = false;
    a.view = a.image = 0;
    a.side = 0;
    batches.particle_atlas_view = 0;
    a.had_pipeline = pipeline;

    Loaded img[PARTICLE_IMAGES];
    for (int i = 0; i < PARTICLE_IMAGES; i++) {
        for (int j = 0; j < i; j++)
            if (*paths[j] == *paths[i] && (img[j].ok || img[j].share >= 0)) {
                // Points at the image that owns the pixels, not at another sharer, so one copy of
                // its place is enough later. A path that failed to load is not shared but tried
                // again.
                img[i].share = img[j].share >= 0 ? img[j].share : j;
                break;
            }
        if (img[i].share < 0) load_image(game_dir, *paths[i], &img[i]);
    }
    std::vector<i64> cells;
    std::vector<int> owner;
    for (int i = 0; i < PARTICLE_IMAGES; i++)
        if (img[i].ok) {
            cells.push_back(img[i].cell);
            owner.push_back(i);
        }
    if (cells.empty()) {
        std::printf("particles: no particle image loaded -- the fire and gas draw only their ground glow\n");
        return;
    }
    std::vector<i64> xy;
    const i64 side = particle_atlas_pack(cells, &xy);
    std::vector<u8> level((size_t)(side * side * 4), 0);
    for (size_t k = 0; k < owner.size(); k++) {
        const Loaded& l = img[owner[k]];
        // Centres the opaque box in its cell: a 60 x 40 box in a 128 cell starts 34 right of and
        // 44 below the cell's corner.
        const i64 left = xy[k * 2] + (l.cell - l.bw) / 2, top = xy[k * 2 + 1] + (l.cell - l.bh) / 2;
        for (i64 y = 0; y < l.bh; y++)
            for (i64 x = 0; x < l.bw; x++) {
                const u8* s = &l.px[(size_t)(((l.by + y) * l.w + l.bx + x) * 4)];
                u8* d = &level[(size_t)(((top + y) * side + left + x) * 4)];
                const u32 alpha = s[3];
                // Premultiplies with rounding: 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
                // The mip averages below then weight each colour by its coverage, so transparent
                // pixels add no fringe.
                for (int c = 0; c < 3; c++) d[c] = (u8)(((u32)s[c] * alpha + 127) / 255);
                d[3] = (u8)alpha;
            }
        Particle_Place& p = a.places[owner[k]];
        p.rect[0] = rect_unit(left, side);
        p.rect[1] = rect_unit(top, side);
        p.rect[2] = rect_unit(left + l.bw, side);
        p.rect[3] = rect_unit(top + l.bh, side);
        p.aspect = (f32)l.bh / (f32)(l.bw < 2 ? 1 : l.bw);
        p.present = true;
    }
    // Runs after the owners' places are complete, since a sharer has no cell of its own.
    for (int i = 0; i < PARTICLE_IMAGES; i++)
        if (img[i].share >= 0) a.places[i] = a.places[img[i].share];
    a.made = true;
    a.side = side;
    if (!pipeline) return;

    std::vector<u8> levels[ATLAS_LEVELS];
    levels[0] = std::move(level);
    for (int l = 1; l < ATLAS_LEVELS; l++) {
        // The side is a power of two of at least 8, so all three halvings are exact and each texel
        // has a full 2 x 2 block to average.
        const i64 from = side >> (l - 1), to = side >> l;
        const std::vector<u8>& s = levels[l - 1];
        levels[l].assign((size_t)(to * to * 4), 0);
        for (i64 y = 0; y < to; y++)
            for (i64 x = 0; x < to; x++)
                for (int c = 0; c < 4; c++) {
                    auto at = [&](i64 sx, i64 sy) { return (u32)s[(size_t)((sy * from + sx) * 4 + c)]; };
                    const u32 sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                    at(2 * x + 1, 2 * y + 1);
                    // Adding 2 rounds to nearest: a sum of 7 gives 2, where plain division would
                    // give 1.
                    levels[l][(size_t)((y * to + x) * 4 + c)] = (u8)((sum + 2) / 4);
                }
    }
    Gpu_Image_Desc d;
    d.width = (i32)side;
    d.height = (i32)side;
    d.format = Gpu_Pixel_Format::RGBA8;
    d.mip_levels = ATLAS_LEVELS;
    for (int l = 0; l < ATLAS_LEVELS; l++) d.data[l] = {levels[l].data(), levels[l].size()};
    d.label = "particle_atlas";
    a.image = gpu_make_image(d);
    Gpu_View_Desc vd;
    vd.image = a.image;
    a.view = gpu_make_view(vd);
    batches.particle_atlas_view = a.view;
}
