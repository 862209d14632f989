// The building view's records that rules and drawing share: which view is
// shown (bldg_view, picked each frame by draw/bldg_view.h from the player's
// toggled and held views) and what holds each building (bldg_unit_marks: the
// garrisons and towers, written by the garrison rules and the tint pass, the
// out-of-ammunition flags by the guns' side). The tints built from them are
// draw/bldg_tints.h.
//
// Entry points: bldg_view, bldg_view_toggled, bldg_view_held, bldg_unit_marks.
#pragma once
#include <vector>

#include "core/base.h"

enum class Bldg_View : u8 { None, Classes, Height, Demolition, Seek_Destroy, Ownership };
extern Bldg_View bldg_view;
// The player's sources of a view (bldg_view_mode_update picks among them):
// the view toggled on by its key or button, and the view held down.
extern Bldg_View bldg_view_toggled;
extern Bldg_View bldg_view_held;

// What holds each building (bldg_unit_marks_collect fills it from the
// garrisons and roof units at every view change and tint pass): per building the
// garrison level (0 none), the code of the tower on it (0 none, 1 sniper,
// 2 mortar, 3 gas mortar, 4 fire mortar, 5 howitzer, 6 MLRS, 7 Turret,
// 8 railgun), the out-of-ammunition flag (set by the guns' side; kept), and
// the garrisoned buildings that Seek & Destroy can turn out. Indices past the
// end count as nothing.
struct Bldg_Unit_Marks {
    std::vector<u8> garrison_level;
    std::vector<u8> tower;
    std::vector<u8> out_of_ammo;
    std::vector<i64> garrisoned;
};
extern Bldg_Unit_Marks bldg_unit_marks;
