// Simulation parameters from the configuration.
#include "sim/params.h"
#include <cmath>
#include <cstring>
#include "game_status.h"
#include "sim/walls.h"

u32 params_pack_color(f32 r, f32 g, f32 b) {
    auto byte = [](f32 c) -> u32 {
        if (c > 1.0f) return 255;
        f32 v = (c > 0 ? c : 0.0f) * 255.0f + 0.5f;
        return (u32)v;
    };
    return byte(r) | byte(g) << 8 | byte(b) << 16 | 1u << 24;
}

f32 params_stage_reach(f32 small, f32 large, f32 small_km2, f32 large_km2, f32 land_km2) {
    if (large <= 0 || land_km2 <= 0) return small;
    f32 s = std::sqrt(small_km2 > 0 ? small_km2 : 0.0f);
    f32 l = std::sqrt(large_km2 > 0 ? large_km2 : 0.0f);
    f32 a = std::sqrt(land_km2);
    if (s >= l || s >= a) return small;
    if (a >= l) return large;
    f32 t = (a - s) / (l - s);
    return std::round(small + (large - small) * t);  // halves away from zero
}

f32 params_mosh_chance(i64 n, i64 count, i64 buffer, f32 percent_last_stage) {
    i64 b = buffer > 0 ? buffer : 0;
    if (!(n > b && count - b > 0)) return 0;
    i64 m = n < count ? n : count;
    f32 v = (f32)(m - b) * percent_last_stage / (f32)(count - b) / 100.0f;
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    return v;
}

void params_level_tables(f32 fire_cooldown, f32 reload_seconds, u8 level_up, Level_Table* fire, Level_Table* reload) {
    for (int k = 0; k < 3; k++) {
        f32 m = LEVEL_MULT[k + 1];  // stack levels 2, 3, 4: / 3, / 6, / 12
        (*fire)[k] = (level_up & level_bit(Level_Fire_Rate)) ? fire_cooldown / m : fire_cooldown;
        (*reload)[k] = (level_up & level_bit(Level_Reload)) ? reload_seconds / m : reload_seconds;
    }
}

Params_Inputs params_inputs_current() {
    Params_Inputs in;
    in.hardcore = game_status.run_mode == Run_Mode::Hardcore;
    in.ultra = game_status.run_mode == Run_Mode::Ultra;
    return in;
}

Params params_build(const Params_Inputs& in) {
    Params p;
    std::memset(&p, 0, sizeof p);  // the record is hashed whole: padding stays zero
    (void)in;
    return p;
}

Params params_from_config() {
    return params_build(params_inputs_current());
}
