// The world snapshot: taken at the end of an install, put back by a retry.
#include "install/worldsnap.h"
#include <bit>
#include <cmath>
#include <cstring>
#include <cstdio>
#include "config/config.h"
#include "sim/sim_driver.h"
#include "world/astar_scratch.h"
#include "world/evac_zones.h"
#include "sim/danger.h"
#include "world/buildings.h"

World_Snapshot world_snapshot;

void worldsnap_settings(f32 out[4]) {
    out[0] = config.people_per_building_area;
    out[1] = config.scent_cell_size;
    out[2] = config.flow_cell_size;
    out[3] = config.danger_cell_size;
}

namespace {
// The installed world's frame and lists, which Install_World and
// World_Snapshot name alike: the take copies them one way, the restore back.
template <class To, class From>
void world_fields_copy(To& to, const From& from) {
    to.world_size = from.world_size;
    to.crop_offset = from.crop_offset;
    to.content_min = from.content_min;
    to.content_max = from.content_max;
    to.ring = from.ring;
    to.spawns = from.spawns;
    to.no_civ = from.no_civ;
}
// The grid as runs of one kind: each run's kind and the index past its end.
// Runs are long (open ground, water), so their ends are found eight cells at
// a time: the first byte of a word that differs from the run's kind.
void cell_runs(const std::vector<u8>& cells, std::vector<u8>* values, std::vector<u32>* ends) {
    const u8* c = cells.data();
    const size_t n = cells.size();
    for (size_t i = 0; i < n;) {
        const u8 v = c[i];
        const u64 fill = 0x0101010101010101ull * v;
        size_t e = i + 1;
        while (e + 8 <= n) {
            u64 w;
            std::memcpy(&w, c + e, 8);
            u64 diff = w ^ fill;
            if (diff) {
                int bit = std::endian::native == std::endian::little ? std::countr_zero(diff) : std::countl_zero(diff);
                e += (size_t)(bit / 8);
                break;
            }
            e += 8;
        }
        if (e + 8 > n)
            while (e < n && c[e] == v) ++e;
        values->push_back(v);
        ends->push_back((u32)e);
        i = e;
    }
}
}  // namespace

void worldsnap_clear() { world_snapshot = World_Snapshot{}; }

void worldsnap_take(i64 stage, i64 civilian_cap) {
    World_Snapshot& s = world_snapshot;
    const Install_World& w = install_world;
    const Buildings* b = &buildings;
    s = World_Snapshot{};
    s.key = install_state.pending_path;
    s.stage = stage;
    s.civilian_cap = civilian_cap;
    worldsnap_settings(s.settings);
    for (V2 p : w.ring) s.ring_in_file.push_back({p.x + w.crop_offset.x, p.y + w.crop_offset.y});
    world_fields_copy(s, w);
    s.start_civilians = units.n_civilian;
    s.cell_count = (i64)b->cells.size();
    cell_runs(b->cells, &s.run_values, &s.run_ends);
    s.bridge_words = (i64)b->bridge.size();
    for (size_t i = 0; i < b->bridge.size(); ++i)
        if (b->bridge[i]) {
            s.bridge_index.push_back((u32)i);
            s.bridge_value.push_back(b->bridge[i]);
        }
    s.colors = b->colors;
    s.destroyed = b->destroyed;
    // A copy that cannot be allocated leaves the snapshot empty: a retry then
    // installs the map afresh.
    if (!scent_clone(&s.scent, units.scent) || !flow_clone(&s.flow, units.flow) || !crowd_snapshot_take(&s.crowd)) {
        std::fprintf(stderr, "world snapshot: out of memory copying the fields and crowd; no snapshot kept\n");
        s = World_Snapshot{};
        return;
    }
    s.taken = true;
}

bool worldsnap_restore() {
    const World_Snapshot& s = world_snapshot;
    Buildings* b = &buildings;
    // A snapshot that does not fit the live world restores nothing at all.
    if (!s.taken || s.cell_count != (i64)b->cells.size() || s.bridge_words != (i64)b->bridge.size() ||
        s.colors.size() != b->colors.size() || s.destroyed.size() != b->destroyed.size())
        return false;
    if (!s.run_ends.empty() && (i64)s.run_ends.back() != s.cell_count) return false;
    // The fields are copied first: when that cannot be allocated nothing changes.
    Scent scent;
    Flow flow;
    if (!scent_clone(&scent, s.scent) || !flow_clone(&flow, s.flow)) {
        std::fprintf(stderr, "world snapshot: out of memory copying the fields back; the map is installed afresh\n");
        return false;
    }
    Install_World& w = install_world;
    world_fields_copy(w, s);
    u32 at = 0;
    for (size_t r = 0; r < s.run_values.size(); ++r) {
        std::fill(b->cells.begin() + at, b->cells.begin() + s.run_ends[r], s.run_values[r]);
        at = s.run_ends[r];
    }
    std::fill(b->bridge.begin(), b->bridge.end(), 0);
    for (size_t i = 0; i < s.bridge_index.size(); ++i) b->bridge[s.bridge_index[i]] = s.bridge_value[i];
    b->colors = s.colors;
    b->destroyed = s.destroyed;
    b->bldg_dmg.assign(b->rects.size(), 0.0f);
    b->barricades.clear();
    b->barricade_cell.clear();
    b->barricades_dirty = true;
    evac_zones_clear(b);
    b->bridge_gaps.clear();
    b->ground_opened.clear();
    b->bridge_collapse.clear();
    b->bridge_hp.clear();
    b->bridge_span.clear();
    b->fields_synced = 0;
    b->fields_opened = 0;
    b->fields_sync_hold = false;
    b->rubble.tiles.clear();
    b->rubble.active = false;
    b->rubble.gen += 1;
    b->rubble.reset_gen += 1;  // the rubble meshes of the battle go with it
    b->rubble.dirty.clear();
    b->fallen.clear();
    b->recolor.clear();
    b->ground_dirty.clear();
    b->colors_dirty = true;
    b->levelled = 0;
    astar_scratch_ensure(&b->astar);

    sim_battle_reset();
    // The last battle's danger must not frighten the retry's civilians.
    danger_build(&danger, s.world_size, s.settings[3]);
    // Scent and flow as the install built them: the flow field's first
    // search is due at the first tick, as after an install.
    units.scent = std::move(scent);
    units.flow = std::move(flow);
    crowd_snapshot_restore(s.crowd);
    // Both starting counters take the one value the snapshot keeps.
    w.start_civilians[0] = w.start_civilians[1] = s.start_civilians;
    // The drawing follows the world put back before the next tick, unless
    // the caller has it follow at once (shell/install_frame.h worldsnap_restored).
    install_state.restore_draw_due = true;
    return true;
}
