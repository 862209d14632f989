/*
 * Decides whose a placement or zone is by comparing positions: guest_lines is turned into lists of
 * spots and rings, and a query searches these for a point near enough. coop_owned_set_on ties the
 * lines to a board and then calls coop_owned_spots, so lines and lists change together; code that
 * edits guest_lines itself must call coop_owned_spots afterwards. Only the guest's things are
 * listed, so the host's answer is the guest's negated. coop_owned_by combines the queries for the
 * stat panel.
 */
#include "coop/coop_owned.h"

#include <vector>

#include "config/config.h"
#include "coop/coop_board.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/building_classes.h"
#include "planning/unit_price.h"
#include "sim/units.h"
#include "text/text_measure.h"
#include "world/buildings.h"
#include "state/bldg_view_state.h"
#include "zones/safezone.h"

namespace {
constexpr f32 OWN_REACH2 = 0.25f;  // 0.5 m, squared

// By the last word of the line's key.
Coop_Spot_Kind spot_kind(std::string_view line) {
    // A line without '=' is taken whole, as substr clips the npos length. A key of "p spike_strip
    // " loses its trailing blank, is split at the last space and gives "spike_strip", a Trap; a
    // word not named below counts as Unit.
    std::string_view key = line.substr(0, line.find('='));
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    const size_t sp = key.rfind(' ');
    const std::string_view kind = sp == std::string_view::npos ? key : key.substr(sp + 1);
    if (kind == "gate") return Coop_Spot_Kind::Gate;
    if (kind == "evac") return Coop_Spot_Kind::Evac;
    if (kind == "pick") return Coop_Spot_Kind::Pick;
    if (kind == "oil_slick" || kind == "spike_strip") return Coop_Spot_Kind::Trap;
    return Coop_Spot_Kind::Unit;
}
}  // namespace

void coop_owned_set_on(std::span<const std::string> lines, std::string_view board) {
    Coop_State& c = coop_state;
    // Copied first because lines may view guest_lines, which the next statement empties.
    const std::vector<std::string> wanted(lines.begin(), lines.end());
    c.guest_lines.clear();
    std::vector<std::string_view> candidates = coop_board_parse(board).lines;
    for (const std::string& l : wanted) {
        const i64 at = coop_line_find(std::span<const std::string_view>(candidates), l);
        if (at < 0) continue;
        c.guest_lines.emplace_back(candidates[(size_t)at]);
        // A claimed line leaves the candidates, so two equal wanted lines need two equal board
        // lines; with one on the board the second is dropped.
        candidates.erase(candidates.begin() + at);
    }
    coop_owned_spots();
}

void coop_owned_set(std::span<const std::string> lines) { coop_owned_set_on(lines, coop_plan_blob()); }

void coop_owned_spots() {
    Coop_State& c = coop_state;
    c.owned_spots.clear();
    c.owned_zone_counts.clear();
    c.owned_zone_points.clear();
    for (const std::string& l : c.guest_lines) {
        // A zone line fills the counts and points and must not reach the spot list; a line that is
        // neither zone nor spot is skipped.
        if (coop_line_zone(l, &c.owned_zone_counts, &c.owned_zone_points)) continue;
        V2 p;
        if (!coop_line_spot(l, &p)) continue;
        c.owned_spots.push_back({p, spot_kind(l)});
    }
    if (bldg_view == Bldg_View::Ownership) buildings.tints_stale = true;
}

u32 coop_zone_owned(i64 z, f32 alpha) {
    const Coop_State& c = coop_state;
    const bool guest = c.phase == Coop_Phase::Connected ? coop_zone_guest(z) : c.side == Side::Guest;
    const Rgba& col = guest ? config.col_coop_guest : config.col_coop_host;
    const f32 v[4] = {col[0], col[1], col[2], alpha};
    return rgba8_pack(v);
}

bool coop_spot_mine(V2 p, Coop_Spot_Kind kind) {
    const Coop_State& c = coop_state;
    V2 q = p + install_world.crop_offset;
    bool found = false;
    for (const Owned_Spot& s : c.owned_spots)
        if (s.kind == kind && v2_len2(s.pos - q) <= OWN_REACH2) {
            found = true;
            break;
        }
    // With nothing listed nearby the host gets true and the guest false, so for the host even a
    // point where nothing stands counts as its own.
    return c.side == Side::Guest ? found : !found;
}

bool coop_zone_guest(i64 z) {
    const Coop_State& c = coop_state;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    if (z < 0 || z >= (i64)zones.size()) return false;
    const std::vector<V2>& ring = zones[(size_t)z].corners;
    const V2 off = install_world.crop_offset;
    size_t start = 0;
    for (i64 n : c.owned_zone_counts) {
        // Rings lie end to end in owned_zone_points: with counts 4 and 3 the second ring starts at
        // point 4. A count that would run past the end stops the search, since the later starts
        // depend on it.
        if (n < 0 || start + (size_t)n > c.owned_zone_points.size()) break;
        if ((size_t)n == ring.size()) {
            bool same = true;
            for (size_t k = 0; k < ring.size() && same; ++k)
                same = v2_len2(c.owned_zone_points[start + k] - (ring[k] + off)) <= OWN_REACH2;
            if (same) return true;
        }
        start += (size_t)n;
    }
    return false;
}

bool coop_zone_mine(i64 z) {
    bool guest = coop_zone_guest(z);
    return coop_state.side == Side::Guest ? guest : !guest;
}

Coop_Owner coop_owned_by(const Coop_Shown& shown) {
    Coop_Owner o;
    const Coop_State& c = coop_state;
    if (c.phase != Coop_Phase::Connected) return o;
    // Only the first index in range is judged, in the order unit, gate, zone; the building's pick
    // is judged separately, so both flags can be set.
    if (shown.unit >= 0 && shown.unit < units.count) {
        o.object_theirs = !coop_spot_mine(units.positions[(size_t)shown.unit], Coop_Spot_Kind::Unit);
    } else if (shown.gate >= 0 && shown.gate < (i64)buildings.gate_list.size()) {
        o.object_theirs = !coop_spot_mine(buildings.gate_list[(size_t)shown.gate].spot, Coop_Spot_Kind::Gate);
    } else if (shown.zone >= 0) {
        o.object_theirs = !coop_zone_mine(shown.zone);
    }
    const std::vector<u8>& picks = building_classes.bldg_pick;
    if (shown.building >= 0 && shown.building < (i64)picks.size() && picks[(size_t)shown.building] != 0)
        o.pick_theirs = !coop_spot_mine(bldg_stand(shown.building), Coop_Spot_Kind::Pick);
    // The partner's name comes from the wire: one line, bounded.
    if (o.object_theirs || o.pick_theirs)
        o.label = lang_fill("coop.owned_by", {{"name", text_one_line(c.peer_name, 32)}});
    return o;
}
