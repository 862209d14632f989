#include "coop/coop_claims.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "campaign/plan.h"
#include "campaign/stage_economy.h"
#include "coop/coop_board.h"
#include "coop/coop_log.h"
#include "core/str_cat.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/loadout_levels.h"
#include "planning/stage_scale.h"
#include "state/coop_state.h"
#include "state/sandbox.h"
#include "world/buildings.h"

namespace {

// Places within this of the world's edge still count as inside: the texts
// round to millimetres and a lasso may end on the edge itself.
constexpr f32 EDGE_SLACK_M = 1.0f;

// The most money the stage gives, both players and the board together;
// infinite where the money has left the rules (sandbox, developer console).
f64 money_limit() {
    if (sandbox_state.sandbox_on || stage_economy.money_console_set) return INFINITY;
    return stage_grant_limit();
}

// Handed amounts are whole, but f32 sums of a few amounts stray from the
// exact figures in their last places: half a unit, more for large sums.
f64 slack(f64 scale) { return 0.5 + std::fabs(scale) * 1e-5; }

struct World_Box {
    bool known = false;
    V2 lo{}, hi{};
};

// The installed world in the texts' frame (the map file's, by the crop
// offset): its box, its meshes and its grid, whose last cells may reach past
// the box and hold zone corners.
World_Box world_box() {
    const Install_World& w = install_world;
    World_Box b;
    if (!(w.world_size.x > 0 && w.world_size.y > 0)) return b;
    b.known = true;
    const V2 grid = {(f32)buildings.cols * buildings.cell_size, (f32)buildings.rows * buildings.cell_size};
    b.lo = {std::fmin(0.0f, w.content_min.x), std::fmin(0.0f, w.content_min.y)};
    b.hi = {std::fmax(std::fmax(w.world_size.x, w.content_max.x), grid.x),
            std::fmax(std::fmax(w.world_size.y, w.content_max.y), grid.y)};
    b.lo = b.lo + w.crop_offset - V2{EDGE_SLACK_M, EDGE_SLACK_M};
    b.hi = b.hi + w.crop_offset + V2{EDGE_SLACK_M, EDGE_SLACK_M};
    return b;
}

bool inside(const World_Box& b, V2 p) {
    return !b.known || (p.x >= b.lo.x && p.x <= b.hi.x && p.y >= b.lo.y && p.y <= b.hi.y);
}

// A length inside the world: not negative and no longer than its diagonal.
bool length_fits(const World_Box& b, f32 v) {
    if (!(v >= 0)) return false;
    if (!b.known) return std::isfinite(v);
    const V2 d = b.hi - b.lo;
    return v <= std::sqrt(d.x * d.x + d.y * d.y);
}

bool amount_fits(u32 bits, bool set, f64 limit, const char* name, std::string* why) {
    if (!set) return true;
    f32 v = 0;
    if (!coop_money_of(bits, &v)) {
        *why = str_format("%s is no amount", name);
        return false;
    }
    if (std::fabs((f64)v) > limit + slack(limit)) {
        *why = str_format("%s %.0f is past the stage's %.0f", name, (f64)v, limit);
        return false;
    }
    return true;
}

// A whole field; absent fields are the reader's defaults and fit.
bool whole(std::string_view f, i64* out) {
    const auto r = std::from_chars(f.data(), f.data() + f.size(), *out);
    return r.ec == std::errc{} && r.ptr == f.data() + f.size();
}

// The levels and counts a plan line spells out, before the reader cuts them
// to their ranges: a tower's level 1..4, a zone edge's 1..7, a trap run's
// cells 1..100000.
bool line_levels_fit(std::string_view line, std::string* why) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return true;
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    if (key.size() >= 2) key.remove_prefix(2);
    std::vector<std::string_view> f;
    const std::string_view rest = line.substr(eq + 1);
    for (size_t i = 0; i < rest.size();) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) i++;
        const size_t at = i;
        while (i < rest.size() && rest[i] != ' ' && rest[i] != '\t') i++;
        if (i > at) f.push_back(rest.substr(at, i - at));
    }
    auto range = [&](size_t at, i64 lo, i64 hi) {
        i64 v = 0;
        if (at >= f.size() || !whole(f[at], &v) || (v >= lo && v <= hi)) return true;
        *why = str_format("a %.*s line has %.*s where %lld..%lld belongs", (int)key.size(), key.data(), (int)f[at].size(),
                          f[at].data(), (long long)lo, (long long)hi);
        return false;
    };
    if (key == "sniper" || key == "nest" || key == "autocannon" || key == "railgun" || key == "at_team")
        return range(4, 1, 4);
    if (key == "mortar" || key == "gas_mortar" || key == "fire_mortar" || key == "howitzer" || key == "mlrs" ||
        key == "garrison")
        return range(2, 1, 4);
    if (key == "spike_strip" || key == "oil_slick") return range(2, 1, 100000);
    if (key == "zone") {
        // Every edge level the line spells out is judged, whatever corner
        // count it claims: a count the reader drops today still rides along
        // in the text the two boards keep.
        i64 n = 0;
        if (f.empty() || !whole(f[0], &n) || n < 1 || n > (i64)f.size()) return true;
        for (size_t k = (size_t)(2 * n + 1); k < f.size() && k < (size_t)(3 * n + 1); k++)
            if (!range(k, 1, 7)) return false;
    }
    return true;
}

// Every place and size the snapshot holds lies inside the world; an
// evacuation zone's cost is within the stage's money.
bool places_fit(const Plan_Snapshot& s, f64 limit, std::string* why) {
    const World_Box b = world_box();
    auto out = [&](const char* what, V2 p) {
        *why = str_format("a %s at %.1f %.1f lies outside the world", what, (f64)p.x, (f64)p.y);
        return false;
    };
    // The first placed thing of a list outside the world, named.
    auto all_inside = [&](const auto& list, const char* what) {
        for (const auto& t : list)
            if (!inside(b, t.pos)) return out(what, t.pos);
        return true;
    };
    if (!all_inside(s.snipers, "sniper") || !all_inside(s.mortars, "mortar") || !all_inside(s.garrisons, "garrison") ||
        !all_inside(s.nests, "turret") || !all_inside(s.mines, "mine") || !all_inside(s.c4s, "charge") ||
        !all_inside(s.ships, "ship") || !all_inside(s.trap_runs, "trap run"))
        return false;
    for (V2 p : s.zone_corners)
        if (!inside(b, p)) return out("zone corner", p);
    for (V2 p : s.gates)
        if (!inside(b, p)) return out("gate", p);
    if (!all_inside(s.picks, "building pick")) return false;
    for (const Evac_Zone& e : s.evacs) {
        if (!inside(b, e.a)) return out("evacuation zone", e.a);
        if (e.kind == Evac_Kind::Corridor && !inside(b, e.b)) return out("evacuation zone", e.b);
        for (f32 v : {e.length, e.half_width, e.radius, e.attract_r})
            if (!length_fits(b, v)) {
                *why = "an evacuation zone's size does not fit in the world";
                return false;
            }
        if (!(e.cost >= 0) || (f64)e.cost > limit + slack(limit)) {
            *why = str_format("an evacuation zone costs %.0f", (f64)e.cost);
            return false;
        }
    }
    return true;
}

bool items_fit(const std::array<i64, LOADOUT_ITEM_COUNT>& items, const char* name, std::string* why) {
    for (u8 k = 0; k < LOADOUT_ITEM_COUNT; k++) {
        if (items[k] >= 0 && items[k] <= loadout_item_cap(k)) continue;
        *why = str_format("%s %d counts %lld, outside 0..%lld", name, (int)k, (long long)items[k],
                          (long long)loadout_item_cap(k));
        return false;
    }
    return true;
}

}  // namespace

bool coop_claims_fit(std::string_view text, std::string* why) {
    // An edit's added plan lines read as plan lines; its removals name lines
    // the host already holds, and any other added line ("+ money = ...") is
    // one the merge never reads: neither carries anything new, and neither
    // may stand in for the text's own money line.
    std::string lines;
    lines.reserve(text.size());
    bool level_ok = true;
    coop_lines_each(text, [&](std::string_view l) {
        if (l.starts_with("- ")) return;
        if (l.starts_with("+ ")) {
            if (!l.starts_with("+ p ")) return;
            l.remove_prefix(2);
        }
        if (level_ok && (l.starts_with("p ") || l.starts_with("g "))) level_ok = line_levels_fit(l, why);
        lines.append(l).push_back('\n');
    });
    if (!level_ok) return false;
    Plan_Snapshot s;
    Coop_Plan_Values v;
    if (!coop_plan_read(lines, &s, &v)) {
        *why = "it holds no money line";
        return false;
    }
    const f64 limit = money_limit();
    return amount_fits(v.money, true, limit, "money", why) && amount_fits(v.gmoney, v.gmoney_set, limit, "gmoney", why) &&
           amount_fits(v.gift, v.gift_set, limit, "gift", why) && amount_fits(v.gtook, v.gtook_set, limit, "gtook", why) &&
           items_fit(v.items, "item", why) && (!v.gitems_set || items_fit(v.gitems, "gitem", why)) &&
           places_fit(s, limit, why);
}

bool coop_gift_fits(f32 amount, f32 giver, f32 own, f32 board, std::string* why) {
    const f64 a = amount, g = giver, o = own, b = board;
    const f64 scale = std::fabs(g) + std::fabs(o) + std::fabs(b) + std::fabs(a);
    // REFUND ALL hands half of what the giver holds past the taker and the
    // board, so after it the giver holds at least the taker plus the board.
    // Written as "not within" so that a number that is none is refused too.
    if (!(a <= g - o - b + slack(scale))) {
        *why = str_format("a gift of %.0f is more than REFUND ALL hands over (giver %.0f, mine %.0f, board %.0f)", a, g,
                          o, b);
        return false;
    }
    const f64 limit = money_limit();
    if (!(g + o + a + b <= limit + slack(limit))) {
        *why = str_format("a gift of %.0f makes %.0f between us, past the stage's %.0f", a, g + o + a + b, limit);
        return false;
    }
    return true;
}

void coop_claim_refused(const char* what, const std::string& why) {
    coop_log("%s refused: %s", what, why.c_str());
    coop_say_deny(lang_fill("coop.flash.claim_refused", {{"name", coop_state.peer_name}}));
}
