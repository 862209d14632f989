// The main menu until its screens exist: the game's title and a line saying
// which setting starts a city. Entry points: menus_render (draws and commits),
// and the stand-ins of the menus' other screens below.
#pragma once

void menus_render();

// The menus' other screens and their scan, until they are built: the credits
// never open, the loadout's frame is this
// menu's, and the scenario scan leaves the list as it is.
void loadout_frame();
void refresh_scenario_list();
