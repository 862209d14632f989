// The install's frame steps, the restore's follow-up and the frame's install drive.
#include "shell/install_frame.h"
#include "shell/camera_motion.h"
#include "abilities/tick_extras.h"
#include "campaign/plan.h"
#include "campaign/planning_reset.h"
#include "config/config.h"
#include "draw/bldg_tints.h"
#include "draw/dead_ground.h"
#include "draw/wall_mesh.h"
#include "draw/world_meshes.h"
#include "install/install.h"
#include "install/water_level.h"
#include "install/worldsnap.h"
#include "map/dedupe.h"
#include "render/batches.h"
#include "render/bldg3d.h"
#include "sim/sim_driver.h"

// Frame steps: each hands its share of the result to the world and to the
// drawing's GPU buffers (none are made without a graphics layer).
void osm_install_step(Osm_Map* map, Install_Result* r, i64 step) {
    Install_World& w = install_world;
    switch (step) {
        case 0:  // water: the quads to draw, the depth map moves into the world, the level texture
            // The last world's broken bridge spans are no longer drawn.
            mesh_release(&world_meshes.bridge_gaps);
            bridge_gaps_changed = false;
            world_meshes_water(r->water_quads);
            w.water_depth = std::move(r->water_depth);
            r->water_depth = Water_Depth_Map{};
            water_level_rebuild();
            break;
        case 1:  // greens and dead ground
            world_meshes_greens(r->green_verts, r->green_colors);
            dead_ground_from_verts(r->dead_quads);
            break;
        case 2:  // ground plane and roads
            w.road_mesh = map->road_mesh;
            world_meshes_ground(w.world_size, config.col_street);
            world_meshes_roads(map->road_mesh, r->road_colors);
            break;
        case 3:  // buildings
            w.building_tris = map->building_tris;
            b3d_release();  // the last world's 3D buildings
            world_meshes_buildings(map->building_tris, w.bldg_vert_colors);
            break;
        case 4:
            planning_reset(Planning_Reset_Road::Install);
            camera_requests_run();
            break;
        default:
            break;
    }
}

void worldsnap_restored() {
    bldg_tints_rebuild();
    rebuild_bridge_gap_batch();
    bridge_gaps_changed = false;
    if (battle_extras.buildings_changed) {
        dead_ground.rebuild_all = true;
        battle_extras.buildings_changed = false;
    }
    planning_reset(Planning_Reset_Road::Restore);
    camera_requests_run();
}

Install_Drive install_frame_drive() {
    Install_State& st = install_state;
    if (st.job && !st.job->done.load()) return Install_Drive::Loading;
    if (!st.restore_request && !st.pending_present) return Install_Drive::Idle;
    if (st.loading_request) {
        st.loading_request = false;
        st.staged = true;
        return Install_Drive::Loading;
    }
    if (st.restore_request) {
        st.restore_request = false;
        if (worldsnap_restore()) {
            fresh_load_lay();
            return Install_Drive::Installed;
        }
        // A snapshot that does not fit the world is not half-used: the map
        // of the stage is read again and installed afresh.
        if (!st.pending_present) {
            Osm_Map m;
            if (st.pending_path.empty() || !cache_read(st.pending_path, false, &m).ok) return Install_Drive::Idle;
            if (st.pending_path.rfind("maps/", 0) != 0) osm_dedupe_buildings(&m);
            st.pending = std::move(m);
            st.pending_present = true;
        }
        st.staged = false;
    }
    if (st.staged) {
        if (!st.job) {
            st.job = install_start();
            return Install_Drive::Loading;
        }
        if (!install_finish_step(st.job)) return Install_Drive::Loading;
        st.job = nullptr;
        st.staged = false;
    } else {
        osm_install_now(&st.pending);
    }
    osm_map_destroy(&st.pending);
    st.pending_present = false;
    // The plan saved for the stage's key goes down on the world just installed.
    fresh_load_lay();
    return Install_Drive::Installed;
}
