/*
 * Appends the outlines of unit reach, blast radii, last zombies and outbreak sites as coloured
 * lines and circles. The overlay builders test first whether they apply (planning or battle,
 * hidden UI, units of the kind present), then hand for_ringed_units a callback that gets a row of
 * the units arrays. Gun and sniper ranges take the radio factor at the unit's own position, so a
 * ring can change when the unit's surroundings do. Pixel sizes become metres by dividing by the
 * zoom. lines_to_alt is shared state, so whoever sets it must clear it again.
 */
#include "draw/unit_rings.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "draw/overlay.h"
#include "draw/tool_previews.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "install/install.h"
#include "state/menu_status.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "planning/special_reach.h"
#include "sim/placed_units.h"
#include "state/hover_state.h"

namespace {

constexpr u32 LAST_ZOMBIE_GREEN = 0xFF66FF40u;

// Pixel sizes are divided by this, and the floor keeps a zero zoom from giving infinite radii.
f32 zoom_now() { return std::max(camera.zoom, 0.0001f); }

bool ui_hidden() { return dev_state.cinematic || camera_intro.running; }

V2 unit_at(f32 a) { return {std::cos(a), std::sin(a)}; }


}  // namespace

void aim_sector_outline(V2 c, V2 dir, f32 half, f32 inner, f32 outer, u32 colour) {
    if (std::sqrt(v2_len2(dir)) < 0.0001f || !(outer > 0)) return;
    const f32 beta = std::atan2(dir.y, dir.x);
    inner = std::min(outer, std::max(inner, 0.0f));
    const f32 start = beta - half;
    V2 po = c + unit_at(start) * outer, pi = c + unit_at(start) * inner;
    add_line(pi, po, colour);
    for (int i = 1; i <= 20; ++i) {
        const f32 th = ((f32)i / 20) * 2 * half + start;
        const V2 no = c + unit_at(th) * outer, ni = c + unit_at(th) * inner;
        add_line(po, no, colour);
        // With inner at 0 these points all fall on the centre, and the inner arc would be twenty
        // lines of no length.
        if (inner > 0) add_line(pi, ni, colour);
        po = no;
        pi = ni;
    }
    add_line(po, pi, colour);
}

// Napalm and Chemical settle the ring whatever c4 says; the flag only decides between the plain C4
// and plain mine entries.
Charge_Ring charge_ring(Charge charge, bool c4) {
    const Config& k = config;
    switch (charge) {
        case Charge::Napalm: return {k.napalm_radius, pack_color(k.col_napalm)};
        case Charge::Chemical: return {k.chem_mine_gas_radius, pack_color(k.col_chem_mine)};
        default:
            return c4 ? Charge_Ring{std::max(k.c4_blast_radius, 0.0f), pack_color(k.col_c4)}
                      : Charge_Ring{std::max(k.mine_blast_radius, 0.0f), pack_color(k.col_mine)};
    }
}

void last_zombies_rings() {
    const Config& k = config;
    if (game_planning() || k.last_zombies_below < 1) return;
    // The limit itself is excluded: with a setting of 10, nine zombies left are ringed and ten are
    // not.
    if (!(units.n_zombie > 0 && units.n_zombie < k.last_zombies_below)) return;
    const f32 r = std::max(k.last_zombies_ring_px, 2.0f) / zoom_now();
    // A global switch read when lines are added, so it is cleared right after the loop; left on,
    // it would also redirect the lines of later builders.
    lines_to_alt = true;
    for (i64 i = 0; i < units.count; ++i)
        if (units.kinds[(size_t)i] == Kind::Zombie) add_circle(units.positions[(size_t)i], r, LAST_ZOMBIE_GREEN, 24);
    lines_to_alt = false;
}

void spawn_crosshairs() {
    const Config& k = config;
    if (!game_planning() || k.edge_spawn) return;
    // Every part scales with S. A 50 px crosshair at zoom 2 gives S = 25 m: arms from 4.5 m to
    // 12.5 m out from the site, with a circle of 8 m.
    const f32 S = std::max(k.crosshair_size, 8.0f) / zoom_now();
    for (const Spawn_Entry& s : install_world.spawns) {
        const f32 x = s.pos.x, y = s.pos.y;
        add_line({x - 0.5f * S, y}, {x - 0.18f * S, y}, LAST_ZOMBIE_GREEN);
        add_line({x + 0.18f * S, y}, {x + 0.5f * S, y}, LAST_ZOMBIE_GREEN);
        add_line({x, y - 0.5f * S}, {x, y - 0.18f * S}, LAST_ZOMBIE_GREEN);
        add_line({x, y + 0.18f * S}, {x, y + 0.5f * S}, LAST_ZOMBIE_GREEN);
        add_circle(s.pos, 0.32f * S, LAST_ZOMBIE_GREEN, 24);
        f32 R = s.radius;
        if (!(R > 0)) {
            // Without a radius of its own or a configured one, the site's radius grows with the
            // fourth root of the stage's land area: 16 km2 gives twice the 1 km2 radius. The
            // area's floor of 0.01 keeps an empty stage from giving zero here.
            R = k.spawn_radius > 0 ? k.spawn_radius
                                   : std::round(std::pow(std::max(install_world.stage_land_km2, 0.01f), 0.25f) *
                                                std::max(k.spawn_radius_at_1km2, 0.0f));
        }
        if (R > 0) add_circle(s.pos, R, LAST_ZOMBIE_GREEN, 40);
    }
}

void sniper_sectors_overlay() {
    if (units.n_sniper <= 0) return;
    // The config holds the full cone in degrees, the outline wants half of it in radians: 60
    // degrees become about 0.524.
    const f32 half = config.sniper_cone_angle * 0.5f * 3.14159265f / 180.0f;
    const u32 c = pack_color(config.col_sniper);
    if (!ui_hidden())
        for_ringed_units(Kind::Sniper, [&](i64 i) {
            // Left to the loop below, which draws this sniper's sector toward the new aim;
            // otherwise it would show two sectors.
            if (units.reaims.count(units.ids[(size_t)i])) return;
            const Sniper_Ranges sr = sniper_ranges(i, radio_range_factor_at(units.positions[(size_t)i]));
            aim_sector_outline(units.positions[(size_t)i], units.dirs[(size_t)i], half, sr.min_range, sr.range, c);
        });
    // A sniper being re-aimed shows its sector toward the new aim.
    for (const auto& [id, r] : units.reaims) {
        // Re-aims are keyed by unit id, so the row is looked up on each pass, and an entry that no
        // longer leads to a sniper is passed over. This loop does not ask ui_hidden, unlike the
        // one above.
        const i64 row = unit_index(id);
        if (row < 0 || units.kinds[(size_t)row] != Kind::Sniper) continue;
        const Sniper_Ranges sr = sniper_ranges(row, radio_range_factor_at(units.positions[(size_t)row]));
        aim_sector_outline(units.positions[(size_t)row], r.target, half, sr.min_range, sr.range, c);
    }
}

// A gun's colour by its payload; `blast` for a plain one.
static u32 payload_colour(i64 unit, const f32* blast) {
    const Config& k = config;
    switch (unit_payload(unit)) {
        case Payload::Gas: return pack_color(k.col_gas_mortar);
        case Payload::Fire: return pack_color(k.col_fire_mortar);
        case Payload::Howitzer: return pack_color(k.col_howitzer);
        case Payload::MLRS: return pack_color(k.col_mlrs);
        case Payload::Railgun: return pack_color(k.col_railgun);
        default: return pack_color(blast);
    }
}

void nest_range_ring(i64 i) {
    const V2 p = units.positions[(size_t)i];
    add_circle(p, gun_range(i, radio_range_factor_at(p)), payload_colour(i, config.col_nest), 24);
}

void nest_ranges_overlay() {
    if (ui_hidden() || units.n_nest <= 0) return;
    for_ringed_units(Kind::Nest, [](i64 i) { nest_range_ring(i); });
}

void mortar_rings_overlay() {
    if (ui_hidden() || units.n_mortar <= 0) return;
    for_ringed_units(Kind::Mortar, [&](i64 i) {
        const u32 c = payload_colour(i, config.col_mortar);
        Placed_Stats st;
        const V2 p = units.positions[(size_t)i];
        // No stats means no range to show, so the unit is left without a ring.
        if (!placed_unit_stats(i, radio_range_factor_at(p), &st)) return;
        add_circle(p, st.range, c, 48);
        if (st.min_range > 0) add_circle(p, st.min_range, c, 32);
    });
}

// The blast rings of the selected, hovered and listed charges of one kind.
static void charge_rings(Kind k) {
    for_ringed_units(k, [&](i64 i) {
        const Charge_Ring ring = charge_ring(unit_charge(i), k == Kind::C4);
        add_circle(units.positions[(size_t)i], ring.radius, ring.colour, 40);
    });
}

// Two separate jobs: the rings of placed mines, which need the UI shown, and the armed tool's ring
// at the pointer, which is drawn with the UI hidden too. In that case the HUD hover is not
// consulted.
void mine_rings_overlay() {
    if (!ui_hidden() && units.n_mine > 0) charge_rings(Kind::Mine);
    const Tool t = tool_armed();
    if (t != Tool::Mine && t != Tool::ChemMine) return;
    if (ingame_menu_open || (!ui_hidden() && screen_hover.over_hud)) return;
    const V2 q = pointer_ground();
    const Charge_Ring ring = charge_ring(t == Tool::ChemMine ? Charge::Chemical : Charge::Plain, false);
    add_tool_circle(q, ring.radius, ring.colour, 40, true);
    if (game_planning() && !ui_hidden()) {
        // Halves the alpha byte alone and keeps the three colour bytes: an alpha of 255 becomes
        // 127. This sets the brush circle apart from the blast ring.
        const u32 half = (ring.colour & 0xFFFFFFu) | (((ring.colour >> 24) / 2) << 24);
        add_circle(q, std::max(config.mine_brush_radius, 0.0f), half, 48);
    }
}

void c4_rings_overlay() {
    if (ui_hidden()) return;
    if (units.n_c4 > 0) charge_rings(Kind::C4);
    if (ingame_menu_open || screen_hover.over_hud) return;
    const Tool t = tool_armed();
    if (t == Tool::C4 || t == Tool::Napalm) {
        const Charge_Ring ring = charge_ring(t == Tool::Napalm ? Charge::Napalm : Charge::Plain, true);
        add_tool_circle(screen_pick_point(input.mouse_pos), ring.radius, ring.colour, 40, true);
        return;
    }
    const f32 R = std::max(config.c4_blast_radius, 0.0f);
    if (t != Tool::Detonate || units.n_c4 < 1 || !(R > 0)) return;
    // The charge nearest the pointer within the blast radius; the higher
    // index wins a tie.
    const V2 q = pointer_ground();
    i64 pick = -1;
    // Starting at the squared radius makes the range limit and the nearest search one test. With R
    // = 10, a charge 6 m away (36) is taken and one at 8 m (64) is then passed over. The reach is
    // the plain C4 radius for any charge, while the ring drawn below uses the picked charge's own.
    f32 best = R * R;
    for (i64 i = 0; i < units.count; ++i) {
        if (units.kinds[(size_t)i] != Kind::C4) continue;
        const f32 d2 = v2_len2(units.positions[(size_t)i] - q);
        if (d2 <= best) {
            best = d2;
            pick = i;
        }
    }
    if (pick < 0) return;
    const Charge_Ring ring = charge_ring(unit_charge(pick), true);
    const V2 p = units.positions[(size_t)pick];
    add_tool_circle(p, ring.radius, ring.colour, 40, true);
    add_line(q, p, ring.colour);
}
