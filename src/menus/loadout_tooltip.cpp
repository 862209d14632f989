/*
 * Fills a stat panel with what one battle ability does, reading the figures from the config.
 * loadout_item_tooltip sets the header and a default title, lets ability_rows add the rows of that
 * ability, then appends the arrival and unlock times and, for one ability, a note. Rows appear in
 * the order they are added, so the order of the calls is the layout. The panel belongs to the
 * caller and must come in zeroed, since rows are appended to what it holds.
 */
#include "menus/loadout_tooltip.h"

#include <algorithm>

#include "config/config.h"
#include "config/tool_lookups.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "core/loadout.h"
#include "hud/statpanel_rows.h"
#include "input/toolbar_labels.h"
#include "lang/lang.h"
#include "planning/stock.h"

namespace {

// Opens the combat section; the rows added after it stand under this heading, so callers place it
// before their damage and range rows.
void combat(Stat_Panel* p) { statp_heading(p, "statpanel.sect_combat"); }

// Replaces the tool's name that loadout_item_tooltip has already put in the title.
void set_title(Stat_Panel* p, std::string_view key) { p->title = lang_get(key); }

// A magazine of 0 or less has no ammunition section.
void ammo(Stat_Panel* p, i64 magazine, i64 reloads, f32 reload_seconds) {
    if (magazine > 0) statp_ammo_rows(p, magazine, reloads, reload_seconds);
}

// The friendly-fire setting of the run being played.
bool autonomous_friendly_fire() {
    const Config& c = config;
    // Hardcore and ultra have settings of their own; the default branch serves the remaining modes
    // with the plain one.
    switch (game_status.run_mode) {
        case Run_Mode::Ultra: return c.ultra_hardcore_autonomous_friendly_fire;
        case Run_Mode::Hardcore: return c.hardcore_autonomous_friendly_fire;
        default: return c.autonomous_friendly_fire;
    }
}

// One case per ability, without a default, so an item with no case adds no rows. A case that calls
// set_title relies on the caller having written the general title before this runs.
void ability_rows(Stat_Panel* p, Loadout_Item item) {
    const Config& c = config;
    switch (item) {
        case Loadout_Item::Police:
            // A negative squad size in the settings is shown as 0.
            tooltip_add_line(p, "lotip.officers", statp_count(std::max<i64>(c.police_squad_size, 0)));
            statp_combat_rows(p);
            break;
        case Loadout_Item::Bomber:
            combat(p);
            tooltip_add_line(p, "lotip.bombs", statp_count(c.bomber_bomb_count));
            statp_damage_rows(p, c.bomber_damage, 1);
            statp_radius_row(p, "statpanel.blast", c.bomber_blast_radius);
            break;
        case Loadout_Item::Firebomb:
            tooltip_add_line(p, "lotip.bombs", statp_count(c.firebomb_count));
            statp_radius_row(p, "statpanel.fire_patch", c.firebomb_radius);
            tooltip_add_line(p, "statpanel.lasts", statp_seconds(c.firebomb_burn_seconds));
            break;
        case Loadout_Item::Stungas:
            statp_radius_row(p, "statpanel.gas_cloud", c.stungas_radius);
            tooltip_add_line(p, "statpanel.lasts", statp_seconds(c.stungas_duration));
            break;
        case Loadout_Item::Heli: {
            set_title(p, "statpanel.title_heli");
            combat(p);
            const f32 rate = c.heli_fire_rate;
            // The config holds shots per second, while the row also wants the seconds between
            // shots: a rate of 10 gives 1 / 10 = 0.1 s. A rate of 0 or less passes 0 and avoids
            // the division.
            statp_fire_rate_row(p, lang_fill("statpanel.per_second", {{"n", statp_whole(rate)}}), rate > 0 ? 1 / rate : 0);
            statp_damage_rows(p, c.heli_damage, 1);
            tooltip_add_line(p, "statpanel.kill_circle", statp_meters(c.heli_reticle_radius));
            tooltip_add_line(p, "statpanel.reach", statp_meters(c.heli_leash_radius));
            ammo(p, c.heli_magazine, c.heli_max_reloads, c.heli_reload_seconds);
            break;
        }
        case Loadout_Item::CallArms:
            // The setting is a fraction, so 0.25 is shown as 25; the rally boost further down is
            // already a percentage and is not multiplied.
            tooltip_add_line(p, "lotip.civilians_armed",
                             lang_fill("lotip.percent", {{"n", statp_whole(c.callarms_fraction * 100)}}));
            tooltip_add_line(p, "lotip.max_radius", statp_meters(c.callarms_radius_max));
            statp_combat_rows(p);
            break;
        case Loadout_Item::APC: {
            set_title(p, "statpanel.title_apc");
            combat(p);
            // The number of guns is fixed here and not read from the config, unlike the damage and
            // fire rate beside it.
            tooltip_add_line(p, "statpanel.guns", statp_count(4));
            statp_damage_rows(p, c.apc_damage, 1);
            // Here the config holds the cooldown, the reverse of the helicopter: 0.2 s gives 5.0
            // shots per second for each gun. A cooldown of 0 or less gives 0.
            const f32 each = c.apc_fire_cooldown > 0 ? 1 / c.apc_fire_cooldown : 0;
            statp_fire_rate_row(p,
                                lang_fill("statpanel.per_second_each", {{"n", frame_text_format("%.1f", (double)each)}}),
                                c.apc_fire_cooldown);
            statp_range_rows(p, 0, c.apc_range, 1, 0);
            ammo(p, c.apc_magazine, c.apc_max_reloads, c.apc_reload_seconds);
            break;
        }
        case Loadout_Item::Rally:
            tooltip_add_line(p, "lotip.radius", statp_meters(c.rally_radius));
            tooltip_add_line(p, "statpanel.lasts", statp_seconds(c.rally_duration));
            tooltip_add_line(p, "lotip.fire_rate_boost",
                             lang_fill("lotip.percent_plus", {{"n", statp_whole(c.rally_attack_speed_percent)}}));
            break;
        case Loadout_Item::Bus:
            set_title(p, "statpanel.title_bus");
            // Without a positive capacity the row is left out, whereas the medevac below shows a
            // 0.
            if (c.bus_capacity > 0) tooltip_add_line(p, "lotip.capacity", statp_count(c.bus_capacity));
            break;
        case Loadout_Item::Missile:
            combat(p);
            statp_damage_rows(p, c.missile_damage, 1);
            statp_radius_row(p, "statpanel.blast", c.missile_blast_radius);
            break;
        case Loadout_Item::Cure:
            statp_radius_row(p, "statpanel.gas_cloud", c.cure_radius);
            tooltip_add_line(p, "statpanel.lasts", statp_seconds(c.cure_cloud_seconds));
            break;
        case Loadout_Item::Medevac:
            set_title(p, "statpanel.title_medevac");
            tooltip_add_line(p, "lotip.capacity", statp_count(std::max<i64>(c.medevac_capacity, 0)));
            break;
        case Loadout_Item::Dozer:
            set_title(p, "statpanel.title_bulldozer");
            tooltip_add_line(p, "statpanel.crush", statp_meters(c.dozer_crush_radius));
            break;
        case Loadout_Item::Tank: {
            set_title(p, "statpanel.title_tank");
            combat(p);
            statp_damage_rows(p, c.tank_damage, 1);
            // Slow fire is told per minute: a cooldown of 4 s gives 60 / 4 = 15.
            const f32 per_min = c.tank_fire_cooldown > 0 ? 60 / c.tank_fire_cooldown : 0;
            statp_fire_rate_row(p, lang_fill("statpanel.per_minute", {{"n", statp_whole(per_min)}}), c.tank_fire_cooldown);
            // Base and reach are the same value, so the bar names a single distance and not a
            // span.
            loadout_min_range_row(p, c.tank_range, c.tank_range, c.tank_min_range);
            statp_radius_row(p, "statpanel.blast", c.tank_blast_radius);
            ammo(p, c.tank_magazine, c.tank_max_reloads, c.tank_reload_seconds);
            break;
        }
        case Loadout_Item::Nuke: tooltip_add_line(p, "statpanel.reach", statp_meters(c.nuke_radius)); break;
        case Loadout_Item::Demolition:
            tooltip_add_line(p, "lotip.min_height", statp_meters(c.demolition_min_height));
            break;
        case Loadout_Item::SeekDestroy:
            tooltip_add_line(p, "lotip.officers_garrison", statp_count(std::max<i64>(c.seek_destroy_police, 0)));
            statp_combat_rows(p);
            break;
        case Loadout_Item::Cluster:
            combat(p);
            tooltip_add_line(p, "lotip.bombs", statp_count(c.cluster_count));
            statp_damage_rows(p, c.cluster_damage, 1);
            statp_radius_row(p, "statpanel.blast", c.cluster_radius);
            break;
        case Loadout_Item::AC130:
            // These rows come before the combat heading so that they stand outside that section.
            tooltip_add_line(p, "lotip.radius", statp_meters(c.ac130_area_radius));
            tooltip_add_line(p, "lotip.circles_for", statp_seconds(c.ac130_orbit_seconds));
            if (c.ac130_rearm_seconds > 0) tooltip_add_line(p, "lotip.resupply", statp_seconds(c.ac130_rearm_seconds));
            combat(p);
            statp_damage_rows(p, c.ac130_damage, 1);
            // A salvo setting below 1 still reads as one missile.
            tooltip_add_line(p, "lotip.missiles", statp_count(std::max<i64>(c.ac130_salvo_count, 1)));
            tooltip_add_line(p, "statpanel.reload", statp_seconds(c.ac130_reload_seconds));
            statp_radius_row(p, "statpanel.blast", c.ac130_radius);
            break;
    }
}

}  // namespace

bool loadout_item_tooltip(Stat_Panel* p, Tool tool) {
    const std::optional<Loadout_Item> item = loadout_item_of(tool);
    // Returns before the first write, which leaves the panel untouched for a tool that is no
    // ability.
    if (!item) return false;
    const Tool_Color col = tool_color(tool);
    p->header_rgba = {col.r, col.g, col.b, col.a};
    p->title = tool_name(tool);
    // Has to follow the title line above, because several abilities put their own title over it.
    ability_rows(p, *item);
    const Delay delay = ability_delay(tool);
    const std::optional<Stock_Item> stock = tool_stock_item(tool);
    // A tool without a stock item has no unlock wait, and 0 hides the row.
    const f32 unlock = stock ? stock_unlock_seconds(*stock) : 0;
    // The heading is added only when at least one of its two rows will follow, so no empty section
    // appears.
    if (delay.has_delay || unlock > 0) {
        statp_heading(p, "statpanel.sect_info");
        if (delay.has_delay) tooltip_add_line(p, "lotip.arrives", statp_seconds(delay.seconds));
        if (unlock > 0) tooltip_add_line(p, "lotip.usable_after", statp_seconds(unlock));
    }
    // The note depends on the setting for the run's mode and is shown when that setting is off.
    if (*item == Loadout_Item::AC130 && !autonomous_friendly_fire()) statp_wrap(p, lang_get("lotip.note.ac130"));
    return true;
}

void loadout_min_range_row(Stat_Panel* p, f32 base, f32 range, f32 minimum) {
    // The count before the call is what later tells whether a row was really added.
    const i64 before = p->row_count;
    statp_range_rows(p, minimum, range, 1, 0);
    // Only the range row just added takes the span text: on a full panel no
    // row was added and the last one belongs to something else.
    const i64 last = p->row_count - 1;
    // With base 100 and range 150 the bar's text becomes the span from 100 to 150; with base equal
    // to range it is the one distance. The kind is checked too, as the last row may not be the
    // bar.
    if (p->row_count > before && p->row_kind[(size_t)last] == ROW_BAR)
        p->rows[(size_t)last].value = base < range ? statp_meters_range(base, range) : statp_meters(range);
    if (minimum > 0) tooltip_add_line(p, "lotip.min_range", statp_meters(minimum));
}
