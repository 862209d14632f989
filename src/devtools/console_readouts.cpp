// Sections: the crowd round the cursor; the vehicles.
#include "devtools/console_readouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "config/config.h"
#include "devtools/console_reply.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/kill_source.h"

// ---- the crowd round the cursor ----

void admin_row_crowd_stats(const Admin_Args& a) {
    // The area is a square of side d centred on the cursor, with b as half its side and never less
    // than 50. Measuring from its corner keeps the offsets of the zombies inside at 0 or above, as
    // the cell numbers need.
    const f32 b = std::max(config.mortar_range, 50.0f), d = 2 * b;
    const V2 corner{a.world.x - b, a.world.y - b};
    // A count grid of 4 m cells for the blast, a list grid of 2 m cells for
    // the spacing. Both hold only the cells zombies stand in: a mortar range
    // or blast of any size costs what the crowd costs, never a grid's worth.
    const i64 n4 = (i64)(0.25f * d) + 1, n2 = (i64)(0.5f * d) + 1;
    // A cell's key is its row times the grid width plus its column. With d = 100 the widths are 26
    // and 51, so an offset of (13, 9) falls in row 2, column 3, key 55 of the count grid and in
    // row 4, column 6, key 210 of the list grid.
    std::unordered_map<i64, i32> counts;
    std::unordered_map<i64, std::vector<i64>> lists;
    std::vector<i64> counted;
    for (i64 r = 0; r < units.count; r++) {
        if (units.kinds[(size_t)r] != Kind::Zombie) continue;
        const V2 o = units.positions[(size_t)r] - corner;
        // The upper edges are left out, so no cell number reaches the grid width. The negated form
        // also drops a position that is NaN.
        if (!(o.x >= 0 && o.x < d && o.y >= 0 && o.y < d)) continue;
        counts[(i64)(o.y * 0.25f) * n4 + (i64)(o.x * 0.25f)]++;
        lists[(i64)(o.y * 0.5f) * n2 + (i64)(o.x * 0.5f)].push_back(r);
        counted.push_back(r);
    }
    const i64 z = (i64)counted.size();
    // Leaving here also protects the percentage at the end, which divides by z.
    if (z == 0) {
        flash_raise("crowd stats: no zombie within mortar range of the cursor", false);
        return;
    }
    const f32 rad = std::max(config.mortar_blast_radius, 1.0f);
    // Cells (i, j) apart count when both offsets are within e + 1 and the
    // offset's length in metres is within the blast.
    const f64 e = std::floor(0.25 * (f64)rad);
    // Offsets are in cells, so the squared length is multiplied by 16, the square of 4 m. With a
    // blast of 10, (2, 1) gives 80 against 100 and counts, while (2, 2) gives 128 and does not.
    auto reaches = [&](i64 i, i64 j) {
        return (f64)std::llabs(i) <= e + 1 && (f64)std::llabs(j) <= e + 1 &&
               (f64)((i * i + j * j) * 16) <= (f64)rad * (f64)rad;
    };
    std::vector<std::pair<i64, i32>> cells(counts.begin(), counts.end());
    std::sort(cells.begin(), cells.end());
    // The number of offsets from -(e + 1) to e + 1 in both directions; a blast of 10 has e = 2 and
    // so 49.
    const f64 box = (2 * e + 3) * (2 * e + 3);
    i64 best = 0;
    for (const auto& [key, unused] : cells) {
        const i64 row = key / n4, col = key % n4;
        i64 sum = 0;
        // Takes the cheaper way to the same sum: look up every offset in the box, or walk all
        // occupied cells when they are fewer. Both ask reaches, so the answer does not depend on
        // the choice.
        if (box <= (f64)cells.size()) {
            const i64 k = (i64)e + 1;
            for (i64 i = -k; i <= k; i++)
                for (i64 j = -k; j <= k; j++) {
                    const i64 rr = row + i, cc = col + j;
                    // The bounds test must come before the key is formed, because a column off the
                    // edge would alias a cell in another row: with a width of 26, row 2 and column
                    // -1 give 51, which is row 1, column 25.
                    if (rr < 0 || cc < 0 || rr >= n4 || cc >= n4 || !reaches(i, j)) continue;
                    auto it = counts.find(rr * n4 + cc);
                    if (it != counts.end()) sum += it->second;
                }
        } else {
            for (const auto& [other, n] : cells)
                if (reaches(other / n4 - row, other % n4 - col)) sum += n;
        }
        best = std::max(best, sum);
    }
    // Crowded means closer than half the configured spacing, so 3 m gives 1.5 m. With spacing off
    // the same 1.5 m is used.
    const f32 s = config.zombie_spacing > 0 ? config.zombie_spacing * 0.5f : 1.5f;
    i64 packed = 0;
    for (i64 r : counted) {
        const V2 p = units.positions[(size_t)r], o = p - corner;
        const i64 cx = (i64)(o.x * 0.5f), cy = (i64)(o.y * 0.5f);
        bool near = false;
        // Looks through the zombie's own cell and the eight round it, and stops at the first
        // neighbour close enough.
        for (i64 i = -1; i <= 1 && !near; i++)
            for (i64 j = -1; j <= 1 && !near; j++) {
                const i64 yy = cy + i, xx = cx + j;
                if (yy < 0 || xx < 0 || yy >= n2 || xx >= n2) continue;
                auto it = lists.find(yy * n2 + xx);
                if (it == lists.end()) continue;
                for (i64 other : it->second) {
                    // Without this each zombie would find itself at distance 0 and all of them
                    // would count as packed.
                    if (other == r) continue;
                    const V2 q = units.positions[(size_t)other] - p;
                    if (q.x * q.x + q.y * q.y < s * s) {
                        near = true;
                        break;
                    }
                }
            }
        // Adds 1 or 0 for each zombie, so this counts zombies and not pairs: two standing close
        // together add 2.
        packed += near;
    }
    admin_flashf("%lld zombies in %.0f m: one %.0f m blast catches %lld, %.0f%% within %.1f m of another", (long long)z,
                 (double)b, (double)rad, (long long)best, (double)packed * 100 / (double)z, (double)s);
}

// ---- the vehicles ----

namespace {
const char* yes(bool b) { return b ? "true" : "false"; }
}  // namespace

void admin_row_bus_status(const Admin_Args&) {
    i64 out = 0;
    for (size_t i = 0; i < vehicles.apcs.size(); i++) {
        const Apc& v = vehicles.apcs[i];
        if (v.kind != Apc_Kind::Bus) continue;
        // Buses that are no longer alive still get their line below but do not add to the total.
        out += v.alive;
        std::printf("bus %zu: alive %s left %s carried %lld/%lld landed %lld returning %s leaving %s at (%.0f, %.0f)\n", i,
                    yes(v.alive), yes(v.left), (long long)v.carried, (long long)config.bus_capacity, (long long)v.landed,
                    yes(v.returning), yes(v.leaving), (double)v.pos.x, (double)v.pos.y);
    }
    // Pushes the printed lines out now, since stdout may hold them back in its buffer.
    std::fflush(stdout);
    // The riding and landed figures are the running totals in units.specials, not sums over the
    // buses listed above.
    admin_flashf("%lld bus(es) out, %lld civilians riding or gone with one, %lld set down in a zone", (long long)out,
                 (long long)units.specials.bused, (long long)units.specials.bus_landed);
}

void admin_row_vehicle_status(const Admin_Args&) {
    for (size_t i = 0; i < vehicles.apcs.size(); i++) {
        const Apc& v = vehicles.apcs[i];
        // Tanks and bulldozers each have their own fields to print. Other kinds, buses among them,
        // get no line here.
        if (v.kind == Apc_Kind::Tank)
            std::printf("tank %zu: alive %s leaving %s shells fired %lld at (%.0f, %.0f)\n", i, yes(v.alive),
                        yes(v.leaving), (long long)v.fired, (double)v.pos.x, (double)v.pos.y);
        else if (v.kind == Apc_Kind::Dozer)
            std::printf("bulldozer %zu: alive %s routing %s plowing %s pushing %lld at (%.0f, %.0f)\n", i, yes(v.alive),
                        yes(v.routing), yes(v.plowing), (long long)v.pushing, (double)v.pos.x, (double)v.pos.y);
    }
    // Indexed by the phase's value, so the names must keep the enum's order; the remainder by 4
    // keeps the index inside the table.
    static constexpr const char* PHASES[4] = {"Inbound", "Loading", "Carrying", "Leaving"};
    for (size_t i = 0; i < vehicles.medevacs.size(); i++) {
        const Medevac& m = vehicles.medevacs[i];
        std::printf("medevac %zu: alive %s phase %s carried %lld at (%.0f, %.0f)\n", i, yes(m.alive),
                    PHASES[(size_t)m.phase % 4], (long long)m.carried, (double)m.pos.x, (double)m.pos.y);
    }
    std::fflush(stdout);
    const Specials& s = units.specials;
    admin_flashf("kills: bulldozer %lld tank %lld; medevac aboard %lld landed %lld flown off %lld",
                 (long long)units.kills[(size_t)Kill_Source::Dozer], (long long)units.kills[(size_t)Kill_Source::Tank],
                 (long long)s.medevac_aboard, (long long)s.medevac_landed, (long long)s.medevac_flown);
}
