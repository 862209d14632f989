// The install's frame steps, the whole install in one frame, the restore's
// follow-up, the place load's install and the frame's install drive.
#include "shell/install_frame.h"
#include "draw/playarea_veil.h"
#include "shell/camera_motion.h"
#include "abilities/tick_extras.h"
#include "campaign/campaign.h"
#include "campaign/map_load.h"
#include "campaign/plan.h"
#include "campaign/planning_reset.h"
#include "campaign/stage_install.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "draw/bldg_tints.h"
#include "draw/dead_ground.h"
#include "draw/wall_mesh.h"
#include "draw/world_meshes.h"
#include "install/install.h"
#include "install/procedural.h"
#include "install/water_level.h"
#include "install/worldsnap.h"
#include "map/dedupe.h"
#include "render/batches.h"
#include "render/bldg3d.h"
#include "sim/sim_driver.h"
#include "state/dev_state.h"
#include "shell/loading_screen.h"
#include "state/dev_state.h"

#include <chrono>
#include <thread>

// Frame steps: each hands its share of the result to the world and to the
// drawing's GPU buffers (none are made without a graphics layer).
void osm_install_step(Osm_Map* map, Install_Result* r, i64 step) {
    Install_World& w = install_world;
    switch (step) {
        case 0:  // water: the quads to draw, the depth map moves into the world, the level texture
            // A city generated ahead of the map gets its meshes first, as the map's replace them.
            world_follow_pending();
            // A new grid: the cell and walkable views are built afresh.
            dev_state.debug_cells_rebuild = true;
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
            // The new stage's play-area veil and outside mask, before planning starts on it.
            build_playarea_veil();
            dev_state.debug_cells_rebuild = true;  // the cell views show the new grid
            planning_reset(Planning_Reset_Road::Install);
            camera_requests_run();
            break;
        default:
            break;
    }
}

void osm_install_now(Osm_Map* map, Install_Result* figures) {
    Install_Result r;
    stage_install_input(&install_state.stage);
    osm_install_cpu(map, &r);
    stage_install_done();
    for (i64 s = 0; s < 5; ++s) osm_install_step(map, &r, s);
    if (figures) {
        figures->bake = r.bake;
        for (i64 k = 0; k < INSTALL_TIMED_STEPS; ++k) figures->ms[k] = r.ms[k];
        figures->phase.store(r.phase.load());
    }
    install_result_free(&r);
}

namespace {

// The drawing's share of following a restored world: the building tints for
// the view shown, the bridge gaps' batch, and the dead ground drawn afresh
// when the battle had changed buildings.
void restored_draw(bool dead_ground_redo) {
    install_state.restore_draw_due = false;
    install_state.restore_dead_ground_due = false;
    bldg_tints_rebuild();
    rebuild_bridge_gap_batch();
    bridge_gaps_changed = false;
    if (dead_ground_redo) dead_ground.rebuild_all = true;
    dev_state.debug_cells_rebuild = true;
}

// One frame step of a staged install whose computing is done; true when the last ran.
bool install_finish_step(Install_Job* job) {
    if (job->step == 0) stage_install_done();
    osm_install_step(job->map, &job->result, job->step);
    job->step += 1;
    if (job->step > 4) {
        install_result_free(&job->result);
        delete job;
        return true;
    }
    return false;
}

}  // namespace

void worldsnap_restored() {
    restored_draw(battle_extras.buildings_changed);
    dev_state.debug_cells_rebuild = true;  // the cell views show the restored grid
    battle_extras.buildings_changed = false;
    planning_reset(Planning_Reset_Road::Restore);
    camera_requests_run();
}

bool worldsnap_restore_all() {
    if (!worldsnap_restore()) return false;
    worldsnap_restored();
    return true;
}

void world_follow_pending() {
    City_Built& cb = city_built;
    if (cb.meshes_due) {
        cb.meshes_due = false;
        world_meshes_city(cb.city.size, cb.city.blocks, cb.city.buildings);
        dev_state.debug_cells_rebuild = true;
    }
    if (install_state.restore_draw_due) restored_draw(install_state.restore_dead_ground_due);
}

bool osm_job_finish() {
    Osm_Load_Job* job = osm_job_ended();
    if (!job) return false;
    bool installed = false;
    if (job->status.load() == (u32)Osm_Status::Ready) {
        // No path: the install takes no snapshot. The place file holds the
        // finished map, so the grid bake is that file's.
        set_pending_map_path("");
        if (!job->result.file.empty()) set_pending_bake(job->result.file);
        osm_install_now(&job->result.map);
        osm_map_destroy(&job->result.map);
        load_prep_from_disk(job->name);
        installed = true;
    }
    osm_job_release();
    return installed;
}

Install_Drive install_frame_drive() {
    Install_State& st = install_state;
    world_follow_pending();
    if (st.job && !st.job->done.load()) return Install_Drive::Loading;
    if (!st.restore_request && !st.pending_present) return Install_Drive::Idle;
    if (st.loading_request) {
        st.loading_request = false;
        st.staged = true;
        return Install_Drive::Loading;
    }
    if (st.restore_request) {
        st.restore_request = false;
        if (worldsnap_restore_all()) {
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
            stage_install_input(&st.stage);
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

bool install_frames_headless() {
    for (i64 frame = 0; frame < 10000000; ++frame) {
        if (install_state.job && !install_state.job->done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (install_closing_frame()) continue;
        switch (install_frame_drive()) {
            case Install_Drive::Installed: install_finished(); return true;
            case Install_Drive::Idle: return false;
            case Install_Drive::Loading: break;
        }
    }
    return false;
}

std::vector<i64> campaign_stage_civilians(const Scenario_Entry& e, i64 stages) {
    std::vector<i64> figures;
    if (play_scenario(e, false, false, false, false, false) != Play_Outcome::Started) return {};
    for (i64 s = 0; s < stages; ++s) {
        if (s > 0) campaign_continue();
        if (!install_frames_headless() || campaign_run.stage != s) return {};
        figures.push_back(install_world.start_civilians[1]);  // before any assist thins the crowd
    }
    return figures;
}
