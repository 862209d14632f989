// World snapshot: at the end of every install of a map file the freshly
// installed world (grid, building state, flow field, crowd, play area, spawns)
// is copied here, so a RETRY of the same stage or a co-op guest starting the
// host's battle puts it back without installing the map again.
//
// Entry points: worldsnap_take (inside the install), worldsnap_clear,
// worldsnap_restore (false, with nothing changed, when the snapshot does not
// fit the live world: the caller then installs the map afresh; on success the
// caller has planning follow, and the drawing follows at once or before the
// next tick: shell/install_frame.h worldsnap_restored, world_follow_pending),
// worldsnap_settings. The retry's test, worldsnap_matches, is the campaign's
// (campaign/stage_install.h), as is the stage a take is tagged with.
#pragma once
#include <string>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"
#include "install/install.h"
#include "sim/scent.h"
#include "sim/snapshot.h"
#include "sim/units.h"

struct World_Snapshot {
    bool taken = false;
    std::string key;             // pending map path at install
    i64 stage = 0;
    i64 civilian_cap = 0;
    f32 settings[4] = {};        // people per area, scent, flow and danger cell sizes
    std::vector<V2> ring_in_file;
    V2 world_size{}, crop_offset{};
    V2 content_min{}, content_max{};
    std::vector<V2> ring;
    std::vector<Spawn_Entry> spawns;
    std::vector<Circle> no_civ;
    i64 start_civilians = 0;
    i64 cell_count = 0;
    std::vector<u8> run_values;
    std::vector<u32> run_ends;
    i64 bridge_words = 0;
    std::vector<u32> bridge_index;
    std::vector<u64> bridge_value;
    std::vector<u32> colors;
    std::vector<u8> destroyed;
    Scent scent;
    Flow flow;
    Crowd_Snapshot crowd;
};
extern World_Snapshot world_snapshot;

// Tagged with the campaign stage and the crowd cap the world was seeded under.
void worldsnap_take(i64 stage, i64 civilian_cap);
void worldsnap_clear();
bool worldsnap_restore();
// The settings a snapshot keeps: people per area, scent, flow and danger cell sizes.
void worldsnap_settings(f32 out[4]);
