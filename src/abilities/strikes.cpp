// Strike runs. Sections: the variant table; laying the bomb points; the
// launch; flying the runs (and the gunship's circle); landing the bombs.
#include "abilities/strikes.h"
#include "state/battle_fx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "abilities/actions.h"
#include "abilities/blasts.h"
#include "abilities/bridge_blast.h"
#include "sim/vehicles.h"
#include "abilities/fuel_blast.h"
#include "abilities/nuke.h"
#include "abilities/tick_extras.h"
#include "abilities/topple.h"
#include "audio/sfx.h"
#include "abilities/battle_sound.h"
#include "campaign/replay.h"
#include "campaign/sesslog_records.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "coop/lockstep.h"
#include "core/game_status.h"
#include "core/sin_cos.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/stock.h"
#include "state/flash.h"
#include "state/tool_state.h"
#include "sim/params.h"
#include "sim/placed_units.h"
#include "sim/spawn.h"
#include "sim/unit_blasts.h"
#include "sim/units.h"
#include "sim/world_step.h"
#include "world/buildings.h"
#include "world/hazards.h"
#include "world/rubble.h"
#include "world/wall_wear.h"
#include "online/achievements.h"

// Control passes through two lists here: update_bomber flies the runs and turns their due points
// into falls, and update_bomb_falls counts the falls down and lands them.
Strikes strikes;

namespace {

// The simulation runs at 30 ticks a second. ticks_of and the speed / 30.0f steps carry the same
// rate as literals, so a change here must be made there too.
constexpr f32 TICK = 1.0f / 30.0f;
constexpr f32 TWO_PI = 6.28318530717958647692f;

struct Variant_Row {
    Tool tool;
    Stock_Item item;
    u8 kind;             // replay and lockstep action kind
    const char* inbound; // language key of the inbound message
};

// Indexed by the numeric value of Bomb_Variant, so the rows must stay in the enum's order.
const Variant_Row VARIANTS[8] = {
    {Tool::Bomber, Stock_Item::Bomber, 1, "hud.bomber_inbound"},
    {Tool::Firebomb, Stock_Item::Firebomb, 2, "hud.fire_bomber_inbound"},
    {Tool::Stungas, Stock_Item::Stungas, 3, "hud.gas_bomber_inbound"},
    {Tool::Missile, Stock_Item::Missile, 11, "hud.missile_inbound"},
    {Tool::Cure, Stock_Item::Cure, 15, "hud.cure_inbound"},
    {Tool::Nuke, Stock_Item::Nuke, 17, "hud.nuke_inbound"},
    {Tool::Cluster, Stock_Item::Cluster, 20, "hud.cluster_bomber_inbound"},
    {Tool::AC130, Stock_Item::AC130, 21, "hud.ac130_inbound"},
};

// A value past the table is clamped to the last row, the gunship's, instead of reading outside the
// array.
const Variant_Row& row_of(Bomb_Variant v) { return VARIANTS[std::min<size_t>((size_t)v, 7)]; }

// Rounds to the nearest tick, halves upward: 0.5 s gives floor(15.5) = 15. Negative times give 0,
// so callers that need a countdown of at least one tick wrap this in a max with 1.
i64 ticks_of(f32 seconds) { return (i64)std::floor(std::max(seconds, 0.0f) * 30.0f + 0.5f); }

// The splitmix64 finaliser's two multiply steps (no final shift).
u64 mix64(u64 z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z;
}

// Takes the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
// rounds up to 1.
f32 unit24(u64 z) { return (f32)(z >> 40) * (1.0f / 16777216.0f); }

// The variant's arrival seconds; none (0) for the missile and the nuke.
f32 arrival_seconds(Bomb_Variant v) {
    switch (v) {
        case Bomb_Variant::Blast: return config.bomber_arrival_seconds;
        case Bomb_Variant::Fire: return config.firebomb_arrival_seconds;
        case Bomb_Variant::Gas: return config.stungas_arrival_seconds;
        case Bomb_Variant::Cure: return config.cure_arrival_seconds;
        case Bomb_Variant::Cluster: return config.cluster_arrival_seconds;
        case Bomb_Variant::AC130: return config.ac130_arrival_seconds;
        default: return 0;
    }
}

}  // namespace

// Distance along dir to the first world edge ahead, plus 200 so the aircraft is well outside
// before its run ends. From (100, 50) heading (1, 0) in a world 1000 wide: 900 + 200 = 1100.
f32 strike_exit_dist(V2 origin, V2 dir) {
    const V2 w = install_world.world_size;
    f32 best = std::numeric_limits<f32>::infinity();
    auto axis = [&](f32 o, f32 d, f32 hi) {
        // An axis the aircraft barely moves along would divide by almost zero, so it sets no
        // limit.
        if (std::fabs(d) <= 0.000001f) return;
        f32 t = d > 0 ? (hi - o) / d : (0 - o) / d;
        best = std::min(best, t);
    };
    axis(origin.x, dir.x, w.x);
    axis(origin.y, dir.y, w.y);
    f32 e = best + 200;
    // A zero direction leaves best infinite, and an origin far past the edge makes e negative;
    // both fall back to 200. The negated comparison also catches NaN.
    if (!(e >= 0) || !std::isfinite(e)) return 200;
    return e;
}

// Finished barricades lose all hit points in each cell whose centre lies within r; ones still
// being built are skipped. The result tells whether a cell was in reach, even if it was already at
// 0.
bool strike_walls_zero(V2 p, f32 r) {
    Buildings& b = buildings;
    bool any = false;
    const f32 rr = r * r;
    for (Barricade& w : b.barricades) {
        if (w.build_left > 0) continue;
        for (size_t i = 0; i < w.cells.size() && i < w.cell_hp.size(); ++i) {
            if (v2_len2(cell_center(&b, w.cells[i]) - p) > rr) continue;
            w.cell_hp[i] = 0;
            any = true;
        }
    }
    // Done once after the loop, since the loop holds references into the barricade list and pairs
    // cells with cell_hp by index.
    if (any) barricades_recompact(&b, config.barricade_breach_radius, units.tick);
    return any;
}

namespace {

void hint(std::string_view key) { flash_raise(lang_get(key), false); }

}  // namespace

Tool strike_variant_tool(Bomb_Variant v) { return row_of(v).tool; }

// The configured radius as it stands. The landing code raises its own radius to at least 1, so the
// two differ for settings below 1.
f32 strike_blast_radius(Bomb_Variant v) {
    switch (v) {
        case Bomb_Variant::Blast: return config.bomber_blast_radius;
        case Bomb_Variant::Fire: return config.firebomb_radius;
        case Bomb_Variant::Gas: return config.stungas_radius;
        case Bomb_Variant::Missile: return config.missile_blast_radius;
        case Bomb_Variant::Cure: return config.cure_radius;
        case Bomb_Variant::Nuke: return config.nuke_radius;
        case Bomb_Variant::Cluster: return config.cluster_radius;
        case Bomb_Variant::AC130: return config.ac130_radius;
    }
    return 1;
}

// ---- laying the bomb points ----

i64 strike_layout(Bomb_Variant v, V2 start, V2 end, u64 seed, std::vector<Strike_Point>* points) {
    // Spaces n bombs evenly from start to end, then shifts them at random for the fire and cluster
    // variants. The list comes back sorted by distance along the line, which update_bomber depends
    // on. The same arguments and config give the same points, so passing the seed on is enough to
    // repeat a strike.
    points->clear();
    const V2 d = end - start;
    const f32 L = std::sqrt(v2_len2(d));
    // A click without a drag has no direction to normalise, so the run heads along +x.
    const V2 dir = L < 0.001f ? V2{1, 0} : d * (1.0f / L);
    i64 n = 1;
    f32 scatter = 0;
    bool scattered = false;
    switch (v) {
        case Bomb_Variant::Blast: n = std::max<i64>(1, config.bomber_bomb_count); break;
        case Bomb_Variant::Fire:
            n = std::max<i64>(1, config.firebomb_count);
            scatter = std::max(config.firebomb_scatter, 0.0f);
            scattered = true;
            break;
        case Bomb_Variant::Cluster:
            n = std::max<i64>(1, config.cluster_count);
            scatter = std::max(config.cluster_scatter, 0.0f);
            scattered = true;
            break;
        default:
            // Every other variant aims at the start point alone and ignores the end, apart from
            // the direction it gives the run.
            points->push_back({start, 0});
            return 1;
    }
    const V2 across{-dir.y, dir.x};
    // Half the gap between neighbours, the most a bomb may shift along the line. With L = 300 and
    // n = 4 the gap is 100 and H is 50, so neighbours do not swap places.
    const f32 H = n < 2 ? 0 : L / (f32)(n - 1) / 2;
    points->reserve((size_t)n);
    for (i64 k = 0; k < n; ++k) {
        V2 p = n == 1 ? start : start + d * ((f32)k / (f32)(n - 1));
        if (scattered) {
            // Each bomb takes two counter values of its own, k = 0 the base and base + 1, k = 1
            // the next two, so the sideways and lengthwise shifts are separate draws. Both are
            // mapped from [0, 1) to [-1, 1).
            const u64 g = 0x9E3779B97F4A7C15ull + 2 * (u64)k;
            const f32 r1 = unit24(mix64(g ^ seed)) * 2 - 1;
            const f32 r2 = unit24(mix64((g + 1) ^ seed)) * 2 - 1;
            p = p + across * (r1 * scatter) + dir * (r2 * H);
        }
        // Measured after the scatter, so along is where the bomb really lies; it can be negative
        // for a first bomb shifted back behind start.
        points->push_back({p, v2_dot(p - start, dir)});
    }
    if (scattered && points->size() >= 2)
        std::stable_sort(points->begin(), points->end(),
                         [](const Strike_Point& a, const Strike_Point& b) { return a.along < b.along; });
    return (i64)points->size();
}

namespace {

// The missile comes from a random bearing taken from the seed. Distance is measured from the
// target, so it starts negative and hits at 0: at speed 100 with 2 s of flight it starts at -200
// and needs 60 ticks.
void missile_run_setup(Bomber_Run* run, V2 target, u64 seed) {
    const f32 a = TWO_PI * unit24(mix64(seed ^ 0x9E3779B97F4A7C15ull));
    const V2 sc = sin_cos(a);
    // sin_cos returns the sine in x and the cosine in y, so they are swapped to form a direction.
    run->dir = {sc.y, sc.x};
    run->origin = run->center = target;
    run->speed = std::max(config.missile_speed, 1.0f);
    run->dist = -std::max(config.missile_flight_seconds, 0.0f) * run->speed;
    run->end_dist = 0;
    run->points.assign(1, {target, 0});
}

// Sets up a gunship that flies in along d and joins its circle at the tangent point, centre +
// orbit_side * R. Orbit angle 0 is that same point with heading d, so the change from straight
// flight to circling has no jump.
void bomber_run_init(Bomber_Run* run, V2 target, V2 d) {
    // Numbers start at 1 because falls from other aircraft carry 0. ac130_blast uses the number to
    // find the gunship to credit.
    run->serial = ++strikes.gunship_serial;
    run->phase = 0;
    run->orbit_center = run->center = target;
    const f32 R = std::max(config.ac130_area_radius, 1.0f);
    run->orbit_radius = R;
    run->orbit_side = {d.y, -d.x};
    run->orbit_dir = run->dir = run->entry_dir = d;
    run->orbit_angle = 0;
    run->orbit_ticks = run->fire_ticks = run->salvo_left = 0;
    run->reloading = false;
    run->sorties = run->kills = 0;
    run->speed = std::max(config.ac130_plane_speed, 1.0f);
    run->origin = target + run->orbit_side * R;
    // A gunship carries no bomb points; gunship_fire picks its targets while it circles.
    run->points.clear();
    run->next_point = 0;
    const f32 F = std::max(config.aircraft_flyin_seconds, 0.0f);
    const f32 A = std::max(config.ac130_arrival_seconds, 0.0f);
    f32 flyin = F;
    run->wait_ticks = 0;
    if (A > 0) {
        // The fly-in is part of the arrival time. With A = 10 and F = 4 it waits 6 s, 180 ticks,
        // then flies 4 s; with A = 3 it skips the wait and starts 3 s out. With A = 0 it flies the
        // full F at once.
        run->wait_ticks = A > F ? (i64)std::floor((A - F) * 30.0f + 0.5f) : 0;
        flyin = std::min(A, F);
    }
    run->dist = -run->speed * flyin;
    run->pos = run->origin + d * run->dist;
}

// With speed 1, dist counts seconds: it starts at -seconds, gains 1/30 a tick, and the single
// point at 0 is released when the delay has run out.
void nuke_setup(Bomber_Run* run, V2 start, f32 seconds) {
    run->dir = {1, 0};
    run->origin = run->center = start;
    run->speed = 1;
    run->dist = -std::max(seconds, 0.0f);
    run->end_dist = 0;
    run->points.assign(1, {start, 0});
}

}  // namespace

// ---- the launch ----

bool launch_bomber(V2 start, V2 end, Bomb_Variant variant, u64 seed) {
    // Stock is checked and spent first. In a live co-op battle a local call then only stamps the
    // action with its ends and seed; the run itself is built by a call made while an action is
    // being applied. Outside such a battle the run is built at once.
    const Variant_Row& row = row_of(variant);
    const Stock_Status status = tool_stock_status(row.tool);
    if (status != Stock_Status::Usable) {
        stock_use_check(row.tool, status);
        return false;
    }
    if (!stock_spend(row.item, 1, 0, 0)) return false;
    if (coop_state.battle_live && !coop_state.applying && !applying_recorded()) {
        action_stamp(row.kind, replay_pack(start), replay_pack(end), seed, {}, 0);
        return true;
    }
    const bool playing = game_status.game_state == Game_State::Playing;
    battle_extras.battle_ability_used = true;
    // The use count rises only during Playing, while battle_ability_used is set in any state.
    if (playing) battle_extras.ability_use_counts[(size_t)row.item]++;
    if (variant == Bomb_Variant::Blast) achievement_unlock("ACH_AIR_SUPPORT");

    Bomber_Run run;
    run.variant = variant;
    const V2 d = end - start;
    const f32 L = std::sqrt(v2_len2(d));
    run.dir = L < 0.001f ? V2{1, 0} : d * (1.0f / L);
    run.origin = start;
    run.speed = std::max(config.bomber_plane_speed, 1.0f);
    // Must come before the fly-in is worked out, which needs the first point's along.
    strike_layout(variant, start, end, seed, &run.points);
    run.center = start;
    if (!run.points.empty()) {
        V2 sum{0, 0};
        for (const Strike_Point& p : run.points) sum = sum + p.pos;
        run.center = sum * (1.0f / (f32)run.points.size());
    }
    // Fly-in: the first bomb lands the variant's arrival seconds after the click.
    const f32 B = std::max(config.aircraft_flyin_seconds, 0.0f);
    run.dist = -run.speed * B;
    const bool timed = variant == Bomb_Variant::Blast || variant == Bomb_Variant::Fire ||
                       variant == Bomb_Variant::Gas || variant == Bomb_Variant::Cure ||
                       variant == Bomb_Variant::Cluster || variant == Bomb_Variant::AC130;
    const f32 A = arrival_seconds(variant);
    if (timed && A > 0) {
        // E is the time from release to impact, so it is taken out of the arrival time as well.
        // With A = 10, B = 4 and E = 2 the aircraft waits 4 s, flies 4 s and the first bomb falls
        // for 2 s. With A = 5 there is no wait and 3 s of flight; with A below E the bomb is
        // released at once.
        const f32 E = variant == Bomb_Variant::AC130 ? std::max(config.ac130_missile_seconds, 0.0f)
                                                     : std::max(config.bomber_fall_seconds, 0.0f);
        run.wait_ticks = A > B + E ? (i64)std::floor((A - B - E) * 30.0f + 0.5f) : 0;
        const f32 first = run.points.empty() ? 0 : run.points[0].along;
        // Counted back from the first point, not from start, because scatter can move that point
        // either way.
        run.dist = first - run.speed * std::min(B, std::max(A - E, 0.0f));
    }
    run.end_dist = strike_exit_dist(run.origin, run.dir);
    // The nuke and missile setups replace origin, direction and distance, so they run after the
    // general values are set and before pos is worked out from them.
    if (variant == Bomb_Variant::Nuke) nuke_setup(&run, start, config.nuke_delay_seconds);
    if (variant == Bomb_Variant::Missile) missile_run_setup(&run, start, seed);
    run.pos = run.origin + run.dir * run.dist;
    // Replaces the wait, origin, distance and pos set above with those of the circling approach,
    // and empties the point list, so the log below shows 0 points for a gunship.
    if (variant == Bomb_Variant::AC130) bomber_run_init(&run, start, run.dir);

    // Logged before the run is moved into the list, since its point count is read here.
    sesslog_strike(variant, (i64)run.points.size(), start, end, run.center);
    sfx_play(Sfx::Unit_Place);
    strikes.runs.push_back(std::move(run));
    strikes.runs_launched++;
    // Only a launch made first-hand during Playing is recorded; one that is being applied from a
    // record or from co-op is not added a second time.
    if (playing && !applying_recorded() && !coop_state.applying) {
        replay_add((Replay_Kind)row.kind, replay_pack(start), replay_pack(end), seed, {});
    }
    // The X where it was called: the end of a bombed strip, else the target.
    const bool strip = variant == Bomb_Variant::Blast || variant == Bomb_Variant::Fire ||
                       variant == Bomb_Variant::Cluster;
    tool_state.order_marker = strip ? end : start;
    tool_state.order_marker_frames = 20;
    std::string_view text = lang_get(row.inbound);
    flash_raise(text.substr(0, std::min<size_t>(text.size(), 256)), false);
    return true;
}

// Skips stock, arrival time, log and replay, and starts the run nuke_fall_seconds before
// detonation where launch_bomber uses nuke_delay_seconds.
bool admin_nuke_here(V2 p) {
    if (game_status.game_state != Game_State::Playing) {
        flash_raise("the nuke works during the outbreak only", false);
        return false;
    }
    Bomber_Run run;
    run.variant = Bomb_Variant::Nuke;
    nuke_setup(&run, p, config.nuke_fall_seconds);
    run.pos = run.origin + run.dir * run.dist;
    strikes.runs.push_back(std::move(run));
    return true;
}

namespace {

// Calls in the same tick share a seed. Tick 0 gives 0, which still scatters because the layout
// mixes in its own non-zero counter.
u64 tick_seed() { return (u64)units.tick * 0x9E3779B97F4A7C15ull; }

}  // namespace

void admin_missile_here(V2 p) {
    Bomber_Run run;
    run.variant = Bomb_Variant::Missile;
    missile_run_setup(&run, p, tick_seed());
    run.pos = run.origin + run.dir * run.dist;
    strikes.runs.push_back(std::move(run));
}

// Puts the bombs straight into the falls with no aircraft, on a strip centred on p: p = (500, 300)
// and length 200 runs from x = 400 to x = 600. They share one fall time, so they land in the same
// tick.
i64 admin_cluster_here(V2 p, f32 length) {
    const f32 half = length * 0.5f;
    std::vector<Strike_Point> points;
    strike_layout(Bomb_Variant::Cluster, p - V2{half, 0}, p + V2{half, 0}, tick_seed(), &points);
    const f32 fall = std::max(config.bomber_fall_seconds, 0.0f);
    for (const Strike_Point& s : points)
        strikes.falls.push_back({Bomb_Variant::Cluster, s.pos, {1, 0}, fall, fall, s.pos, 0});
    return (i64)points.size();
}

f32 admin_gunship_here(V2 p, f32 lead) {
    Bomber_Run run;
    run.variant = Bomb_Variant::AC130;
    bomber_run_init(&run, p, {1, 0});
    // bomber_run_init has set its own wait and approach from the config; both are replaced so that
    // the gunship reaches its circle after lead seconds, and pos has to be worked out again to
    // match.
    run.wait_ticks = 0;
    run.dist = -std::max(lead, 0.0f) * run.speed;
    run.pos = run.origin + run.dir * run.dist;
    const f32 radius = run.orbit_radius;
    strikes.runs.push_back(std::move(run));
    return radius;
}

// ---- flying the runs ----

namespace {

// Runs once per circling tick. When the countdown is over it looks for the densest crowd in the
// circle: a hit list of one target launches a missile and sets the wait to the next shot or the
// reload, while no target ends the salvo.
void gunship_fire(Bomber_Run& g) {
    // A count of n acts on the nth call. The 0 set on entering the circle therefore acts on the
    // first one.
    if (--g.fire_ticks >= 1) return;
    // A positive salvo_left means a salvo is already under way; if not, this shot starts a new one
    // with the full count.
    const bool barrage = g.salvo_left >= 1;
    if (!barrage) g.salvo_left = std::max<i64>(1, config.ac130_salvo_count);
    const f32 r = std::max(config.ac130_radius, 1.0f);
    const i64 reload = std::max<i64>(1, ticks_of(config.ac130_reload_seconds));
    // Crowds a missile still falling already aims at are not counted again.
    std::array<V2, 256> taken{};
    size_t n_taken = 0;
    // Includes missiles from other gunships, so two aircraft do not pick the same crowd. Past 256
    // falling missiles the rest are not considered.
    for (const Bomb_Fall& f : strikes.falls)
        if (f.variant == Bomb_Variant::AC130 && n_taken < taken.size()) taken[n_taken++] = f.target;
    const f32 R = g.orbit_radius;
    bool found = false;
    V2 target{};
    if (R > 0) {
        std::array<i64, 32 * 32> count{};
        // Positions are summed as integers in 1/256 steps, so the total does not depend on the
        // order of the units, as a float sum could.
        std::array<i64, 32 * 32> sx{}, sy{};
        // The cell is at least r wide and large enough for 32 cells to span the circle. With R =
        // 310 and r = 15 it is 620 / 31 = 20, which puts the far edge at index 31.
        const f32 c = std::max(2 * R / 31, r);
        const V2 lo = g.orbit_center - V2{R, R};
        const Units& u = units;
        for (i64 i = 0; i < u.count; ++i) {
            if (u.kinds[(size_t)i] != Kind::Zombie) continue;
            const V2 p = u.positions[(size_t)i];
            if (v2_len2(p - g.orbit_center) > R * R) continue;
            bool near = false;
            for (size_t k = 0; k < n_taken && !near; ++k) near = v2_len2(p - taken[k]) <= r * r;
            if (near) continue;
            // Units outside the circle are already skipped, so the clamp only catches rounding at
            // the edge.
            const i64 cx = std::clamp<i64>((i64)std::floor((p.x - lo.x) / c), 0, 31);
            const i64 cy = std::clamp<i64>((i64)std::floor((p.y - lo.y) / c), 0, 31);
            const size_t e = (size_t)(cy * 32 + cx);
            count[e]++;
            sx[e] += (i64)std::llround((f64)p.x * 256.0);
            sy[e] += (i64)std::llround((f64)p.y * 256.0);
        }
        i64 best = 0, bx = 0, by = 0;
        // Each candidate is a block of 2 by 2 cells, so a crowd split by a cell border is still
        // counted whole. Stopping at 30 keeps a + 33 within the 1024 entries.
        for (i64 y = 0; y < 31; ++y)
            for (i64 x = 0; x < 31; ++x) {
                const size_t a = (size_t)(y * 32 + x);
                const i64 n = count[a] + count[a + 1] + count[a + 32] + count[a + 33];
                // Only a larger count replaces the best, so a tie goes to the lowest row, then the
                // lowest column.
                if (n > best) best = n, bx = x, by = y;
            }
        if (best > 0) {
            const size_t a = (size_t)(by * 32 + bx);
            const f64 X = (f64)(sx[a] + sx[a + 1] + sx[a + 32] + sx[a + 33]);
            const f64 Y = (f64)(sy[a] + sy[a + 1] + sy[a + 32] + sy[a + 33]);
            // The aim is the mean position of the block's zombies: x values 10 and 20 are stored
            // as 2560 + 5120 = 7680, and 7680 / 256 / 2 = 15.
            target = {(f32)(X / 256.0 / (f64)best), (f32)(Y / 256.0 / (f64)best)};
            found = true;
        }
    }
    if (found) {
        const f32 F = std::max(config.ac130_missile_seconds, 0.0f);
        strikes.falls.push_back({Bomb_Variant::AC130, target, g.dir, F, F, g.pos, g.serial});
        if (--g.salvo_left <= 0) {
            g.salvo_left = 0;
            g.fire_ticks = reload;
            g.reloading = true;
        } else {
            const i64 n = config.ac130_salvo_count;
            // The salvo time is split over the gaps between shots, not over the shots: 5 missiles
            // in 2 s have 4 gaps of 0.5 s, so 15 ticks each. A single-shot salvo has no gap and
            // must not divide by 0.
            g.fire_ticks = n < 2 ? 1 : std::max<i64>(1, ticks_of(config.ac130_salvo_seconds / (f32)(n - 1)));
            g.reloading = false;
        }
        return;
    }
    // A salvo that runs out of targets is dropped and costs a full reload. If none had started,
    // the gunship only waits the shorter look time and tries again.
    g.salvo_left = 0;
    if (!barrage) {
        g.fire_ticks = std::max<i64>(1, ticks_of(config.ac130_look_seconds));
    } else {
        g.fire_ticks = reload;
        g.reloading = true;
    }
}

// The heading is the derivative of the position, so the nose stays on the tangent. With orbit_dir
// (1, 0) and side (0, -1), a quarter turn puts it at centre + (R, 0) heading (0, 1).
void gunship_orbit_pose(Bomber_Run& g) {
    const V2 sc = sin_cos(g.orbit_angle);
    const f32 s = sc.x, c = sc.y;
    g.pos = g.orbit_center + (g.orbit_side * c + g.orbit_dir * s) * g.orbit_radius;
    g.dir = g.orbit_dir * c - g.orbit_side * s;
}

// One gunship tick; false when the run has ended.
bool ac130_fly(Bomber_Run& g) {
    // Phase 0 flies in, phase 1 circles and fires, phase 2 flies out. After phase 2 the run either
    // ends or is set back to phase 0 for another sortie.
    const f32 s = g.speed / 30.0f;
    if (g.phase == 0) {
        g.dist += s;
        if (g.dist < 0) {
            g.pos = g.origin + g.dir * g.dist;
            return true;
        }
        g.phase = 1;
        // The distance flown past the tangent point becomes the starting angle, so no movement is
        // lost: 3 past it on a radius of 100 gives 0.03 radians.
        g.orbit_angle = g.dist / g.orbit_radius;
        g.orbit_ticks = std::max<i64>(1, ticks_of(config.ac130_orbit_seconds));
        g.fire_ticks = g.salvo_left = 0;
        g.reloading = false;
        gunship_orbit_pose(g);
        return true;
    }
    if (g.phase == 1) {
        g.orbit_angle += s / g.orbit_radius;
        if (g.orbit_angle > TWO_PI) g.orbit_angle -= TWO_PI;
        gunship_orbit_pose(g);
        gunship_fire(g);
        // Tested before it is decremented, so orbit_ticks is exactly the number of circling ticks.
        // The gunship then leaves in a straight line from wherever it is on the circle.
        if (g.orbit_ticks-- <= 1) {
            g.phase = 2;
            g.origin = g.pos;
            g.dist = 0;
            g.end_dist = strike_exit_dist(g.origin, g.dir);
        }
        return true;
    }
    g.dist += s;
    g.pos = g.origin + g.dir * g.dist;
    if (g.dist < g.end_dist) return true;
    // With no rearm time the gunship flies one sortie only.
    if (config.ac130_rearm_seconds <= 0) return false;
    // The circling has turned dir, so the next approach is rebuilt from the saved entry direction.
    // Serial and kills are kept, so missiles still falling are credited to the same aircraft.
    const V2 d = g.entry_dir;
    g.phase = 0;
    g.orbit_side = {d.y, -d.x};
    g.orbit_dir = g.dir = d;
    g.center = g.orbit_center;
    g.origin = g.orbit_center + g.orbit_side * g.orbit_radius;
    g.dist = -g.speed * std::max(config.aircraft_flyin_seconds, 0.0f);
    g.pos = g.origin + d * g.dist;
    // update_bomber counts this wait down before it calls ac130_fly again, so the gunship stays at
    // the new starting point until it has rearmed.
    g.wait_ticks = std::max<i64>(1, ticks_of(config.ac130_rearm_seconds));
    g.sorties++;
    return true;
}

}  // namespace

// Advances each run by one tick and keeps the living ones in order by moving them down over the
// ended ones. The result tells whether a bomber, missile or nuke run released something; gunship
// shots do not set it.
bool update_bomber() {
    bool changed = false;
    std::vector<Bomber_Run>& runs = strikes.runs;
    size_t keep = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        Bomber_Run& run = runs[i];
        bool alive = true;
        if (run.wait_ticks > 0) {
            run.wait_ticks--;
        } else if (run.variant == Bomb_Variant::AC130) {
            alive = ac130_fly(run);
        } else {
            const bool instant = run.variant == Bomb_Variant::Missile || run.variant == Bomb_Variant::Nuke;
            // The missile and the nuke have spent their whole delay in flight, so their fall time
            // is 0 and the next pass of update_bomb_falls lands them.
            const f32 E = instant ? 0 : std::max(config.bomber_fall_seconds, 0.0f);
            const f32 s = run.speed / 30.0f;
            run.dist += s;
            run.pos = run.pos + run.dir * s;
            // A loop, because one step can pass several points: at speed 150 the step is 5, so
            // points 2 apart go two or three to a tick, and a zero-length strip goes all at once.
            while (run.next_point < (i64)run.points.size() && run.dist >= run.points[(size_t)run.next_point].along) {
                const V2 at = run.points[(size_t)run.next_point].pos;
                strikes.falls.push_back({run.variant, at, run.dir, E, E, run.pos, 0});
                if (!instant)
                    sfx_event_at(run.variant == Bomb_Variant::Fire ? Sfx_Event::Bomb_Drop_Fire : Sfx_Event::Bomb_Drop,
                                 at, 1);
                run.next_point++;
                changed = true;
            }
            // Checked after the release loop, since a missile or nuke reaches its point and its
            // end, both at 0, in the same tick.
            if (run.end_dist <= run.dist) alive = false;
        }
        if (!alive) continue;
        if (keep != i) runs[keep] = std::move(run);
        keep++;
    }
    runs.resize(keep);
    return changed;
}

// ---- landing the bombs ----

bool strike_blast(Bomb_Variant v, V2 p, f32 r, f32 damage, f32 fraction) {
    // Common landing of the blast, missile and cluster bombs. Units are hit first, then fuel and
    // vehicles, then structures: clusters wear barricades down by damage, the others level covered
    // buildings and zero the walls in reach. The result is true for deaths or a sunk bridge;
    // levelled buildings are signalled through buildings_changed.
    bomb_flash_add(p, r, 12);
    sfx_event_at(Sfx_Event::Blast_Bomb, p, 1);
    Blast_Opts opts;
    opts.lay_gas = true;
    const f32 fade = config.corpse_fade_seconds;
    Blast_Out out = blast_kill(p, r, fade, damage, opts);
    const Kill_Source src = v == Bomb_Variant::Missile   ? Kill_Source::Missile
                            : v == Bomb_Variant::Cluster ? Kill_Source::Cluster
                                                         : Kill_Source::Bomber;
    units.kills[(size_t)src] += out.zombies;
    if (v != Bomb_Variant::Cluster) fuel_touch(p, r, src);
    ground_vehicles_blast(p, r, std::max(damage, 0.0f));
    bool result = false;
    if (out.zombies + out.civilians + out.others > 0) {
        battle_extras.units_recount_due = true;
        result = true;
    }
    bool levelled = false;
    if (v == Bomb_Variant::Cluster) {
        barricades_blast(&buildings, p, r, damage, config.barricade_breach_radius, units.tick, 0);
    } else {
        if (bldg_level_covered(&buildings, p, r, fraction, Fall_Cause{src, true, false})) {
            levelled = true;
            battle_extras.buildings_changed = true;
            // The units that came down with their buildings count with the police.
            const i64 fell = units_fall_with_buildings(&buildings, fade);
            // Added before the log call below, so the bomb's record includes those who fell with
            // their buildings.
            out.others += fell;
            if (fell > 0) {
                battle_extras.units_recount_due = true;
                result = true;
            }
        }
        strike_walls_zero(p, r);
    }
    const f32 dmg = std::max(damage, 0.0f);
    // The bridge takes whole damage points, rounded to the nearest, so 12.5 counts as 13; negative
    // damage has already been raised to 0.
    const bool sunk = bridge_blast(p, r, (i64)std::llround(dmg), src);
    sesslog_bomb(v, p, r, out.civilians, out.others, out.zombies, levelled, sunk);
    return result || sunk;
}

namespace {

// The gunship's own landing. With friendly fire off it spares civilians and officers and passes
// the held buildings to buildings_blast; with it on, both are hit and that list stays empty.
bool ac130_blast(const Bomb_Fall& f) {
    const V2 p = f.target;
    const f32 r = std::max(config.ac130_radius, 1.0f);
    const f32 D = config.ac130_damage;
    bomb_flash_add(p, r, 12);
    sfx_event_at(Sfx_Event::Blast_Mortar, p, 1);
    const Params params = params_from_config();
    const bool ff = params.autonomous_friendly_fire;
    Blast_Opts opts;
    opts.spare_own = true;
    opts.lay_gas = true;
    opts.spare_civilians = !ff;
    opts.hit_officers = ff;
    const f32 fade = config.corpse_fade_seconds;
    Blast_Out out = blast_kill(p, r, fade, D, opts);
    units.kills[(size_t)Kill_Source::AC130] += out.zombies;
    // Credits the gunship that fired, found by serial. If its run has already ended nothing
    // matches, and the kills count only in the total above.
    for (Bomber_Run& run : strikes.runs)
        if (run.variant == Bomb_Variant::AC130 && run.serial == f.serial) {
            run.kills += out.zombies;
            break;
        }
    fuel_touch(p, r, Kill_Source::AC130);
    std::span<const i64> held;
    if (!ff) held = held_bldgs_collect((i64)buildings.rects.size());
    bool died = out.zombies + out.civilians + out.others > 0;
    const bool levelled =
        buildings_blast(&buildings, p, r, D, params.building_hp, Fall_Cause{Kill_Source::AC130, true, false}, held) > 0;
    if (levelled) {
        battle_extras.buildings_changed = true;
        const i64 fell = units_fall_with_buildings(&buildings, fade);
        out.others += fell;
        died |= fell > 0;
    }
    const bool sank = bridge_blast(p, r, (i64)std::llround(std::max(D, 0.0f)), Kill_Source::AC130);
    sesslog_bomb(Bomb_Variant::AC130, p, r, out.civilians, out.others, out.zombies, levelled, sank);
    if (died || sank) battle_extras.units_recount_due = true;
    return died || sank;
}

// Lands one fall by its variant. Radii are raised to at least 1, so a zero setting still has an
// area. Fire and gas lay a hazard patch and return only whether a bridge sank.
bool bomb_land(const Bomb_Fall& f) {
    const V2 p = f.target;
    const V2 world = install_world.world_size;
    strikes.bombs_landed++;
    switch (f.variant) {
        case Bomb_Variant::Blast:
            return strike_blast(f.variant, p, std::max(config.bomber_blast_radius, 1.0f), config.bomber_damage,
                                config.bomber_building_destroy_fraction);
        case Bomb_Variant::Missile:
            return strike_blast(f.variant, p, std::max(config.missile_blast_radius, 1.0f), config.missile_damage,
                                config.missile_building_destroy_fraction);
        case Bomb_Variant::Cluster:
            return strike_blast(f.variant, p, std::max(config.cluster_radius, 1.0f), config.cluster_damage, 0);
        case Bomb_Variant::Fire: {
            const f32 r = std::max(config.firebomb_radius, 1.0f);
            hazard_add(&units.hazards, Haz_Kind::Fire, p, r, config.firebomb_burn_seconds, world, -1,
                       Kill_Source::Fire);
            fuel_touch(p, r, Kill_Source::Fire);
            sfx_event_at(Sfx_Event::Blast_Fire, p, 1);
            const bool sunk = bridge_blast(p, r, config.firebomb_damage, Kill_Source::Fire);
            sesslog_bomb(f.variant, p, r, 0, 0, 0, false, sunk);
            return sunk;
        }
        case Bomb_Variant::Gas: {
            const f32 r = std::max(config.stungas_radius, 1.0f);
            Hazards& hz = units.hazards;
            // Only a list that has grown has the new cloud at its back; without this check the
            // line below could relabel an older patch.
            const size_t before = hz.patches.size();
            hazard_add(&hz, Haz_Kind::Gas, p, r, config.stungas_duration, world, -1, Kill_Source::Gas);
            // The world files every gas cloud under Fire; this one is the
            // stun-gas bomb's own, as its bridge damage is.
            if (hz.patches.size() > before) hz.patches.back().source = Kill_Source::Gas;
            const bool sunk = bridge_blast(p, r, config.stungas_damage, Kill_Source::Gas);
            sesslog_bomb(f.variant, p, r, 0, 0, 0, false, sunk);
            return sunk;
        }
        case Bomb_Variant::Cure: {
            const f32 r = std::max(config.cure_radius, 1.0f);
            const i64 n = cure_cast_at(p, r);
            sesslog_cure(p, r, n);
            // One and several have separate messages, since only the second has a number to fill
            // in; 0 shows none.
            if (n == 1) {
                hint("hud.cure_cast_one");
            } else if (n >= 2) {
                const std::string count = std::to_string(n);
                flash_raise(lang_fill("hud.cure_cast", {{"n", count}}), false);
            }
            return n >= 1;
        }
        case Bomb_Variant::Nuke: nuke_detonate(p); return true;
        case Bomb_Variant::AC130: return ac130_blast(f);
    }
    return false;
}

}  // namespace

i64 cure_cast_at(V2 p, f32 radius) {
    const Params params = params_from_config();
    const i64 n = cure_cloud_cast(&units.hazards, world_params_from(params), hazard_units_view(&units, &params), p,
                                  radius, install_world.world_size);
    // Set even when the cast returns 0, so the unit colours are refreshed after any cast.
    battle_extras.unit_colors_dirty = true;
    return n;
}

bool update_bomb_falls() {
    bool changed = false;
    std::vector<Bomb_Fall>& falls = strikes.falls;
    // A landing may add falls (none do today); landings are taken from a copy.
    std::vector<Bomb_Fall> landed;
    size_t keep = 0;
    for (size_t i = 0; i < falls.size(); ++i) {
        Bomb_Fall& f = falls[i];
        // Taken off before the test, so a fall that starts at 0 lands on its first pass.
        f.fall_left -= TICK;
        if (f.fall_left > 0) {
            if (keep != i) falls[keep] = f;
            keep++;
            continue;
        }
        landed.push_back(f);
    }
    // The list is cut to its final size before the first landing, so a fall added by a landing
    // stays in it and waits for the next tick.
    falls.resize(keep);
    // The |= form calls bomb_land for each entry; a short-circuit || would skip the remaining
    // bombs after the first true.
    for (const Bomb_Fall& f : landed) changed |= bomb_land(f);
    return changed;
}

// Runs and falls are dropped together with the serial count. A fall left over from before could
// otherwise share its number with a new gunship and credit kills to it.
void clear_bomber() {
    strikes.runs.clear();
    strikes.falls.clear();
    strikes.gunship_serial = 0;
    nuke_clear();
    battle_fx_clear_request();
    blast_effects_clear();
    topple_clear();
    buildings.fallen.clear();
}
