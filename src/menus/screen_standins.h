// The frames of the screens not built yet: the mods screen, the Workshop
// browser and the leaderboard screen. Until each lands its frame is the
// main menu's. The frame loop calls them while their records say they are
// open (mods/frame_standins.h, online/frame_standins.h).
// Entry points: frame_mods_screen, ws_frame, lb_screen_frame.
#pragma once

void frame_mods_screen();
void ws_frame();
// The leaderboard screen's frame; until it exists, the stand-in menu's.
void lb_screen_frame();
