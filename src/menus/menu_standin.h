// The main menu until its screens exist: the game's title and a line saying
// which setting starts a city. Entry points: menus_render (draws and commits),
// and the stand-ins of the menus' other screens below.
#pragma once

void menus_render();

// The menus' scenario scan, until it is built: it leaves the list as it is.
void refresh_scenario_list();
