/*
 * Moves the selection and the camera to a special building taken from special_reach.glow_list.
 * Both entry points call bldg_glow_list first and read the list after it, then hand their choice
 * to building_focus. The "next" shortcut derives a starting building from the current selection,
 * while the "first" one takes the head of the list and does nothing when it is empty.
 */
#include "planning/unpicked.h"

#include <optional>
#include <vector>

#include "core/game_status.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "planning/special_reach.h"
#include "planning/unit_price.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "state/selection.h"
#include "sim/units.h"

// Selects a special building and glides the camera to its stand point.
static void building_focus(i64 b) {
    sel_clear();
    // The selection stores the index plus one, so building 0 is held as 1; bldg_next_unpicked
    // subtracts it again.
    selection.building = b + 1;
    const std::vector<V2>& stand = install_world.table.stand;
    if (b >= 0 && b < (i64)stand.size()) {
        camera.glide_target = stand[(size_t)b];
        camera.glide_on = true;
    }
}

void bldg_next_unpicked() {
    if (!game_planning()) return;
    const Selection& s = selection;
    i64 a = s.building - 1;
    if (!(bldg_index_ok(a) && !bldg_destroyed(a))) {
        a = -1;
        const i64 u = sel_single_unit();
        if (u >= 0 && s.units.size() == 1 && s.helis.empty() && s.zones.empty() && s.evacs.empty()) {
            const Kind k = units.kinds[(size_t)u];
            if (k == Kind::Sniper || k == Kind::Mortar || k == Kind::Nest) {
                a = bldg_at_stand_point(units.positions[(size_t)u]);
            } else if (k == Kind::Garrison) {
                std::optional<Garrison_Post> post = garrison_of_unit(u);
                a = post ? post->bldg : -1;
            }
        }
    }
    bldg_glow_list();
    const std::vector<i32>& list = special_reach.glow_list;
    if (list.empty()) {
        flash_raise(lang_get("bar.flash.no_unpicked"), false);
        return;
    }
    // Starting from the head gives the wrap. With the list 3, 7, 12, a start of 7 finds 12, while
    // 12 finds nothing larger and falls back to 3. A start of -1 also yields 3. The scan relies on
    // ascending order.
    i64 next = list[0];
    for (i32 b : list)
        if (b > a) {
            next = b;
            break;
        }
    building_focus(next);
}

void bldg_first_unpicked() {
    bldg_glow_list();
    const std::vector<i32>& list = special_reach.glow_list;
    if (!list.empty()) building_focus(list[0]);
}
