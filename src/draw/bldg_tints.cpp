#include "draw/bldg_tints.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "config/config.h"
#include "install/install.h"
#include "planning/building_classes.h"
#include "world/buildings.h"

Bldg_View bldg_view = Bldg_View::None;
f32 tallest_height = 0;

namespace {

u32 class_colour(Bldg_Class c) {
    const Config& k = config;
    switch (c) {
        case Bldg_Class::Fuel: return rgba8_pack(k.col_class_fuel);
        case Bldg_Class::Armory: return rgba8_pack(k.col_class_armory);
        case Bldg_Class::Civic: return rgba8_pack(k.col_class_civic);
        case Bldg_Class::Rescue: return rgba8_pack(k.col_class_rescue);
        case Bldg_Class::Trade: return rgba8_pack(k.col_class_trade);
        default: return rgba8_pack(k.col_class_view_other);
    }
}

f32 height_m(i64 i) {
    const std::vector<Building_Info>& info = install_world.building_info;
    return i < (i64)info.size() ? (f32)info[(size_t)i].height_dm * 0.1f : 0.0f;
}

// A heat map of heights on a log scale, one colour per 0.1 m.
void height_tints(Buildings* b, size_t n) {
    f32 tallest = 0;
    for (size_t i = 0; i < n; ++i) tallest = std::max(tallest, height_m((i64)i));
    tallest_height = tallest;
    f32 floor_m = std::max(config.height_ramp_floor, 0.1f);
    std::vector<u32> table;
    if (tallest > 0) {
        i64 last = std::min<i64>((i64)(tallest * 10), 16383);
        for (i64 t = 0; t <= last; ++t) {
            f32 h = std::max((f32)t / 10.0f, 0.01f);
            f32 p = 1;
            if (tallest > floor_m) p = std::clamp(std::log(std::max(h, floor_m) / floor_m) / std::log(tallest / floor_m), 0.0f, 1.0f);
            int s = std::min((int)(4 * p), 3);
            f32 q = 4 * p - (f32)s;
            Rgba c;
            for (int k = 0; k < 3; ++k) c[k] = config.col_height_ramp[s][k] * (1 - q) + config.col_height_ramp[s + 1][k] * q;
            c[3] = 1;
            table.push_back(rgba8_pack(c));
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
        i64 t = std::min<i64>((i64)std::lround(h * 10), (i64)table.size() - 1);
        b->colors[i] = table[(size_t)t];
    }
}

}  // namespace

void bldg_tints_rebuild() {
    Buildings* b = &buildings;
    size_t n = b->colors.size();
    if (b->destroyed.size() < n) b->destroyed.resize(n, 0);
    u32 plain = rgba8_pack(config.col_building);
    for (size_t i = 0; i < n; ++i)
        if (!b->destroyed[i]) b->colors[i] = plain;
    b->colors_dirty = true;
    switch (bldg_view) {
        case Bldg_View::Classes:
            for (size_t i = 0; i < n; ++i)
                if (!b->destroyed[i]) b->colors[i] = class_colour(bldg_class_of((i64)i));
            break;
        case Bldg_View::Height: height_tints(b, n); break;
        case Bldg_View::Ownership: {
            u32 other = rgba8_pack(config.col_class_view_other);
            for (size_t i = 0; i < n; ++i)
                if (!b->destroyed[i]) b->colors[i] = other;
            break;
        }
        default:  // the demolition and seek-and-destroy marks come with their tools
            break;
    }
}
