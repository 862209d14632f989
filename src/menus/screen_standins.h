// The frames of the screens not built yet: the mods screen and the Workshop
// browser. Until each lands its frame is the main menu's. The frame loop
// calls them while their records say they are open (mods/frame_standins.h).
// Entry points: frame_mods_screen, ws_frame.
#pragma once

void frame_mods_screen();
void ws_frame();
