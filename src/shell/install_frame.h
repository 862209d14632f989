// The map install's frame-thread half: the five steps that hand a computed
// install to the drawing and reset planning on the new world, the whole
// install in one frame, what follows a restored world snapshot, the place
// load's install, and the drive that runs a pending install (or a snapshot
// restore) from the play frame, staged across frames behind the loading
// screen. The computing half is install/install.h: the shell fills the
// stage's input before it starts and runs the steps when it reports done.
//
// Entry points:
//   install_frame_drive   once a frame of the play screen, after osm_job_finish:
//                         returns Install_Drive::Loading while the loading screen
//                         must be drawn instead of the play screen
//   osm_job_finish        once a frame of the play screen, before install_frame_drive:
//                         installs the map of an ended place load; true in the frame it did
//   osm_install_now       the whole install in this frame
//   osm_install_step      frame step 0..4 of an install
//   worldsnap_restored    the drawing and planning after a worldsnap_restore
//   worldsnap_restore_all worldsnap_restore and, when the snapshot fitted, worldsnap_restored
//   world_follow_pending  the drawing catches up with a new generated city or a
//                         snapshot restored by the rules (before the world is drawn)
//   install_frames_headless  the frames' install road run to planning without a
//                         window (tools, tests and benchmarks)
//   campaign_stage_civilians  the civilians every stage of a campaign seeds, on that road
#pragma once
#include <vector>
#include "core/base.h"

struct Osm_Map;
struct Install_Result;
struct Scenario_Entry;

enum class Install_Drive : u8 { Idle, Loading, Installed };
Install_Drive install_frame_drive();
bool osm_job_finish();

// Input filled, osm_install_cpu, the stage's follow-up, steps 0..4, freed.
// figures (optional) gets the result's report.
void osm_install_now(Osm_Map* map, Install_Result* figures = nullptr);
void osm_install_step(Osm_Map* map, Install_Result* r, i64 step);
void worldsnap_restored();
bool worldsnap_restore_all();
void world_follow_pending();
// The install road as the frames run it (the loading screen while the job
// computes, the closing frames, the play frame's drive and the end of the
// install), looped without a window until planning; true when it got there.
bool install_frames_headless();
// The civilians each of the entry's first `stages` stages seeds as laid:
// the first started by PLAY, each later one by the continue after a won
// stage (the stage's settings and crowd cap with it), each installed on that
// road. Empty when a stage did not start or install. Leaves the last stage's
// world installed.
std::vector<i64> campaign_stage_civilians(const Scenario_Entry& e, i64 stages);
