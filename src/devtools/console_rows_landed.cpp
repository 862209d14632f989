/*
 * These handlers back rows of the developer console: each takes the parsed arguments, acts through
 * another subsystem's functions or shared state, and most answer with a flash line. The rows that
 * work on the map start from the cursor's world point, look up a building or an outbreak site
 * there and return early with a message when nothing fits. The garrison and site rows change the
 * shared unit table, then call admin_spawn_tail before they report. Rows in that table are
 * positions and not lasting handles, so units are kept by id wherever a removal may come in
 * between.
 */
#include "devtools/console_rows_landed.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/config.h"
#include "config/keybinds.h"
#include "config/stockfiles.h"
#include "devtools/console.h"
#include "devtools/console_reply.h"
#include "install/install.h"
#include "planning/garrison.h"
#include "planning/outbreak.h"
#include "planning/unit_price.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "state/bldg_at_point.h"
#include "state/battle_marks.h"
#include "state/camera_view.h"
#include "state/dev_state.h"
#include "zones/ammo.h"

void admin_row_gpu_lost_test(const Admin_Args&) { dev_state.gpu_lost_test = true; }

void admin_row_reset_controls(const Admin_Args&) {
    // The defaults go in before binds_saved runs, so that call already sees the reset bindings.
    binds_reset_defaults();
    binds_saved();
    flash_raise("controls reset to their default keys", false);
}

void admin_row_game_files(const Admin_Args&) {
    // The console closes first, so that the prompt does not come up behind it.
    admin_close();
    stock_game_files_command();
}

void admin_row_zone_ammo(const Admin_Args&) {
    char line[FLASH_BYTES];
    zone_ammo_reply(line, sizeof line);
    flash_raise(line, false);
}

void admin_row_test_kill_marks(const Admin_Args& a) {
    // A golden-angle spiral: evenly spread, reaching 40 screen pixels out.
    constexpr f64 GOLDEN_ANGLE = 2.3999631;
    const i64 n = (i64)admin_number(a, 12, 1, KILL_MARKS);
    // Dividing by the zoom turns screen pixels into world units: at zoom 2 the spiral reaches 20
    // units. The floor keeps a zero zoom from dividing by zero.
    const f64 reach = 40.0 / std::max<f64>(camera.zoom, 1e-6);
    for (i64 j = 1; j <= n; j++) {
        // The square root gives each mark an equal share of the disc's area. With n = 4 the
        // distances are 0.5, 0.71, 0.87 and 1 times the reach, so the last mark sits on the rim.
        const f64 angle = (f64)(j - 1) * GOLDEN_ANGLE, d = reach * std::sqrt((f64)j / (f64)n);
        kill_marks_push({a.world.x + (f32)(d * std::cos(angle)), a.world.y + (f32)(d * std::sin(angle))},
                        config.kill_marks_max);
    }
    admin_flashf("kill marks: %lld", (long long)n);
}

void admin_row_spawn_garrison(const Admin_Args& a) {
    garrison_refresh_flags();
    i64 b = bldg_at_point(a.world);
    // The alias is taken before the range check, so an index that bldg_alias moves out of range is
    // refused as well.
    if (b >= 0) b = bldg_alias(b);
    if (b < 0 || b >= bldg_count()) {
        flash_raise("no building under the cursor", false);
        return;
    }
    const i64 held = bldg_held_by(b);
    if (held >= 0 && units.kinds[(size_t)held] == Kind::Garrison) {
        // Read before the stack, so the refusal names the level it stands at and the success
        // message adds one.
        const i64 level = unit_level(held);
        if (!tower_level_up(held)) {
            admin_flashf("that garrison is already at level %lld", (long long)level);
            return;
        }
        admin_spawn_tail();
        admin_flashf("stacked to level %lld: worth $%.0f", (long long)(level + 1),
                     (f64)unit_price(Kind::Garrison, level + 1, b, Payload::Blast));
        return;
    }
    if (!garrison_spawn(b, 1)) {
        flash_raise("no building under the cursor", false);
        return;
    }
    admin_spawn_tail();
    // The new garrison is taken to be the last row, which holds only while nothing adds or
    // reorders units between the spawn and this line.
    const i64 row = units.count - 1;
    // The crew's price before the building's own factor (a Reduced Cost pick, outside the zones).
    const f32 factor = bldg_price_factor(b), price = unit_price(Kind::Garrison, 1, b, Payload::Blast);
    // Dividing takes the building's factor back out: a price of 150 at factor 0.75 is shown as
    // 200. A factor of zero or less leaves the price as it is.
    admin_flashf("garrisoned a %.0f m wide building: reach %.0f m, worth $%.0f a crew", (f64)bldg_width(b),
                 (f64)garrison_of_unit(row)->reach, (f64)(factor > 0 ? price / factor : price));
}

void admin_row_remove_spawn_point(const Admin_Args& a) {
    std::vector<Erupted_Site>& sites = outbreak_state.erupted;
    const f64 within = admin_number(a, 300, 0, 1e9);
    const f32 r_default = outbreak_site_radius();
    i64 best = -1;
    f64 best_d = 0;
    for (i64 i = 0; i < (i64)sites.size(); i++) {
        const Erupted_Site& s = sites[(size_t)i];
        const f64 d = std::hypot((f64)s.position.x - a.world.x, (f64)s.position.y - a.world.y);
        // A site counts as near within the typed distance or its own radius, whichever is larger,
        // so a click inside a wide site finds it even with a typed 0. A site without a radius uses
        // the default one.
        const f64 reach = std::max(within, (f64)(s.radius > 0 ? s.radius : r_default));
        // On equal distances the earlier site stays, because a later one must be strictly nearer.
        if (d <= reach && (best < 0 || d < best_d)) best = i, best_d = d;
    }
    if (best < 0) {
        flash_raise("no outbreak site near the cursor", false);
        return;
    }
    // Copied by value, since the erases below move or destroy the element it came from.
    const V2 point = sites[(size_t)best].position;
    // A dev scenario's spawn points line up with the sites they laid.
    std::vector<Spawn_Entry>& spawns = install_world.spawns;
    // Settled before anything is erased, because inside the loop the two lists differ by one entry
    // between their erases.
    const bool paired = spawns.size() == sites.size();
    i64 removed = 0, gone = 0;
    // Walking from the end keeps the indices still to be visited valid after an erase.
    for (i64 i = (i64)sites.size() - 1; i >= 0; i--) {
        const Erupted_Site& s = sites[(size_t)i];
        // The exact comparison takes sites stacked on the very same coordinates, not mere
        // neighbours.
        if (s.position.x != point.x || s.position.y != point.y) continue;
        // The site's ids run from first_id up to but not including end_id. The row is looked up
        // afresh for each id, as a removal may shift rows, and a negative row means the unit no
        // longer stands.
        for (i64 id = s.first_id; id < s.end_id; id++) {
            const i64 row = unit_index(id);
            if (row >= 0 && units.kinds[(size_t)row] == Kind::Zombie) unit_remove(row), gone++;
        }
        // The reference s must not be used past this point, since the erase invalidates it.
        sites.erase(sites.begin() + i);
        if (paired) spawns.erase(spawns.begin() + i);
        removed++;
    }
    admin_spawn_tail();
    if (removed == 1)
        admin_flashf("outbreak site removed for this battle -- %lld zombie(s) gone, %lld site(s) left", (long long)gone,
                     (long long)sites.size());
    else
        admin_flashf("%lld outbreak sites stacked on that point removed for this battle -- %lld zombie(s) gone, "
                     "%lld site(s) left", (long long)removed, (long long)gone, (long long)sites.size());
}
