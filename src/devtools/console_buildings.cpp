/*
 * Handlers the developer console calls with the world point under the cursor and an optional typed
 * number, changing buildings, hazards and safe zones in place. Rows that edit, light or demolish a
 * building find it through admin_building_under, which flashes its own refusal; the shell and
 * collapse rows ask bldg_at_point and word their refusals themselves. Once a building has come
 * down, buildings_fell has to run, or the units on it and the marks in battle_extras would not
 * follow. Each row ends by flashing its result or the reason it did nothing.
 */
#include "devtools/console_buildings.h"

#include <algorithm>

#include "abilities/fuel_blast.h"
#include "abilities/tick_extras.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/console_reply.h"
#include "draw/bldg_tints.h"
#include "hud/statpanel_bldg.h"
#include "install/install.h"
#include "lang/lang.h"
#include "map/osm.h"
#include "map/roof_names.h"
#include "planning/bldg_table.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "state/bldg_at_point.h"
#include "state/flash.h"
#include "world/buildings.h"
#include "world/hazards.h"
#include "world/rubble.h"
#include "zones/ammo.h"
#include "zones/safezone.h"

namespace {

f32 number_or(const Admin_Args& a, f32 fallback) { return a.has_number ? (f32)a.number : fallback; }

// A destroyed list shorter than rects counts as not destroyed, so a building without an entry
// there stands. A negative or too large index does not stand, which lets callers pass a failed
// lookup straight in.
bool standing(i64 b) {
    return b >= 0 && (size_t)b < buildings.rects.size() &&
           !((size_t)b < buildings.destroyed.size() && buildings.destroyed[(size_t)b]);
}

// After buildings fell: the frame rebuilds what hangs on the grid, the roof
// guns on them fall too.
void buildings_fell() {
    battle_extras.buildings_changed = true;
    // Runs after the cells were cleared, since it judges the units against the grid as it is now.
    // The colours are marked only when at least one unit fell; the recount is asked for either
    // way.
    if (units_fall_with_buildings(&buildings, config.corpse_fade_seconds) > 0) battle_extras.unit_colors_dirty = true;
    battle_extras.units_recount_due = true;
}

// Null means the refusal has already been flashed, so callers just return. The pointer goes into
// install_world.building_info, and writing through it edits the live record.
Building_Info* building_data_at(V2 p) {
    const i64 i = admin_building_under(p, "no building data under the cursor");
    return i < 0 ? nullptr : &install_world.building_info[(size_t)i];
}

bool battle_only() {
    if (game_status.game_state == Game_State::Playing) return true;
    flash_raise("battle only: start the outbreak first", false);
    return false;
}

void lay_hazard(const Admin_Args& a, Haz_Kind kind, f32 radius, f32 seconds, const char* reply) {
    hazard_add(&units.hazards, kind, a.world, radius, seconds, install_world.world_size, -1, Kill_Source::Fire);
    admin_flashf(reply, (double)radius);
}

}  // namespace

bool admin_building_standing(i64 b) { return standing(b); }

void admin_level_building(i64 b, V2 at) {
    bomb_clear_cells(&buildings, b, at, false, Fall_Cause{Kill_Source(0), false, false}, false);
    buildings_fell();
}

i64 admin_building_under(V2 p, const char* refusal) {
    const Buildings& b = buildings;
    // Compared before the cast: a cursor far off the grid never reaches a cell.
    const f32 fx = p.x * b.inv_cell, fy = p.y * b.inv_cell;
    const bool in_grid = fx >= 0 && fy >= 0 && fx < (f32)b.cols && fy < (f32)b.rows;
    const i64 x = in_grid ? (i64)fx : 0, y = in_grid ? (i64)fy : 0;
    const bool on_building = in_grid && x < b.cols && y < b.rows && (size_t)(y * b.cols + x) < b.cells.size() &&
                             b.cells[(size_t)(y * b.cols + x)] == Cell_Building;
    // The nearest-building search is asked only once the cell itself is a building cell, so open
    // ground beside a house is refused instead of picking that house.
    const i64 i = on_building ? bldg_near_point(p) : -1;
    if (i < 0 || (size_t)i >= install_world.building_info.size()) {
        flash_raise(refusal, false);
        return -1;
    }
    return i;
}

// The clamp works on the f64 before it is narrowed: 250k gives 100000 and -5 gives 0. The fallback
// is returned unclamped.
f32 admin_radius_or(const Admin_Args& a, f32 fallback) {
    return a.has_number ? (f32)std::clamp(a.number, 0.0, 100000.0) : fallback;
}

void admin_row_shell_hit_here(const Admin_Args& a) {
    const f32 damage = number_or(a, config.mortar_damage);
    // Looked up before the blast, so if this very shell levels the building, the report below
    // still knows which one it was.
    const i64 b = bldg_at_point(a.world);
    const Fall_Cause none{Kill_Source(0), false, false};
    if (buildings_blast(&buildings, a.world, config.mortar_blast_radius, damage, config.building_hp, none, {}) > 0)
        buildings_fell();
    if (b < 0 || (size_t)b >= buildings.rects.size()) {
        flash_raise("shell hit: no building under the cursor", false);
        return;
    }
    if (!standing(b)) {
        flash_raise("shell hit: the building under the cursor is levelled", false);
        return;
    }
    const size_t i = (size_t)b;
    // A building without a positive max_hp of its own is measured against config.building_hp. With
    // 500 full and 620 dealt, the readout is held at 0 / 500.
    const f32 full = i < buildings.max_hp.size() && buildings.max_hp[i] > 0 ? buildings.max_hp[i] : config.building_hp;
    const f32 dealt = i < buildings.bldg_dmg.size() ? buildings.bldg_dmg[i] : 0;
    admin_flashf("shell hit: building %.0f / %.0f health", (double)std::max(full - dealt, 0.0f), (double)full);
}

void admin_row_collapse_building_here(const Admin_Args& a) {
    const i64 b = bldg_at_point(a.world);
    if (!standing(b)) {
        flash_raise("collapse: no standing building under the cursor", false);
        return;
    }
    bomb_clear_cells(&buildings, b, a.world, false, Fall_Cause{Kill_Source(0), false, false}, false);
    buildings_fell();
    admin_flashf("collapsed: its ground is rubble (%.0f%% speed)", (double)config.building_rubble_speed_percent);
}

void admin_row_fire_bomb_here(const Admin_Args& a) {
    lay_hazard(a, Haz_Kind::Fire, admin_radius_or(a, std::max(config.firebomb_radius, 1.0f)), config.firebomb_burn_seconds,
               "fire laid, radius %.0f");
}

void admin_row_stun_gas_here(const Admin_Args& a) {
    lay_hazard(a, Haz_Kind::Gas, admin_radius_or(a, std::max(config.stungas_radius, 1.0f)), config.stungas_duration,
               "gas laid, radius %.0f");
}

void admin_row_clear_hazards(const Admin_Args&) {
    hazards_clear(&units.hazards);
    flash_raise("hazards cleared", false);
}

void admin_row_shut_empty_zones(const Admin_Args&) {
    if (game_status.game_state != Game_State::Playing || !zone_state.breach_tracking) {
        flash_raise("start the outbreak first", false);
        return;
    }
    zone_state.stray_on = true;
    // At tick 600 this sets 630. The shutting for now is done by the direct call on the next line.
    zone_state.stray_next_tick = units.tick + 30;
    const i64 n = stray_shut_empty();
    admin_flashf("shut %lld wall cell(s) of empty zones (%lld zombie(s) remain)", (long long)n,
                 (long long)(units.n_zombie + units.n_converting));
}

void admin_row_cycle_building_roof(const Admin_Args& a) {
    Building_Info* info = building_data_at(a.world);
    if (!info) return;
    // The last shape, or any value past it, wraps to 0. The tints are rebuilt after the change so
    // that they are made from the new shape.
    info->roof = info->roof >= ROOF_COUNT - 1 ? 0 : (u8)(info->roof + 1);
    bldg_tints_rebuild();
    admin_flashf("roof: %s", roof_name(info->roof));
}

void admin_row_cycle_building_use(const Admin_Args& a) {
    Building_Info* info = building_data_at(a.world);
    if (!info) return;
    info->kind = info->kind >= (u8)Building_Kind::Outbuilding ? 0 : (u8)(info->kind + 1);
    admin_flashf("use: %s", std::string(lang_get(building_kind_key(info->kind))).c_str());
}

void admin_row_ignite_building(const Admin_Args& a) {
    const i64 b = admin_building_under(a.world, "no building under the cursor");
    // The order keeps it to one message: with no building found, battle_only is not reached and
    // cannot flash a second refusal over the first.
    if (b < 0 || !battle_only()) return;
    if ((size_t)b < fuel_state.gone_up.size() && fuel_state.gone_up[(size_t)b]) {
        flash_raise("that building has already gone up", false);
        return;
    }
    fuel_light(b);
    const std::vector<f32>& area = install_world.table.area;
    const f32 r = fuel_blast_radius((size_t)b < area.size() ? area[(size_t)b] : 0);
    admin_flashf("lit: a %.0f m blast in %.1f s", (double)r, (double)config.fuel_blast_fuse_seconds);
}

void admin_row_demolish_building(const Admin_Args& a) {
    const i64 b = admin_building_under(a.world, "no building under the cursor");
    if (b < 0 || !battle_only()) return;
    if (!standing(b)) {
        flash_raise("that building is already down", false);
        return;
    }
    admin_level_building(b, a.world);
    // height_dm is in tenths of a metre, so 124 reads as 12.4 m. The index is in range because
    // admin_building_under checked it against building_info; a zero height falls back to the
    // configured one.
    const f32 tall = (f32)install_world.building_info[(size_t)b].height_dm * 0.1f;
    const f32 h = std::clamp(tall > 0 ? tall : config.view3d_unknown_height, 0.5f, 1000.0f);
    admin_flashf("building %lld levelled: %.0f m tall", (long long)b, (double)h);
}
