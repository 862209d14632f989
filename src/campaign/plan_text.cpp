// Plan snapshots as text lines ("prefix key = fields"), as the progress file
// and the co-op board exchange carry them. Lines come from other machines, so
// the reader checks every field and keeps nothing of a malformed line.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "campaign/plan.h"
#include "core/str_cat.h"
#include "config/config.h"
#include "core/numparse.h"
#include "planning/building_classes.h"

// Indexed by ability number. A pick line carries the name itself and the reader matches it
// exactly, so changing a spelling here makes lines already written lose their picks. Index 0 is
// neither written nor matched.
const char* const BLDG_ABILITY_NAMES[BLDG_ABILITY_COUNT] = {
    "None",  "Explosive", "Supply", "Speed",        "Range",  "Police",      "Militia",     "Broadcast",
    "Medic", "Airlift",   "Money",  "Reduced_Cost", "Repair", "Evacuate",    "Radio_Tower", "Command_Post",
};

namespace {


// A finite number written by the writer (or any plain decimal); nothing else.
bool num(std::string_view f, f32* out) {
    if (f.empty()) return false;
    // from_chars accepts a minus sign but no leading plus, so one plus is dropped first.
    if (f.front() == '+') f.remove_prefix(1);
    f32 v = 0;
    auto r = std::from_chars(f.data(), f.data() + f.size(), v);
    // The whole field must be used up: "12abc" stops at the "a" and is refused. from_chars also
    // reads "inf" and "nan", which isfinite turns away. *out is written only on success.
    if (r.ec != std::errc() || r.ptr != f.data() + f.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool integer(std::string_view f, i64* out) { return parse_i64_whole(f, out); }

// Names by payload and by charge: a line is read back as the element its
// payload makes (a gas Turret comes back a gas mortar, a railgun mortar a
// railgun Turret, a napalm mine a napalm drum), so no payload is lost.
const char* payload_name(Payload p, const char* blast) {
    // payload_from_name turns these words back into payloads, so the two must change together.
    // Only the default uses the caller's word, which is how a plain mortar and a plain nest stay
    // apart.
    switch (p) {
    case Payload::Gas: return "gas_mortar";
    case Payload::Fire: return "fire_mortar";
    case Payload::Howitzer: return "howitzer";
    case Payload::MLRS: return "mlrs";
    case Payload::Railgun: return "railgun";
    default: return blast;
    }
}
const char* mortar_name(Payload p) { return payload_name(p, "mortar"); }
const char* nest_name(Payload p) { return payload_name(p, "nest"); }
const char* charge_name(Charge c, const char* plain) {
    switch (c) {
    case Charge::Chemical: return "chemical_mine";
    case Charge::Napalm: return "napalm_drum";
    default: return plain;
    }
}
const char* mine_name(Charge c) { return charge_name(c, "mine"); }
const char* c4_name(Charge c) { return charge_name(c, "c4"); }

// Non-finite values would write words the reader refuses: they go out as 0.
double fin(f32 v) { return std::isfinite(v) ? (double)v : 0.0; }

}  // namespace

// A missing or unreadable level counts as 1 instead of refusing the line. With max 4, "9" gives 4,
// "0" gives 1 and "far" gives 1. A max below 1 is raised to 1, because std::clamp needs its low
// bound no higher than its high one.
i64 plan_field_level(std::span<const std::string_view> fields, size_t index, i64 max) {
    i64 v = 0;
    if (index >= fields.size() || !integer(fields[index], &v)) return 1;
    return std::clamp<i64>(v, 1, std::max<i64>(max, 1));
}

std::string tower_ups_format(const std::array<u8, 4>& ups) {
    if (!ups[0] && !ups[1] && !ups[2] && !ups[3]) return "";
    char buf[32];
    std::snprintf(buf, sizeof buf, " %s%d.%d.%d.%d", "up=", ups[0], ups[1], ups[2], ups[3]);
    return buf;
}

// Searches for the first field starting with "up=" wherever it stands, so an optional "far" before
// it does not matter. Without such a field all four stay 0.
std::array<u8, 4> tower_ups_parse(std::span<const std::string_view> fields) {
    std::array<u8, 4> ups{};
    for (std::string_view f : fields) {
        if (f.substr(0, 3) != "up=") continue;
        std::string_view rest = f.substr(3);
        for (size_t k = 0; k < 4; k++) {
            size_t dot = rest.find('.');
            std::string_view part = rest.substr(0, dot);
            i64 v = 0;
            // A part that is no integer leaves its slot at 0 and the rest still count:
            // "up=3.x.300" gives 3, 0, 255, 0. Parts past the fourth are ignored.
            if (integer(part, &v)) ups[k] = (u8)std::clamp<i64>(v, 0, 255);
            if (dot == std::string_view::npos) break;
            rest.remove_prefix(dot + 1);
        }
        break;
    }
    return ups;
}

// Also takes "at_team", a word the writer never produces. Names not listed, such as "mortar",
// "nest" and "autocannon", give Blast.
Payload payload_from_name(std::string_view key) {
    if (key == "at_team" || key == "railgun") return Payload::Railgun;
    if (key == "gas_mortar") return Payload::Gas;
    if (key == "fire_mortar") return Payload::Fire;
    if (key == "howitzer") return Payload::Howitzer;
    if (key == "mlrs") return Payload::MLRS;
    return Payload::Blast;
}

// Appends to *out and leaves what it already holds. The order of fields on each line is the order
// plan_snapshot_read_line indexes them by, so a change on one side needs the same change on the
// other.
void plan_snapshot_write(std::string* out, std::string_view prefix_view, const Plan_Snapshot& s) {
    // A string_view need not end in a null, which %s needs, hence the copy.
    const std::string prefix(prefix_view);
    const char* p = prefix.c_str();
    // The direction takes fields 2 and 3, so the level is field 4 and "far" field 5. Levels are
    // held to 1 to 4, the same range the reader applies.
    for (const Plan_Sniper& t : s.snipers)
        str_appendf(out, "%s sniper = %.3f %.3f %.5f %.5f %d%s%s\n", p, fin(t.pos.x), fin(t.pos.y), fin(t.dir.x), fin(t.dir.y),
            (int)std::clamp<i64>(t.level, 1, 4), t.far ? " far" : "", tower_ups_format(t.ups).c_str());
    // Mortars write no direction, so their level is field 2.
    for (const Plan_Mortar& t : s.mortars)
        str_appendf(out, "%s %s = %.3f %.3f %d%s\n", p, mortar_name(t.payload), fin(t.pos.x), fin(t.pos.y),
            (int)std::clamp<i64>(t.level, 1, 4), tower_ups_format(t.ups).c_str());
    for (const Plan_Garrison& t : s.garrisons)
        str_appendf(out, "%s garrison = %.3f %.3f %d%s%s\n", p, fin(t.pos.x), fin(t.pos.y), (int)std::clamp<i64>(t.level, 1, 4),
            t.far ? " far" : "", tower_ups_format(t.ups).c_str());
    for (const Plan_Nest& t : s.nests)
        str_appendf(out, "%s %s = %.3f %.3f %.5f %.5f %d%s%s\n", p, nest_name(t.payload), fin(t.pos.x), fin(t.pos.y), fin(t.dir.x),
            fin(t.dir.y), (int)std::clamp<i64>(t.level, 1, 4), t.far ? " far" : "", tower_ups_format(t.ups).c_str());
    for (const Plan_Charge& c : s.mines) str_appendf(out, "%s %s = %.3f %.3f\n", p, mine_name(c.charge), fin(c.pos.x), fin(c.pos.y));
    for (const Plan_Charge& c : s.c4s) str_appendf(out, "%s %s = %.3f %.3f\n", p, c4_name(c.charge), fin(c.pos.x), fin(c.pos.y));
    for (const Plan_Trap_Run& r : s.trap_runs)
        str_appendf(out, "%s %s = %.3f %.3f %d\n", p, r.kind == Trap_Area::Oil ? "oil_slick" : "spike_strip", fin(r.pos.x),
            fin(r.pos.y), (int)std::clamp<i64>(r.count, 1, 100000));
    for (const Plan_Ship& sh : s.ships)
        str_appendf(out, "%s battleship = %.3f %.3f %.5f %.5f%s\n", p, fin(sh.pos.x), fin(sh.pos.y), fin(sh.dir.x), fin(sh.dir.y),
            tower_ups_format(sh.ups).c_str());
    // Zones: the records as the sizes cut the corners, stopping where they
    // run out; a record the reader would refuse (past 200 corners) is left
    // out on its own.
    size_t start = 0;
    for (i64 n : s.zone_sizes) {
        // The negative test comes first, because the cast would turn a negative size into a huge
        // one. start never passes the corner count, so the subtraction cannot wrap.
        if (n < 0 || (u64)n > s.zone_corners.size() - start) break;
        if (n >= 2 && n <= 200) {
            // The count comes first, then all corner pairs, then one level per corner: two corners
            // at level 1 give "zone = 2 0.000 0.000 10.000 0.000 1 1".
            str_appendf(out, "%s zone = %d", p, (int)n);
            for (i64 k = 0; k < n; k++) {
                V2 c = s.zone_corners[start + (size_t)k];
                str_appendf(out, " %.3f %.3f", fin(c.x), fin(c.y));
            }
            for (i64 k = 0; k < n; k++) {
                size_t j = start + (size_t)k;
                // zone_levels may be shorter than zone_corners; a corner without a level is
                // written as 1.
                int l = j < s.zone_levels.size() ? std::clamp<int>(s.zone_levels[j], 1, 7) : 1;
                str_appendf(out, " %d", l);
            }
            out->push_back('\n');
        } else if (n > 200) {
            std::printf("plans: a zone of %lld corners is past the 200 a plan keeps; it is left out\n", (long long)n);
        }
        // Moves on for records left out too, or the next zone would take their corners.
        start += (size_t)n;
    }
    for (V2 g : s.gates) str_appendf(out, "%s gate = %.3f %.3f\n", p, fin(g.x), fin(g.y));
    // Thirteen numbers, all required by the reader. The twelfth is a constant 0.0 that the reader
    // skips, and it keeps the cost at index 12.
    for (const Evac_Zone& e : s.evacs)
        str_appendf(out, "%s evac = %d %.3f %.3f %.3f %.3f %.5f %.5f %.3f %.3f %.3f %.3f %.3f %.3f\n", p,
            e.kind == Evac_Kind::Hold ? 1 : 0, fin(e.a.x), fin(e.a.y), fin(e.b.x), fin(e.b.y), fin(e.dir.x), fin(e.dir.y),
            fin(e.length), fin(e.half_width), fin(e.radius), fin(e.attract_r), 0.0, fin(e.cost));
    for (const Plan_Pick& pk : s.picks) {
        // Ability 0 means no pick, and a number past the table would index beyond its end.
        if (pk.ability == 0 || pk.ability >= BLDG_ABILITY_COUNT) continue;
        if (pk.behaviour == 1)
            str_appendf(out, "%s pick = %.3f %.3f %s %s\n", p, fin(pk.pos.x), fin(pk.pos.y), BLDG_ABILITY_NAMES[pk.ability], "Kite");
        else
            str_appendf(out, "%s pick = %.3f %.3f %s\n", p, fin(pk.pos.x), fin(pk.pos.y), BLDG_ABILITY_NAMES[pk.ability]);
    }
}

// Takes one line already split into key and fields, and appends at most one element to the
// snapshot. An unknown key is ignored.
void plan_snapshot_read_line(Plan_Snapshot* s, std::string_view key, std::span<const std::string_view> f) {
    if (key == "zone") {
        i64 n = 0;
        // n is bounded before it is multiplied or cast. The count and corners fill 2n + 1 fields:
        // with n = 3 at least 7 are needed, and the levels, if present, are fields 7 to 9.
        if (f.empty() || !integer(f[0], &n) || n < 2 || n > 200 || f.size() <= (size_t)(2 * n)) return;
        // Level j belongs to corner j, so a short level list is padded with 1 before new entries
        // are added.
        if (s->zone_levels.size() < s->zone_corners.size()) s->zone_levels.resize(s->zone_corners.size(), 1);
        const size_t before = s->zone_corners.size();
        for (i64 k = 0; k < n; k++) {
            V2 c{};
            if (!num(f[(size_t)(1 + 2 * k)], &c.x) || !num(f[(size_t)(2 + 2 * k)], &c.y)) {
                // A bad corner midway takes back the corners and levels this line had already
                // added.
                s->zone_corners.resize(before);
                s->zone_levels.resize(before);
                return;
            }
            s->zone_corners.push_back(c);
            i64 l = 0;
            const size_t li = (size_t)(2 * n + 1 + k);
            s->zone_levels.push_back(li < f.size() && integer(f[li], &l) ? (u8)std::clamp<i64>(l, 1, 7) : 1);
        }
        // The size goes in last, once every corner has been accepted, so sizes and corners keep
        // agreeing.
        s->zone_sizes.push_back(n);
        return;
    }
    if (key == "pick") {
        V2 pos{};
        if (f.size() < 3 || !num(f[0], &pos.x) || !num(f[1], &pos.y)) return;
        // Starts at 1, so "None" never matches; an unknown name drops the pick.
        for (u8 a = 1; a < BLDG_ABILITY_COUNT; a++) {
            if (f[2] != BLDG_ABILITY_NAMES[a]) continue;
            s->picks.push_back({pos, a, (u8)(f.size() >= 4 && f[3] == "Kite")});
            return;
        }
        return;
    }
    // The number of leading fields that must be decimals. Level, "far", upgrades and trap count
    // come after them and are optional.
    size_t need = 0;
    if (key == "sniper" || key == "nest" || key == "autocannon" || key == "railgun" || key == "at_team" ||
        key == "battleship")
        need = 4;
    else if (key == "evac")
        need = 13;
    else if (key == "mortar" || key == "gas_mortar" || key == "fire_mortar" || key == "howitzer" || key == "mlrs" ||
             key == "garrison" || key == "mine" || key == "chemical_mine" || key == "c4" || key == "napalm_drum" ||
             key == "spike_strip" || key == "oil_slick" || key == "gate")
        need = 2;
    else
        return;
    f32 n[13] = {};
    if (f.size() < need) return;
    // Every required number is checked before a list is touched, so a bad field adds nothing.
    for (size_t i = 0; i < need; i++)
        if (!num(f[i], &n[i])) return;
    const V2 pos{n[0], n[1]};
    // "far" counts only at its fixed place after the level, not anywhere in the line.
    auto is_far = [&](size_t i) { return i < f.size() && f[i] == "far"; };
    if (key == "sniper") {
        s->snipers.push_back({pos, {n[2], n[3]}, plan_field_level(f, 4, 4), is_far(5), tower_ups_parse(f)});
    } else if (key == "mortar" || key == "gas_mortar" || key == "fire_mortar" || key == "howitzer" || key == "mlrs") {
        s->mortars.push_back({pos, plan_field_level(f, 2, 4), tower_ups_parse(f), payload_from_name(key)});
    } else if (key == "garrison") {
        s->garrisons.push_back({pos, plan_field_level(f, 2, 4), is_far(3), tower_ups_parse(f)});
    } else if (key == "nest" || key == "autocannon" || key == "railgun" || key == "at_team") {
        s->nests.push_back(
            {pos, {n[2], n[3]}, plan_field_level(f, 4, 4), is_far(5), tower_ups_parse(f), payload_from_name(key)});
    } else if (key == "mine" || key == "chemical_mine") {
        s->mines.push_back({pos, key == "mine" ? Charge::Plain : Charge::Chemical});
    } else if (key == "c4" || key == "napalm_drum") {
        s->c4s.push_back({pos, key == "c4" ? Charge::Plain : Charge::Napalm});
    } else if (key == "spike_strip" || key == "oil_slick") {
        i64 c = 1;
        // A missing or unreadable count lays a run of one.
        if (f.size() < 3 || !integer(f[2], &c)) c = 1;
        s->trap_runs.push_back({pos, std::clamp<i64>(c, 1, 100000), key == "oil_slick" ? Trap_Area::Oil : Trap_Area::Spikes});
    } else if (key == "gate") {
        s->gates.push_back(pos);
    } else if (key == "battleship") {
        s->ships.push_back({pos, {n[2], n[3]}, tower_ups_parse(f)});
    } else if (key == "evac") {
        Evac_Zone e{};
        // The kind's number truncated is 1: tested on the float, so a huge
        // number from a damaged file is no out-of-range conversion.
        e.kind = n[0] >= 1 && n[0] < 2 ? Evac_Kind::Hold : Evac_Kind::Corridor;
        e.a = {n[1], n[2]};
        e.b = {n[3], n[4]};
        e.dir = {n[5], n[6]};
        e.length = n[7];
        e.half_width = n[8];
        e.radius = n[9];
        e.attract_r = n[10];
        // n[11] is passed over: it is the writer's constant 0.0.
        e.cost = n[12];
        s->evacs.push_back(e);
    }
}

// Prices an officer at a flat 5 and a wall by its cells; any other key costs 0.
f32 plan_line_legacy_cost(std::string_view key, std::span<const std::string_view> f) {
    if (key == "officer") return 5;
    if (key != "wall" || f.size() < 4) return 0;
    i64 cells = 0;
    // A cell count of at least 1 in the sixth field is used as it stands; otherwise the length
    // comes from the end points.
    if (f.size() >= 6 && integer(f[5], &cells) && cells >= 1) return (f32)((f64)cells * config.barricade_cost);
    i64 c[4] = {};
    for (size_t i = 0; i < 4; i++) {
        f32 v = 0;
        // Halved and truncated toward zero: the wall's 2 m cells.
        if (num(f[i], &v)) c[i] = (i64)std::clamp<f64>(std::trunc((f64)v / 2), -1e15, 1e15);
    }
    // The longer axis plus one, as both end cells count: a wall from 0,0 to 10,4 spans cells 0,0
    // to 5,2 and is 6 long.
    i64 len = std::max(std::llabs(c[2] - c[0]), std::llabs(c[3] - c[1])) + 1;
    return (f32)((f64)len * config.barricade_cost);
}
