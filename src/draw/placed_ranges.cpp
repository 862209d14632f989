#include "draw/placed_ranges.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "core/game_status.h"
#include "devtools/dev_state.h"
#include "draw/overlay.h"
#include "input/tool_state.h"
#include "install/install.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "planning/roofpost.h"
#include "planning/special_reach.h"
#include "shell/camera_motion.h"
#include "shell/camera_view.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "world/buildings.h"

void bldg_outline_add(i64 b, u32 colour) {
    const Bldg_Table& t = install_world.table;
    if (b < 0 || b >= (i64)t.fp_start.size() || b >= (i64)t.fp_count.size()) return;
    const i64 start = t.fp_start[(size_t)b], n = t.fp_count[(size_t)b];
    if (n < 2 || start < 0 || start + n > (i64)t.fp_verts.size()) return;
    const Camera_View v = camera_view_build();
    f32 h = 0;
    if (v.deep) {
        const std::vector<Building_Info>& info = install_world.building_info;
        const u16 dm = b < (i64)info.size() ? info[(size_t)b].height_dm : 0;
        h = dm > 0 ? (f32)dm * 0.1f : config.view3d_unknown_height;
        h = std::min(std::max(h, 0.5f), 1000.0f);
        lines_to_alt = true;
    }
    // Where the point h metres above a ground point shows on the ground.
    auto lift = [&](V2 p) {
        if (!v.deep) return p;
        if (v.perspective) {
            const V2 E = {v.eye.x, v.eye.y};
            const f32 H = v.eye.z;
            return E + (p - E) * (H / (H - std::min(H - 1, h)));
        }
        return p + v.ground_up * (std::tan(v.tilt) * h);
    };
    V2 first = lift(t.fp_verts[(size_t)start]), prev = first;
    for (i64 i = 1; i < n; ++i) {
        const V2 p = lift(t.fp_verts[(size_t)(start + i)]);
        add_line(prev, p, colour);
        prev = p;
    }
    add_line(prev, first, colour);
    lines_to_alt = false;
}

namespace {

u32 packed_rgba(f32 r, f32 g, f32 b, f32 a) {
    const f32 c[4] = {r, g, b, a};
    return pack_color(c);
}

bool standing(i64 b) {
    return bldg_index_ok(b) && !(b < (i64)buildings.destroyed.size() && buildings.destroyed[(size_t)b]);
}

V2 stand_of(i64 b) {
    const Bldg_Table& t = install_world.table;
    return b >= 0 && b < (i64)t.stand.size() ? t.stand[(size_t)b] : V2{0, 0};
}

// The tower tools: the unit kind they preview, its payload and colour.
struct Tower_Tool {
    Kind kind;
    Payload payload;
    const f32* colour;
};
bool tower_tool(Tool t, Tower_Tool* out) {
    const Config& k = config;
    switch (t) {
        case Tool::Sniper: *out = {Kind::Sniper, Payload::Blast, k.col_sniper}; return true;
        case Tool::Mortar: *out = {Kind::Mortar, Payload::Blast, k.col_mortar}; return true;
        case Tool::GasMortar: *out = {Kind::Mortar, Payload::Gas, k.col_gas_mortar}; return true;
        case Tool::FireMortar: *out = {Kind::Mortar, Payload::Fire, k.col_fire_mortar}; return true;
        case Tool::Howitzer: *out = {Kind::Mortar, Payload::Howitzer, k.col_howitzer}; return true;
        case Tool::MLRS: *out = {Kind::Mortar, Payload::MLRS, k.col_mlrs}; return true;
        case Tool::Nest: *out = {Kind::Nest, Payload::Blast, k.col_nest}; return true;
        case Tool::Railgun: *out = {Kind::Nest, Payload::Railgun, k.col_railgun}; return true;
        default: return false;
    }
}

}  // namespace

void placed_ranges_overlay() {
    const Config& k = config;
    const u32 G = pack_color(k.col_garrison);
    // The garrison tool over a building: its outline and the reach it would get.
    const i64 b = garrison_state.garrison_hover_bldg;
    if (b >= 0 && standing(b)) {
        bldg_outline_add(b, G);
        if (bldg_takes_unit(b)) {
            const Bldg_Table& t = install_world.table;
            const f32 area = b < (i64)t.area.size() ? t.area[(size_t)b] : 0.0f;
            f32 reach = std::sqrt(std::max(area, 0.0f)) * k.garrison_range_per_meter + k.garrison_range_base;
            if (k.garrison_range_max > 0) reach = std::min(reach, k.garrison_range_max);
            reach = std::max(reach, 0.0f);
            const V2 O = stand_of(b);
            const f32 radius = std::max(bldg_reach_from(b, O) + k.garrison_range_base, reach) * radio_range_factor_at(O);
            add_tool_circle(O, radius, G, 48, true);
        }
    }
}

void tower_marks_overlay() {
    if (!game_planning()) return;
    const i64 b = garrison_state.tower_hover_bldg;
    Tower_Tool tt;
    if (b < 0 || !tower_tool(tool_armed(), &tt)) return;
    const bool allowed = tool_state.tower_drag || bldg_takes_unit(b);
    bldg_outline_add(b, allowed ? pack_color(tt.colour) : packed_rgba(0.9f, 0.3f, 0.25f, 1.0f));
    if (!allowed) return;
    const u32 ring = (pack_color(tt.colour) & 0xFFFFFFu) | (0x66u << 24);
    const V2 O = stand_of(b);
    const f32 rb = bldg_reach_from(b, O), f = radio_range_factor_at(O);
    if (tt.kind == Kind::Mortar) {
        const f32 reach = unit_reach_on_bldg(Kind::Mortar, b, tt.payload);
        add_tool_circle(O, std::max(1.0f, reach * f + rb), ring, 40, true);
        const f32 m = mortar_stats(tt.payload).min_range;
        if (m > 0) add_tool_circle(O, rb + m, ring, 32, false);
    } else if (tt.kind == Kind::Nest) {
        const Config& k = config;
        const bool own = tt.payload == Payload::Railgun && k.railgun_gun.has(Nest_Gun_Key::Range);
        const f32 range = own ? k.railgun_gun.gun.range : k.nest_range;
        add_tool_circle(O, std::max(1.0f, f * range + rb), ring, 24, true);
    }
}
