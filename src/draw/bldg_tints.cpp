/*
 * Colours buildings in two steps and tests which labelled points the buildings hide.
 * bldg_tints_rebuild writes a base colour per building into buildings.colors; bldg_view_tint later
 * reads it and lays owner, garrison, roof unit, class and ammunition colours over it, so the
 * rebuild has to come first. Both read bldg_unit_marks, which must be collected beforehand.
 * point_in_view stands apart: it casts a ray from the camera through the point and keeps its
 * answers in view_cache.
 */
#include "draw/bldg_tints.h"
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>
#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "planning/building_classes.h"
#include "render/bldg3d.h"
#include "state/camera_view.h"
#include "sim/params.h"
#include "sim/world_step.h"
#include "world/buildings.h"

f32 tallest_height = 0;

const f32* bldg_class_key(Bldg_Class c) {
    const Config& k = config;
    switch (c) {
        case Bldg_Class::Fuel: return k.col_class_fuel;
        case Bldg_Class::Armory: return k.col_class_armory;
        case Bldg_Class::Civic: return k.col_class_civic;
        case Bldg_Class::Rescue: return k.col_class_rescue;
        case Bldg_Class::Trade: return k.col_class_trade;
        default: return k.col_class_view_other;
    }
}

u32 bldg_class_colour(Bldg_Class c) { return rgba8_pack(bldg_class_key(c)); }

u32 height_ramp_colour(f32 p) {
    // NaN passes through std::clamp unchanged, and casting it to int below would be undefined, so
    // it becomes 0 first.
    p = std::clamp(std::isnan(p) ? 0.0f : p, 0.0f, 1.0f);
    // The cap keeps p = 1 inside the five stops: 4 * 1 would give s = 4 and read a sixth, while s
    // = 3 with q = 1 is exactly the last. For p = 0.6, s is 2 and q is 0.4, so the mix is 60
    // percent stop 2 and 40 percent stop 3.
    const int s = std::min((int)(4 * p), 3);
    const f32 q = 4 * p - (f32)s;
    Rgba c;
    for (int k = 0; k < 3; ++k) c[k] = config.col_height_ramp[s][k] * (1 - q) + config.col_height_ramp[s + 1][k] * q;
    c[3] = 1;
    return rgba8_pack(c);
}

namespace {

f32 height_m(i64 i) {
    const std::vector<Building_Info>& info = install_world.building_info;
    return i < (i64)info.size() ? (f32)info[(size_t)i].height_dm * 0.1f : 0.0f;
}

// A heat map of heights on a log scale, one colour per 0.1 m.
void height_tints(Buildings* b, size_t n) {
    f32 tallest = 0;
    // Destroyed buildings are measured too, so the top of the scale does not depend on which ones
    // still stand.
    for (size_t i = 0; i < n; ++i) tallest = std::max(tallest, height_m((i64)i));
    tallest_height = tallest;
    f32 floor_m = std::max(config.height_ramp_floor, 0.1f);
    std::vector<u32> table;
    if (tallest > 0) {
        // Entry t stands for t tenths of a metre. The cap bounds the table at 16384 entries, up to
        // 1638.3 m; taller buildings share the last entry.
        i64 last = std::min<i64>((i64)(tallest * 10), 16383);
        for (i64 t = 0; t <= last; ++t) {
            f32 h = std::max((f32)t / 10.0f, 0.01f);
            // If the tallest is no higher than the floor, the divisor below would be zero or
            // negative, so p stays 1 and known heights take the top colour.
            f32 p = 1;
            // With a floor of 5 m and a tallest of 80 m, a 20 m building gets log 4 / log 16 =
            // 0.5, the middle stop; heights up to 5 m get 0.
            if (tallest > floor_m) p = std::clamp(std::log(std::max(h, floor_m) / floor_m) / std::log(tallest / floor_m), 0.0f, 1.0f);
            table.push_back(height_ramp_colour(p));
        }
    }
    u32 unknown = rgba8_pack(config.col_height_unknown);
    for (size_t i = 0; i < n; ++i) {
        if (b->destroyed[i]) continue;
        f32 h = height_m((i64)i);
        if (h <= 0 || table.empty()) {
            b->colors[i] = unknown;
            continue;
        }
        // Rounding absorbs the small error of the 0.1f factor, so a height still finds its own
        // entry.
        i64 t = std::min<i64>((i64)std::lround(h * 10), (i64)table.size() - 1);
        b->colors[i] = table[(size_t)t];
    }
}

// The buildings the Controlled Demolition can fell: tall enough and slender
// along one of eight directions.
void demolition_tints(Buildings* b, size_t n) {
    const std::vector<Building_Info>& info = install_world.building_info;
    std::vector<u16> heights(info.size());
    for (size_t i = 0; i < info.size(); ++i) heights[i] = info[i].height_dm;
    const World_Params p = world_params_from(params_from_config());
    const u32 target = rgba8_pack(config.col_demolition_target);
    for (size_t i = 0; i < n; ++i)
        if (!b->destroyed[i] && bldg_footprint_extents(b, (i64)i, heights, p)) b->colors[i] = target;
}

// A list may be shorter than the building list, or empty as owners is outside the Ownership view;
// a missing entry reads as 0, no mark.
u8 mark_at(const std::vector<u8>& v, i64 i) { return i >= 0 && i < (i64)v.size() ? v[(size_t)i] : 0; }

}  // namespace

void bldg_tints_rebuild() {
    Buildings* b = &buildings;
    b->tints_stale = false;
    size_t n = b->colors.size();
    // The loops below index destroyed without a check, so it must reach n; added entries count as
    // standing.
    if (b->destroyed.size() < n) b->destroyed.resize(n, 0);
    u32 plain = rgba8_pack(config.col_building);
    // Plain goes on first because the Demolition and Seek_Destroy cases write only their targets.
    for (size_t i = 0; i < n; ++i)
        if (!b->destroyed[i]) b->colors[i] = plain;
    b->colors_dirty = true;
    switch (bldg_view) {
        case Bldg_View::Classes:
            for (size_t i = 0; i < n; ++i)
                if (!b->destroyed[i]) b->colors[i] = bldg_class_colour(bldg_class_of((i64)i));
            break;
        case Bldg_View::Height: height_tints(b, n); break;
        case Bldg_View::Demolition: demolition_tints(b, n); break;
        case Bldg_View::Seek_Destroy: {
            u32 target = rgba8_pack(config.col_seek_destroy_target);
            for (i64 i : bldg_unit_marks.garrisoned)
                if (i >= 0 && i < (i64)n && !b->destroyed[(size_t)i]) b->colors[(size_t)i] = target;
            break;
        }
        case Bldg_View::Ownership: {
            u32 other = rgba8_pack(config.col_class_view_other);
            for (size_t i = 0; i < n; ++i)
                if (!b->destroyed[i]) b->colors[i] = other;
            break;
        }
        case Bldg_View::None: break;
    }
}

u32 bldg_view_tint(i64 i, const Bldg_Tint_Palette& P) {
    const std::vector<u32>& colors = buildings.colors;
    if (i < 0 || i >= (i64)colors.size()) return 0;
    u32 r = colors[(size_t)i];
    if (r == 0) return 0;
    const Bldg_Class klass = bldg_class_of(i);
    // Decides whether what holds the building may replace its base colour: in Classes only where
    // there is no class, in Seek_Destroy and Ownership never, in the other views always.
    bool unit_rule = false;
    switch (bldg_view) {
        case Bldg_View::Classes: unit_rule = klass == Bldg_Class::None; break;
        case Bldg_View::Seek_Destroy: break;
        case Bldg_View::Ownership: {
            u8 o = mark_at(P.owners, i);
            if (o == 1) r = P.owner_color[0];
            else if (o == 2) r = P.owner_color[1];
            break;
        }
        default: unit_rule = true; break;
    }
    if (unit_rule) {
        const Bldg_Unit_Marks& m = bldg_unit_marks;
        const u8 level = mark_at(m.garrison_level, i), tower = mark_at(m.tower, i);
        const bool plain_view = bldg_view == Bldg_View::None || bldg_view == Bldg_View::Height;
        // A pick byte its class does not offer (left from classes matched
        // afresh) is no ability and shows nothing.
        const bool picked = bldg_ability_of(i) != Bldg_Ability::None;
        // A garrison outranks a roof unit, which outranks a class pick. The first two roof slots
        // are garrison levels, so tower code 1 reads roof[2] and code 8 reads roof[9].
        if (level >= 2) r = P.roof[1];
        else if (level == 1) r = P.roof[0];
        else if (tower >= 1 && tower <= 8) r = P.roof[tower + 1];
        else if (plain_view && picked &&
                 (klass == Bldg_Class::Armory || klass == Bldg_Class::Civic || klass == Bldg_Class::Trade))
            r = P.klass[(size_t)klass];
    }
    if (r == 0) return 0;
    if (game_status.game_state != Game_State::Planning && mark_at(bldg_unit_marks.out_of_ammo, i)) {
        // The clamp keeps each scaled channel within its byte, so none spills into the next; alpha
        // is kept. At 0.5 a channel of 200 becomes 100.
        const f32 dim = std::clamp(config.out_of_ammo_dim, 0.0f, 1.0f);
        u32 out = r & 0xFF000000u;
        for (int ch = 0; ch < 3; ++ch) out |= (u32)std::lround((f32)((r >> (8 * ch)) & 0xFF) * dim) << (8 * ch);
        r = out;
    }
    return r;
}

namespace {

// What the point_in_view cache was filled for.
struct View_Cache {
    V3 eye{};
    f32 turn = 0, tilt = 0, zoom = 0, tan_half = 0, width = 0, height = 0;
    V2 centre{};
    size_t buildings = 0;
    u64 changes = 0;  // buildings.changes: one levelled hides nothing
    u64 b3d = 0;      // b3d_gen: heights change under a still camera
    // Without this, a first camera equal to the zero defaults would pass for a match.
    bool filled = false;
    std::unordered_map<i64, u8> answers;
};
View_Cache view_cache;

f32 len3(V3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

bool point_in_view(i64 key, V3 p) {
    const Camera_View v = camera_view_build();
    if (!v.deep) return true;
    View_Cache& c = view_cache;
    const V2 centre = {v.centre.x, v.centre.y};
    const bool same = c.filled && c.eye.x == v.eye.x && c.eye.y == v.eye.y && c.eye.z == v.eye.z &&
                      c.turn == v.turn && c.tilt == v.tilt && c.zoom == v.zoom && c.tan_half == v.tan_half &&
                      c.width == v.width && c.height == v.height && c.centre.x == centre.x &&
                      c.centre.y == centre.y && c.buildings == buildings.rects.size() &&
                      c.changes == buildings.changes && c.b3d == b3d_gen;
    if (!same) {
        c.answers.clear();
        c.eye = v.eye;
        c.turn = v.turn;
        c.tilt = v.tilt;
        c.zoom = v.zoom;
        c.tan_half = v.tan_half;
        c.width = v.width;
        c.height = v.height;
        c.centre = centre;
        c.buildings = buildings.rects.size();
        c.changes = buildings.changes;
        c.b3d = b3d_gen;
        c.filled = true;
    }
    // The lookup goes by key alone and p is not compared, so a point that moves under the same key
    // keeps its old answer until the cache is cleared.
    auto it = c.answers.find(key);
    if (it != c.answers.end()) return it->second != 0;
    bool visible = true;
    bool cast = true;
    // A point behind the camera or almost in its plane has no usable screen position, so no ray is
    // cast and it counts as visible. At a camera distance of 200 the depth limit is 5.
    if (v.perspective) {
        const V3 d = {p.x - v.eye.x, p.y - v.eye.y, p.z - v.eye.z};
        const f32 depth = d.x * v.forward.x + d.y * v.forward.y + d.z * v.forward.z;
        if (depth <= std::max(0.25f, 0.025f * v.distance)) cast = false;
    }
    if (cast) {
        const V2 ui = world_to_screen({p.x, p.y}, p.z);
        const Camera_Ray ray = camera_ray(v, ui * camera_window.ui_scale);
        i64 hit_b = -1, face = -1;
        V3 hit{};
        ray_building_hit(ray.origin, ray.direction, nullptr, &hit_b, &hit, &face);
        if (hit_b >= 0) {
            const V3 to_p = {p.x - ray.origin.x, p.y - ray.origin.y, p.z - ray.origin.z};
            const V3 to_hit = {hit.x - ray.origin.x, hit.y - ray.origin.y, hit.z - ray.origin.z};
            // The slack of 1 keeps a point from being hidden by the surface it sits on: for a
            // point 100 m away, a hit at 99.5 leaves it visible and a hit at 90 hides it.
            visible = len3(to_p) - 1 <= len3(to_hit);
        }
    }
    c.answers[key] = visible ? 1 : 0;
    return visible;
}
