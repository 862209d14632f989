// Params: the simulation's tuning record (310 fields), built from Config by
// params_from_config whenever a caller needs it and passed by pointer into every
// half-step; the simulation thread gets its own copy. The tick reads its
// tunables only from here. The field list lives once in params_fields.inc.
// Entry points: params_from_config, params_build (the same with its outside
// inputs given), and the small conversions it is made of.
#pragma once
#include <array>
#include "core/base.h"
#include "core/perks.h"
#include "config/config.h"

// Per-level value for stack levels 2, 3 and 4.
typedef std::array<f32, 3> Level_Table;

struct Params {
#define P(type, name) type name;
#define D(type, name) type name;
#include "sim/params_fields.inc"
#undef P
#undef D
};

// What params_from_config reads besides Config; the owners of these facts keep
// them, this is only the hand-over.
struct Params_Inputs {
    bool hardcore = false;         // the battle belongs to a hardcore run
    bool ultra = false;            // ... to an ultra-hardcore run
    bool campaign = false;         // a campaign is being played
    i64 stage_index = 0;           // from 0
    i64 stage_count = 1;
    f32 land_km2 = 0;              // the stage's play land
    Perk_Slot perks[3] = {};
};

// Colour 0..1 floats to R | G << 8 | B << 16 | 1 << 24 (alpha ignored).
u32 params_pack_color(f32 r, f32 g, f32 b);
// Stage-sized reach between a small and a large reach by the stage's land.
f32 params_stage_reach(f32 small, f32 large, f32 small_km2, f32 large_km2, f32 land_km2);
// Mosh chance of a stage (n, N: 1-based stage and stage count; b: buffer stages).
f32 params_mosh_chance(i64 n, i64 count, i64 buffer, f32 percent_last_stage);
// Level tables of a gun (stack levels 2-4) from its cooldown, reload and level_up set.
void params_level_tables(f32 fire_cooldown, f32 reload_seconds, Level_Set level_up, f32 fire[3], f32 reload[3]);

// A mortar-family gun: the keys its block gave, the plain mortar's otherwise.
Mortar_Gun params_mortar_gun(const Mortar_Gun_Cfg& cfg, const Config& c);
// The railgun's gun: each stat its key set does not hold is the nest's (an
// empty set gives the plain nest's gun); pierce at least 0.
Nest_Gun params_railgun_gun(const Nest_Gun_Cfg& cfg, const Config& c);

// Builds the record from a configuration and the given outside inputs.
Params params_build(const Config& c, const Params_Inputs& in);
// Builds the record from Config and the current run, stage, land and perks.
Params params_from_config();
// The outside inputs as the game holds them now.
Params_Inputs params_inputs_current();
// Hook: the campaign stage being played, the stage's land and the perk slots
// in force, asked as the inputs are gathered. Owner: the planning side
// (planning/sim_lookups.h sim_lookups_install). Unset: no campaign, no
// measured land, no perk held.
extern void (*params_inputs_fill)(Params_Inputs* in);
