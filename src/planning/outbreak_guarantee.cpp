// The outbreak guarantee: every landmass that only bridges join to the rest,
// and every piece of land the walls cut off, that holds enough people gets an
// outbreak site, so walling a district off cannot keep the horde out of it.
// Works on the walking-distance field's 12 m nodes, labelled twice.
#include <algorithm>
#include <cmath>
#include <span>

#include "config/config.h"
#include "install/install.h"
#include "planning/outbreak.h"
#include "sim/flow.h"
#include "sim/units.h"
#include "sim/world_step.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "zones/safezone.h"

bool outbreak_need_less(const Outbreak_Need& a, const Outbreak_Need& b) {
    // Split needs (pieces) before island needs, then more people first, then the lower index.
    if (a.landmass != b.landmass) return a.landmass < b.landmass;
    if (a.civilians != b.civilians) return a.civilians > b.civilians;
    // Labels are unique within a kind, so two different needs never compare equal and the sorted
    // order is the same on every machine.
    return a.component < b.component;
}

namespace {

// The mask holds one bit per building-grid cell, 64 to a word: cell 130 is bit 2 of word 2. Cells
// past its end, as with an empty mask, read as unzoned.
bool mask_bit(i64 c) {
    const auto& m = zone_state.mask;
    return c >= 0 && (size_t)(c >> 6) < m.size() && (m[(size_t)(c >> 6)] >> (c & 63) & 1);
}

// Gives the row-major cell index, or -1 for a point off the grid, which callers must test before
// they index with it.
i64 grid_cell(V2 p) {
    const Buildings& b = buildings;
    i64 cx = (i64)std::floor(p.x * b.inv_cell), cy = (i64)std::floor(p.y * b.inv_cell);
    if (cx < 0 || cy < 0 || cx >= b.cols || cy >= b.rows) return -1;
    return cy * b.cols + cx;
}

// Per flow cell: it holds a 2 m cell of the kind asked (bridge decks; with walls, wall cells too).
std::vector<u8> flow_cell_marks(const Flow& f, bool walls) {
    const Buildings& b = buildings;
    std::vector<u8> cell_mark((size_t)(f.cols * f.rows), 0);
    const i64 n = b.cols * b.rows;
    // The bridge bits are used only when they cover the whole grid; otherwise no bridge is marked.
    const bool bridge_ok = (i64)b.bridge.size() * 64 >= n && !b.bridge.empty();
    // Marks the flow cell under the centre of a fine cell. With 2 m and 12 m cells, fine column 7
    // has its centre at 15 m and marks flow column 1.
    auto mark_fine = [&](i64 c) {
        V2 p = {((f32)(c % b.cols) + 0.5f) * b.cell_size, ((f32)(c / b.cols) + 0.5f) * b.cell_size};
        i64 fx = (i64)std::floor(p.x * f.inv_cell), fy = (i64)std::floor(p.y * f.inv_cell);
        if (fx < 0 || fy < 0 || fx >= f.cols || fy >= f.rows) return;
        cell_mark[(size_t)(fy * f.cols + fx)] = 1;
    };
    if (bridge_ok)
        for (i64 w = 0; w < (i64)b.bridge.size(); w++) {
            u64 bits = b.bridge[(size_t)w];
            while (bits) {
                i64 c = w * 64 + __builtin_ctzll(bits);
                // Clears the lowest set bit, so the loop runs once per bridge cell and not 64
                // times per word.
                bits &= bits - 1;
                // The last word can reach past the grid, so its surplus bits are dropped.
                if (c < n) mark_fine(c);
            }
        }
    if (walls)
        for (const Barricade& w : b.barricades)
            for (i64 c : w.cells)
                if (c >= 0 && c < n) mark_fine(c);
    std::vector<u8> node_mark((size_t)f.n_nodes, 0);
    // The labelling takes its marks by node, so every node gets the mark of the cell it lies in.
    for (i64 node = 0; node < f.n_nodes; node++) node_mark[(size_t)node] = cell_mark[(size_t)flow_node_cell(&f, node)];
    return node_mark;
}

struct Site_Needs {
    i32 land = -1;   // need index of its landmass, -1 none
    i32 piece = -1;  // need index of its piece
    bool added = false;
};

// The spot for one need from its candidates (unit rows in the low 32 bits,
// sorted): five tries of (zone gap, site separation), each over the first 96
// candidates; when none fits, the first candidate.
V2 outbreak_need_spot(std::span<const u64> cl, const std::vector<Outbreak_Site>& sites, f32 Q, f32 G) {
    const Units& u = units;
    // The zone gap gives way before the separation. With Q = 20 and G = 60 the tries are (20, 60),
    // (10, 60), (0, 60), (0, 30) and (0, 0), and the last takes the first candidate whatever its
    // place. The list must not be empty.
    const f32 tries[5][2] = {{Q, G}, {Q / 2, G}, {0, G}, {0, G / 2}, {0, 0}};
    for (const auto& t : tries) {
        for (size_t c = 0; c < cl.size() && c < 96; c++) {
            V2 p = u.positions[(size_t)(cl[c] & 0xFFFFFFFFull)];
            if (t[0] > 0 && outbreak_zone_edge_dist(p) < t[0]) continue;
            bool apart = true;
            if (t[1] > 0)
                for (const Outbreak_Site& s : sites) {
                    f32 dx = p.x - s.position.x, dy = p.y - s.position.y;
                    if (dx * dx + dy * dy < t[1] * t[1]) apart = false;
                }
            if (apart) return p;
        }
    }
    return u.positions[(size_t)(cl[0] & 0xFFFFFFFFull)];
}

}  // namespace

// Labels the nodes, counts civilians per label, turns each label with a large enough share into a
// need, and counts the sites that already meet it. Unmet needs are then served in sorted order, by
// moving a spare site where there is one and by adding a site otherwise. The first rolled site is
// the pattern for new ones, so an empty list is left alone.
void outbreak_guarantee(u32 seed, std::vector<Outbreak_Site>* sites) {
    const f32 island_pct = config.outbreak_island_pct, split_pct = config.outbreak_split_pct;
    const Flow& f = units.flow;
    const Buildings& b = buildings;
    if ((island_pct <= 0 && split_pct <= 0) || sites->empty() || f.n_nodes <= 0) return;
    // Node labels are matched with building cells below, so a field that disagrees with its own
    // dimensions or with the building grid's cell size leaves the sites as rolled.
    if ((i64)f.open.size() != f.cols * f.rows || f.ocs != b.cell_size) return;

    std::vector<i32> land, piece;
    // Both labellings run over the same nodes. The second marks the walls on top of the bridges,
    // so it divides landmasses further, and a label below 0 means the node belongs to none.
    const i64 n_land = flow_land_label(f, flow_cell_marks(f, false), &land);
    const i64 n_piece = flow_land_label(f, flow_cell_marks(f, true), &piece);
    std::vector<i32> piece_land((size_t)n_piece, -1);
    std::vector<i64> land_pieces((size_t)n_land, 0);
    for (i64 node = 0; node < f.n_nodes; node++) {
        i32 p = piece[(size_t)node];
        // The first labelled node of a piece settles which landmass the piece belongs to.
        if (p >= 0 && piece_land[(size_t)p] < 0) piece_land[(size_t)p] = land[(size_t)node];
    }
    for (i32 l : piece_land)
        if (l >= 0) land_pieces[(size_t)l]++;

    auto node_of = [&](V2 p) -> i64 {
        i64 node = flow_node_at(&f, p);
        return node >= 0 && node < f.n_nodes ? node : -1;
    };
    auto outside_zones = [&](V2 p) {
        i64 c = grid_cell(p);
        return c < 0 || !mask_bit(c);
    };

    // Civilians by landmass (all) and by piece (outside the zones).
    const Units& u = units;
    i64 total = 0;
    std::vector<i64> land_civ((size_t)n_land, 0), piece_civ((size_t)n_piece, 0);
    for (i64 i = 0; i < u.count; i++) {
        if (u.kinds[(size_t)i] != Kind::Civilian) continue;
        // The total takes in every civilian, also those in zones or off the nodes, so the
        // percentages below are shares of the whole population.
        total++;
        V2 p = u.positions[(size_t)i];
        i64 node = node_of(p);
        if (node < 0) continue;
        if (land[(size_t)node] >= 0) land_civ[(size_t)land[(size_t)node]]++;
        // People inside a zone count for their landmass but not for their piece, so a piece whose
        // people are all in zones raises no need of its own.
        if (piece[(size_t)node] >= 0 && outside_zones(p)) piece_civ[(size_t)piece[(size_t)node]]++;
    }
    if (total == 0) return;

    std::vector<Outbreak_Need> needs;
    if (split_pct > 0)
        for (i64 p = 0; p < n_piece; p++) {
            i64 c = piece_civ[(size_t)p];
            i32 l = piece_land[(size_t)p];
            // A landmass in a single piece is not split, so it raises no piece need. The share is
            // tested without dividing: with 2000 civilians and split_pct at 5, a piece of 100 just
            // qualifies, as 2000 * 5 <= 100 * 100.
            if (l >= 0 && land_pieces[(size_t)l] > 1 && c > 0 && (f64)total * split_pct <= (f64)c * 100.0)
                needs.push_back({(i32)p, 0, c});
        }
    if (island_pct > 0)
        for (i64 l = 0; l < n_land; l++) {
            i64 c = land_civ[(size_t)l];
            if (c > 0 && (f64)total * island_pct <= (f64)c * 100.0) needs.push_back({(i32)l, 1, c});
        }
    if (needs.empty()) return;
    std::sort(needs.begin(), needs.end(), outbreak_need_less);
    // These tables lead from a label back to its index in needs, so they can only be filled after
    // the sort has fixed the order.
    std::vector<i32> land_need((size_t)n_land, -1), piece_need((size_t)n_piece, -1);
    for (size_t k = 0; k < needs.size(); k++)
        (needs[k].landmass ? land_need : piece_need)[(size_t)needs[k].component] = (i32)k;

    // Candidates per need, keyed as the roll keys them.
    const V2 off = install_world.crop_offset;
    std::vector<std::vector<u64>> cand(needs.size());
    for (i64 i = 0; i < u.count; i++) {
        if (u.kinds[(size_t)i] != Kind::Civilian) continue;
        V2 p = u.positions[(size_t)i];
        if (!outside_zones(p)) continue;
        i64 node = node_of(p);
        if (node < 0) continue;
        // The hash fills the high half and the unit row the low half, so sorting goes by hash and
        // the row settles equal hashes. Hash 7 and row 12 sort before hash 7 and row 13.
        u64 key = (u64)hash_seed_point(seed, {p.x + off.x, p.y + off.y}) << 32 | (u64)i;
        i32 l = land[(size_t)node], pc = piece[(size_t)node];
        // A civilian can be a candidate for its landmass and its piece at once, since one site can
        // meet both needs.
        if (l >= 0 && land_need[(size_t)l] >= 0) cand[(size_t)land_need[(size_t)l]].push_back(key);
        if (pc >= 0 && piece_need[(size_t)pc] >= 0) cand[(size_t)piece_need[(size_t)pc]].push_back(key);
    }

    // What each site meets.
    std::vector<i64> met(needs.size(), 0);
    auto needs_at = [&](V2 p) {
        Site_Needs s;
        i64 node = node_of(p);
        if (node < 0) return s;
        i32 l = land[(size_t)node], pc = piece[(size_t)node];
        if (l >= 0) s.land = land_need[(size_t)l];
        if (pc >= 0) s.piece = piece_need[(size_t)pc];
        return s;
    };
    std::vector<Site_Needs> sn;
    i64 zombie_total = 0;
    for (const Outbreak_Site& s : *sites) {
        Site_Needs n = needs_at(s.position);
        if (n.land >= 0) met[(size_t)n.land]++;
        if (n.piece >= 0) met[(size_t)n.piece]++;
        sn.push_back(n);
        zombie_total += s.zombies;
    }
    // Copied out before the loop, because the first site may itself be moved and the vector's
    // storage may change.
    const i64 first_zombies = (*sites)[0].zombies;
    const f32 first_radius = (*sites)[0].radius;
    const size_t sites_before = sites->size();
    const f32 Q = std::max(config.spawn_zone_gap, 0.0f), G = std::max(config.spawn_separation, 0.0f);

    for (size_t k = 0; k < needs.size(); k++) {
        // A site laid for an earlier need may have met this one too. Pieces come first in the
        // order, so a site laid for a piece can also serve its landmass.
        if (met[k] > 0) continue;
        // A spare site: from the last, one not added here whose needs are all met twice.
        i64 spare = -1;
        for (i64 s = (i64)sites->size() - 1; s >= 0; s--) {
            const Site_Needs& n = sn[(size_t)s];
            // A site laid here for one need must not be carried off again for a later one.
            if (n.added) continue;
            // A count above 1 leaves each need at least one other site after the move. A site that
            // meets no need passes both tests.
            if ((n.land < 0 || met[(size_t)n.land] > 1) && (n.piece < 0 || met[(size_t)n.piece] > 1)) {
                spare = s;
                break;
            }
        }
        Outbreak_Site spare_site{};
        Site_Needs spare_needs;
        if (spare >= 0) {
            // The spare leaves the list before a spot is sought, so the separation test does not
            // measure against the place being given up. It is kept in case no spot turns up. sites
            // and sn run in parallel and must change together.
            spare_site = (*sites)[(size_t)spare];
            spare_needs = sn[(size_t)spare];
            sites->erase(sites->begin() + spare);
            sn.erase(sn.begin() + spare);
        }
        bool found = false;
        V2 spot{};
        std::vector<u64>& cl = cand[k];
        if (!cl.empty()) {
            std::sort(cl.begin(), cl.end());
            spot = outbreak_need_spot(cl, *sites, Q, G);
            found = true;
        } else {
            // With no civilian outside the zones on this label, the site goes to an open node
            // centre instead.
            const std::vector<i32>& labels = needs[k].landmass ? land : piece;
            std::vector<V2> open;
            for (i64 node = 0; node < f.n_nodes; node++) {
                if (labels[(size_t)node] != needs[k].component) continue;
                i64 fc = flow_node_cell(&f, node);
                V2 c = {((f32)(fc % f.cols) + 0.5f) * f.cell_size, ((f32)(fc / f.cols) + 0.5f) * f.cell_size};
                // The centre of a cell can belong to another node. A site there could fall on the
                // far side of a wall and leave this need unmet.
                if (flow_node_at(&f, c) != node) continue;
                i64 g = grid_cell(c);
                if (g < 0) continue;
                u8 kind = b.cells[(size_t)g];
                if (kind == Cell_Building || kind == Cell_Wall || kind == Cell_Water || kind == Cell_Sealed) continue;
                if (mask_bit(g)) continue;
                // Fewer than three points enclose no area, so the play-area test is skipped then.
                if (install_world.ring.size() >= 3 && !point_in_ring(install_world.ring, c)) continue;
                open.push_back(c);
            }
            if (!open.empty()) {
                // The label and the kind both go into the draw, so a piece and a landmass with the
                // same index start from different values.
                u32 a = seed ^ ((u32)needs[k].component * 0x9E3779B1u) ^ (needs[k].landmass ? 0x5BD1E995u : 0u);
                // A xorshift generator never leaves zero, so the start must be nonzero.
                if (a == 0) a = 0x2545F491u;
                u32 x = xorshift32_next(a);
                spot = open[x % (u32)open.size()];
                found = true;
            }
        }
        if (!found) {
            if (spare >= 0) {
                // Back at its old index, the spare leaves order and number of sites as they were.
                // The met counts have not been touched yet, so they need no repair.
                sites->insert(sites->begin() + spare, spare_site);
                sn.insert(sn.begin() + spare, spare_needs);
            }
            continue;
        }
        if (spare >= 0) {
            // The old place is given up only now that a new one is certain. A need met twice drops
            // to 1, never to 0.
            if (spare_needs.land >= 0) met[(size_t)spare_needs.land]--;
            if (spare_needs.piece >= 0) met[(size_t)spare_needs.piece]--;
        }
        sites->push_back({spot, first_zombies, first_radius, 0});
        // The needs are read from the spot itself, so the site also counts for another need it
        // happens to meet.
        Site_Needs n = needs_at(spot);
        n.added = true;
        if (n.land >= 0) met[(size_t)n.land]++;
        if (n.piece >= 0) met[(size_t)n.piece]++;
        sn.push_back(n);
    }

    // More sites than before share the same horde.
    const i64 n = (i64)sites->size();
    if ((size_t)n > sites_before) {
        // Moved sites keep their zombies; only a longer list divides the total again, with the
        // remainder going to the first sites. A total of 302 over 4 sites gives 76, 76, 75, 75.
        // The floor of 1 can raise the total when there are fewer zombies than sites.
        for (i64 s = 0; s < n; s++)
            (*sites)[(size_t)s].zombies = std::max<i64>(zombie_total / n + (s < zombie_total % n ? 1 : 0), 1);
    }
}
