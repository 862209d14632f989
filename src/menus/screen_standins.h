// The frame of the screen not built yet: the Workshop browser. Until it lands
// its frame is the main menu's. The frame loop calls it while its record says
// it is open (menus/workshop_browser.h).
// Entry point: ws_frame.
#pragma once

void ws_frame();
