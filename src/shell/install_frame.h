// The map install's frame-thread half: the five steps that hand a computed
// install to the drawing and reset planning on the new world, what follows a
// restored world snapshot, and the drive that runs a pending install (or a
// snapshot restore) from the play frame, staged across frames behind the
// loading screen. The computing half is install/install.h; it reaches the
// steps and the restore's follow-up through game_hooks.
//
// Entry points:
//   install_frame_drive   once a frame of the play screen, after osm_job_finish:
//                         returns Install_Drive::Loading while the loading screen
//                         must be drawn instead of the play screen
//   osm_install_step      frame step 0..4 of an install (game_hooks.install_step)
//   worldsnap_restored    the drawing and planning after worldsnap_restore
//                         (game_hooks.worldsnap_restored)
#pragma once
#include "core/base.h"

struct Osm_Map;
struct Install_Result;

enum class Install_Drive : u8 { Idle, Loading, Installed };
Install_Drive install_frame_drive();

void osm_install_step(Osm_Map* map, Install_Result* r, i64 step);
void worldsnap_restored();
