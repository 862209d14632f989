// The loadout's hover stat panel: a planning unit's figures, or a battle
// ability's tooltip, beside the card or picker entry under the pointer.
#include <algorithm>

#include "config/config.h"
#include "config/tool_lookups.h"
#include "core/frame_text.h"
#include "hud/statpanel_fills.h"
#include "hud/statpanel_layout.h"
#include "hud/statpanel_rows.h"
#include "input/toolbar_labels.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "menus/loadout_geom.h"
#include "menus/loadout_input.h"
#include "menus/loadout_picker.h"
#include "menus/loadout_text.h"
#include "menus/loadout_tooltip.h"
#include "planning/tower_ups.h"
#include "sim/params.h"
#include "sim/placed_units.h"
#include "sim/units.h"

// The panel inside is current only while `shown` is set; loadout_hover_panel clears that flag at
// the start of each call.
Lo_Panel lo_panel;

namespace {

struct Card_Unit {
    bool unit = false;  // the Tool places a unit with a panel
    Kind kind = Kind::Sniper;
    Payload payload = Payload::Blast;
    Charge charge = Charge::Plain;
    // Points into config rather than holding a copy; null when `unit` is false.
    const f32* colour = nullptr;
};

// What a planning card places; no unit for a Tool with no unit panel
// (Spikes and Oil have rows of their own).
Card_Unit card_unit(Tool t) {
    const Config& c = config;
    // Variants share a Kind and differ in one field: the mortar family and the Railgun by payload,
    // the mine and C4 variants by charge. combat_rows branches on the same fields, so a new
    // variant needs an entry in both places.
    switch (t) {
        case Tool::Sniper: return {true, Kind::Sniper, Payload::Blast, Charge::Plain, c.col_sniper};
        case Tool::Mortar: return {true, Kind::Mortar, Payload::Blast, Charge::Plain, c.col_mortar};
        case Tool::GasMortar: return {true, Kind::Mortar, Payload::Gas, Charge::Plain, c.col_gas_mortar};
        case Tool::FireMortar: return {true, Kind::Mortar, Payload::Fire, Charge::Plain, c.col_fire_mortar};
        case Tool::Howitzer: return {true, Kind::Mortar, Payload::Howitzer, Charge::Plain, c.col_howitzer};
        case Tool::MLRS: return {true, Kind::Mortar, Payload::MLRS, Charge::Plain, c.col_mlrs};
        case Tool::Garrison: return {true, Kind::Garrison, Payload::Blast, Charge::Plain, c.col_garrison};
        case Tool::Nest: return {true, Kind::Nest, Payload::Blast, Charge::Plain, c.col_nest};
        case Tool::Railgun: return {true, Kind::Nest, Payload::Railgun, Charge::Plain, c.col_nest};
        case Tool::Mine: return {true, Kind::Mine, Payload::Blast, Charge::Plain, c.col_mine};
        case Tool::ChemMine: return {true, Kind::Mine, Payload::Blast, Charge::Chemical, c.col_chem_mine};
        case Tool::C4: return {true, Kind::C4, Payload::Blast, Charge::Plain, c.col_c4};
        case Tool::Napalm: return {true, Kind::C4, Payload::Blast, Charge::Napalm, c.col_napalm};
        case Tool::Battleship: return {true, Kind::Battleship, Payload::Blast, Charge::Plain, c.col_battleship};
        default: return {};
    }
}


// A negative damage leaves the row out, while 0 still gets one.
void damage(Stat_Panel* p, f32 d) {
    if (d >= 0) statp_damage_rows(p, d, 1);
}

// Unlike damage, a negative radius keeps its row and counts as 0.
void radius(Stat_Panel* p, std::string_view key, f32 r) { statp_radius_row(p, key, std::max(r, 0.0f)); }

// The unit's combat rows; answers the note's key (empty for none).
std::string_view combat_rows(Stat_Panel* p, const Card_Unit& u) {
    const Config& c = config;
    switch (u.kind) {
        case Kind::Sniper: {
            damage(p, c.sniper_damage);
            statp_rate_and_first_shot(p, c.sniper_fire_cooldown, false);
            // From a roof of no known height up to the tallest roof that counts.
            const Sniper_Roof_Keys keys = sniper_roof_keys(c);
            // The far end of the range comes from the highest roof that counts, and a negative cap
            // is treated as 0. The inner limit below is taken at height 0.
            const f32 reach = sniper_roof_band(keys, std::max(c.sniper_height_cap, 0.0f), 0).reach;
            loadout_min_range_row(p, c.sniper_range, reach, sniper_roof_band(keys, 0, 0).inner);
            statp_ammo_rows(p, c.sniper_magazine, c.sniper_max_reloads, c.sniper_reload_seconds);
            return "lotip.note.roof";
        }
        case Kind::Mortar: {
            const Mortar_Gun g = mortar_stats(u.payload);
            // Gas and Fire get no damage row; the switch below gives them an area and a duration
            // instead.
            if (u.payload == Payload::Blast) damage(p, c.mortar_damage);
            else if (u.payload == Payload::Howitzer) damage(p, c.howitzer_damage);
            else if (u.payload == Payload::MLRS) damage(p, c.mlrs_damage);
            statp_rate_and_first_shot(p, g.fire_cooldown, true);
            // The upper figure adds the tallest counted roof: a range of 100, a cap of 20 and 1.5
            // per metre give 130.
            loadout_min_range_row(p, g.range, g.range + std::max(c.building_height_cap, 0.0f) * g.range_per_roof_m,
                                  g.min_range);
            switch (u.payload) {
                case Payload::Gas:
                    radius(p, "statpanel.gas_cloud", c.gas_mortar_radius);
                    tooltip_add_line(p, "statpanel.lasts", statp_seconds(c.gas_mortar_duration));
                    break;
                case Payload::Fire:
                    radius(p, "statpanel.fire_patch", c.fire_mortar_radius);
                    tooltip_add_line(p, "statpanel.lasts", statp_seconds(c.fire_mortar_burn_seconds));
                    break;
                case Payload::Howitzer: radius(p, "statpanel.blast", c.howitzer_blast_radius); break;
                case Payload::MLRS:
                    radius(p, "statpanel.blast", c.mlrs_blast_radius);
                    tooltip_add_line(p, "statpanel.scatter", statp_meters(c.mlrs_scatter));
                    break;
                default: radius(p, "statpanel.blast", c.mortar_blast_radius); break;
            }
            statp_ammo_rows(p, g.magazine, g.max_reloads, g.reload_seconds);
            // The roof note is given only when height really adds range for this gun.
            return g.range_per_roof_m > 0 ? "lotip.note.roof" : "";
        }
        case Kind::Garrison: {
            damage(p, c.garrison_damage);
            statp_rate_and_first_shot(p, c.garrison_fire_cooldown, false);
            const bool capped = c.garrison_range_max > 0;
            // A garrison_range_max of 0 or less means no cap, and both ends are then the base.
            // With a cap of 90, a base of 60 gives 60 to 90, while a base of 120 is cut to 90 and
            // shows as a single figure.
            const f32 base = std::max(capped ? std::min(c.garrison_range_base, c.garrison_range_max) : c.garrison_range_base, 0.0f);
            const f32 top = capped ? std::max(c.garrison_range_max, base) : base;
            // The row is added with the top range alone and its value then replaced, by a span
            // when the ends differ. The count is compared first because r names a row of this call
            // only if one was really added.
            const i64 before = p->row_count;
            const i64 r = statp_range_rows(p, 0, top, 1, 0);
            if (p->row_count > before)
                p->rows[(size_t)r].value = top > base ? statp_meters_range(base, top) : statp_meters(top);
            statp_ammo_rows(p, c.garrison_magazine, c.garrison_max_reloads, c.garrison_reload_seconds);
            return "lotip.note.garrison";
        }
        case Kind::Nest: {
            const bool rail = u.payload == Payload::Railgun;
            // The plain nest passes an empty gun configuration through the same call, so both guns
            // share the rows below and only the Railgun adds the pierce line.
            const Nest_Gun g = params_railgun_gun(rail ? c.railgun_gun : Nest_Gun_Cfg{}, c);
            damage(p, g.damage);
            statp_rate_and_first_shot(p, g.fire_cooldown, false);
            statp_range_rows(p, 0, g.range, 1, 0);
            if (rail) {
                // 1 and larger counts have texts of their own; 0 or a negative number reads as
                // piercing all.
                const i64 n = c.railgun_gun.gun.pierce;
                tooltip_add_line(p, "statpanel.pierce",
                                 n == 1  ? lang_fill("statpanel.pierce_one", {{"n", statp_count(1)}})
                                 : n > 1 ? lang_fill("statpanel.pierce_n", {{"n", statp_count(n)}})
                                         : lang_get("statpanel.pierce_all"));
            }
            statp_ammo_rows(p, g.magazine, g.max_reloads, g.reload_seconds);
            return "";
        }
        case Kind::Mine:
            // Any charge but Plain swaps the damage, blast, trigger and fuse rows for the hazard's
            // own.
            if (u.charge != Charge::Plain) {
                statp_hazard_rows(p, u.charge);
                return "";
            }
            damage(p, c.mine_damage);
            radius(p, "statpanel.blast", c.mine_blast_radius);
            tooltip_add_line(p, "statpanel.trigger", statp_meters(c.mine_trigger_radius));
            tooltip_add_line(p, "statpanel.fuse", statp_seconds(c.mine_fuse_seconds));
            return "";
        case Kind::C4:
            if (u.charge != Charge::Plain) {
                statp_hazard_rows(p, u.charge);
                return "";
            }
            damage(p, c.c4_damage);
            radius(p, "statpanel.blast", c.c4_blast_radius);
            return "";
        case Kind::Battleship:
            damage(p, c.battleship_damage);
            statp_rate_and_first_shot(p, c.battleship_fire_cooldown, false);
            // Both ends get the same figure, as roof height plays no part here.
            loadout_min_range_row(p, c.battleship_range, c.battleship_range, c.battleship_min_range);
            radius(p, "statpanel.blast", c.battleship_blast_radius);
            statp_ammo_rows(p, c.battleship_magazine, c.battleship_max_reloads, c.battleship_reload_seconds);
            return "";
        default: return "";
    }
}

// Decides two things in loadout_unit_panel that belong together: whether the panel shows level 1
// and whether it tells what level 2 gains.
bool levelled(Kind k) { return k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest; }

// The information block every unit card ends with: its price.
void info_block(Stat_Panel* p, Tool t) {
    // The room is tested before each line, since the heading can use up the last row; a full panel
    // goes without its price.
    if (p->row_count < STATP_ROWS) statp_heading(p, "statpanel.sect_info");
    if (p->row_count < STATP_ROWS) tooltip_add_line(p, "lotip.price", frame_text_push(tool_price_text(t)));
}

// The card or picker entry the panel is for, and where it is.
struct Hover_Target {
    Tool tool = Tool::None;
    // Chooses the builder in loadout_hover_panel: the ability tooltip when set, the unit panel
    // when clear.
    bool ability = false;
    Lo_Anchor anchor;
};

// Builds the picker's list again for this size and finds the entry by the keyboard's highlight or
// by the pointer, whichever is in use. On false, `out` is left untouched.
bool picker_target(V2 size, Hover_Target* out) {
    const Loadout_Ui& u = loadout_ui;
    if (u.picker.row == (u8)Loadout_Row::Perks) return false;
    const Picker_List list = loadout_picker_build(size);
    i64 at = -1;
    if (u.keyboard) {
        at = u.picker.highlighted;
    } else {
        const V2 m = u.pointer;
        // Only the entries from first to last are tried, held within the list's bounds. Edges
        // count as inside, so on a shared edge the earlier entry wins.
        for (i64 i = std::max<i64>(list.first, 0); i <= list.last && i < list.count; i++) {
            const f32 top = list.entry_top[(size_t)i];
            if (m.x >= list.panel.x0 + 10 && m.x <= list.panel.x1 - 10 && m.y >= top && m.y <= top + list.entry_height) {
                at = i;
                break;
            }
        }
    }
    if (at < 0 || at >= list.count) return false;
    const f32 top = list.entry_top[(size_t)at];
    const Pick_Entry e = list.entries[(size_t)at];
    // The keyboard's highlight was not checked against first and last, so an entry with a negative
    // top is turned down here.
    if (top < 0 || pick_is_perk(e) || pick_tool(e) == Tool::None) return false;
    out->tool = pick_tool(e);
    out->ability = u.picker.row == (u8)Loadout_Row::Battle;
    // Carries the entry's box and also the picker's sides, because the panel goes beside the whole
    // picker and not beside the entry.
    out->anchor = {list.panel.x0 + 10, top, list.panel.x1 - 10, top + list.entry_height, true, list.panel.x0, list.panel.x1};
    return true;
}

bool card_target(V2 size, Hover_Target* out) {
    const Loadout_Ui& u = loadout_ui;
    u8 row = 0;
    i64 slot = -1;
    if (u.keyboard) {
        row = u.focus_row;
        slot = u.focus_col;
    } else {
        const Lo_Slot_Hit hit = lo_slot_at(u.pointer, size);
        row = hit.row;
        slot = hit.slot;
    }
    // When the pointer is on no card the hit still names the Planning row, so it is the slot of -1
    // that turns it down.
    if (row == (u8)Loadout_Row::Perks || slot < 0 || slot > 6) return false;
    out->tool = lo_slot_tool(row, slot);
    if (out->tool == Tool::None) return false;
    out->ability = row == (u8)Loadout_Row::Battle;
    const Lo_Rect r = lo_slot_rect(row, slot, size);
    out->anchor = {r.x0, r.y0, r.x1, r.y1, false, 0, 0};
    return true;
}

}  // namespace

// Fills the rows in the order they are shown: combat figures, price, then the note. Spikes and Oil
// take a short path with one figure and the price. False means the Tool has no panel, and p is
// then unchanged.
bool loadout_unit_panel(Stat_Panel* p, Tool t) {
    const Config& c = config;
    if (t == Tool::Spikes || t == Tool::Oil) {
        const Tool_Color col = tool_color(t);
        p->header_rgba = {col.r, col.g, col.b, col.a};
        if (t == Tool::Spikes)
            tooltip_add_line(p, "lotip.slows_to",
                             lang_fill("lotip.percent", {{"n", frame_text_format("%.0f", (double)c.spike_speed_percent)}}));
        else
            tooltip_add_line(p, "lotip.burns", statp_seconds(c.oil_burn_seconds));
        info_block(p, t);
        return true;
    }
    const Card_Unit u = card_unit(t);
    if (!u.unit) return false;
    statp_header_colour(p, u.colour);
    if (levelled(u.kind)) p->level = 1;
    statp_heading(p, "statpanel.sect_combat");
    // The key is kept until after the price block so that the wrapped note comes last.
    const std::string_view note = combat_rows(p, u);
    if (levelled(u.kind))
        p->next_level_text = lang_fill("statpanel.next_level",
                                       {{"lv", statp_count(2)}, {"gains", stack_gains_text(u.kind, 2, (u8)u.payload, false)}});
    info_block(p, t);
    if (!note.empty()) statp_wrap(p, lang_get(note));
    return true;
}

void loadout_panel_place(Stat_Panel* p, const Lo_Anchor& a, f32 W, f32 H) {
    const f32 R = W - 12;
    // A first placing, done only to learn the panel's width and height; the call at the end sets
    // the real position.
    statp_place_split(p, R, 0, -1);
    const f32 w = p->x1 - p->x0, h = p->y1 - p->y0;
    const f32 ax0 = a.picker ? a.panel_x0 : a.x0, ax1 = a.picker ? a.panel_x1 : a.x1;
    f32 right = 0, top = 0;
    // Tries the right side, then the left, then below or above. With W = 1280 (R = 1268) and w =
    // 300, a card from 700 to 900 puts the right edge at 1208. A card from 900 to 1100 would need
    // 1408, so the panel goes left with its right edge at 892.
    if (const f32 r = ax1 + 8 + w; R >= r) {
        right = r;
        top = a.y0;
    } else if (const f32 l = ax0 - 8; l - w >= 12) {
        right = l;
        top = a.y0;
    } else {
        right = a.x1 - 8;
        top = a.y1 + 8;
        // Below the card is preferred; the panel moves above when it would pass the bottom margin
        // of 12.
        if (top + h > H - 12) top = a.y0 - 8 - h;
    }
    // The upper bounds are never below the lower ones, so a panel too big for the window keeps its
    // left and top edges at 12 and runs over on the far side. With W = 280 and w = 300 the right
    // edge becomes 312.
    right = std::min(std::max(right, w + 12), std::max(R, w + 12));
    top = std::min(std::max(top, 12.0f), std::max(H - 12 - h, 12.0f));
    statp_place_split(p, right, top, -1);
}

// Hides the panel first, so each early return leaves it hidden: an open confirm window, a card
// being dragged, nothing under the pointer or focus, or a builder that refuses the Tool.
void loadout_hover_panel(V2 size) {
    lo_panel.shown = false;
    const Loadout_Ui& u = loadout_ui;
    if (confirm_modal.open || (u.drag.dragging && u.drag.tool != Tool::None)) return;
    Hover_Target t;
    if (!(u.picker.open ? picker_target(size, &t) : card_target(size, &t))) return;
    Stat_Panel p;
    // The panel describes a card and nothing placed on the map, so its indices are set to -1; 0
    // would be a valid index.
    p.unit_index = p.zone_index = p.edge_index = p.gate_index = p.building_index = -1;
    p.hover_row = -1;
    p.ammo_icon_cell = -1;
    p.split_row = -1;
    p.title = tool_btn_label(t.tool);
    if (!(t.ability ? loadout_item_tooltip(&p, t.tool) : loadout_unit_panel(&p, t.tool))) return;
    loadout_panel_place(&p, t.anchor, size.x, size.y);
    // Copied over only once it is filled and placed, so lo_panel never holds a half-built panel.
    lo_panel.panel = p;
    lo_panel.shown = true;
}
