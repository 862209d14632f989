// The selection stat panel, until it is built: closing it (the battle's end
// does) has nothing to close.
// Entry points: stat_panel_close.
#pragma once

void stat_panel_close();
