/*
 * Runs the page on which a tower's upgrades are bought and refunded. The fill step picks the
 * upgrade slots to show and stores them in the panel; captions, button rectangles, clicks and
 * drawing then resolve a row through the same lookup, so they agree on its upgrade and level.
 * Levels and free points are read afresh on each call, so a purchase shows up without refilling
 * the rows. Clicks change a level through one helper, then log the change and play a sound.
 */
#include "hud/statpanel_ups.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "campaign/plan.h"
#include "campaign/sesslog_records.h"
#include "campaign/stage_economy.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "hud/hud_common.h"
#include "hud/statpanel_draw.h"
#include "hud/statpanel_layout.h"
#include "hud/statpanel_rows.h"
#include "input/selection.h"
#include "input/toolbar_labels.h"
#include "lang/lang.h"
#include "menus/loadout_picks.h"
#include "planning/sim_lookups.h"
#include "planning/tower_ups.h"
#include "state/flash.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text_measure.h"

namespace {

bool is_tower(Kind k) {
    return k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest || k == Kind::Battleship;
}

bool unit_ok(i64 unit) { return unit >= 0 && unit < units.count; }

// If ok is false the other fields hold defaults and must not be used as facts about the row.
struct Row_Facts {
    i64 slot = 0;
    Upgrade up = Upgrade::Sniper_Rate;
    i64 level = 0;
    bool ok = false;
};

// Goes from row to slot, from slot to upgrade and on to the unit's level. Each index is checked
// before it is used for the next lookup, and a failed check returns with ok still false.
Row_Facts row_facts(const Stat_Panel& p, i64 r) {
    Row_Facts f;
    if (r < 0 || r >= p.upgrade_count || !unit_ok(p.unit_index)) return f;
    f.slot = p.upgrade_slots[(size_t)r];
    const std::span<const Upgrade> slots = tower_upgrade_slots(units.kinds[(size_t)p.unit_index]);
    if (f.slot < 0 || f.slot >= (i64)slots.size()) return f;
    f.up = slots[(size_t)f.slot];
    f.level = unit_tower_up(p.unit_index, f.slot);
    f.ok = true;
    return f;
}

std::string_view up_name_key(Upgrade u) {
    switch (upgrade_stat(u)) {
        case Upgrade_Stat::Rate: return "statpanel.up.rate";
        case Upgrade_Stat::Magazine: return "statpanel.up.magazine";
        case Upgrade_Stat::Reload: return "statpanel.up.reload";
        // Garrison reach counts as a range stat but carries its own label.
        case Upgrade_Stat::Range: return u == Upgrade::Garrison_Reach ? "statpanel.up.reach" : "statpanel.up.range";
        case Upgrade_Stat::Blast: return "statpanel.up.blast";
    }
    return "statpanel.up.rate";
}


// Gives the width at size 1; the caller multiplies it by the text size.
f32 tw(std::string_view s) { return text_width(font_current_slot(), s); }

void deny(std::string_view key) {
    flash_raise(lang_get(key), false);
    sfx_deny();
}

// The setter takes the levels of all four slots together, so the other three are read back first;
// otherwise they would be reset to 0. The slot must be 0 to 3, and the level is clamped to fit a
// byte.
void store_level(i64 unit, i64 slot, i64 level) {
    std::array<u8, 4> lv{};
    for (i64 s = 0; s < 4; s++) lv[(size_t)s] = unit_tower_up(unit, s);
    lv[(size_t)slot] = (u8)std::clamp<i64>(level, 0, 255);
    set_tower_ups(unit, lv, unit_bldg_boost(unit));
}

}  // namespace

i64 statp_free_sp() { return std::max<i64>(stage_skill_points() - loadout_sp_spent(), 0); }

bool upgrade_available(Upgrade u) {
    return upgrade_unlocked(u);
}

void statp_fill_ups(Stat_Panel* p, i64 unit) {
    // Set before the unit is checked, so the panel counts as the upgrades page even if the unit
    // index is bad.
    p->upgrades_page = true;
    if (!unit_ok(unit)) return;
    const Kind kind = units.kinds[(size_t)unit];
    const Tool t = unit_tool(unit);
    // A unit without a matching tool is named after its kind.
    const std::string_view name = t != Tool::None ? tool_btn_label(t) : kind_btn_label(kind);
    p->title = lang_fill("statpanel.ups_title", {{"unit", name}});
    if (p->row_count < STATP_ROWS)
        tooltip_add_line(p, "statpanel.sp_free",
                         lang_fill("statpanel.sp_of",
                                   {{"n", statp_count(statp_free_sp())}, {"total", statp_count(stage_skill_points())}}));
    // Cleared before the tower test, so a unit that is not a tower ends up with no rows.
    p->upgrade_count = 0;
    if (!is_tower(kind)) return;
    const std::span<const Upgrade> slots = tower_upgrade_slots(kind);
    for (size_t s = 0; s < slots.size() && p->upgrade_count < 4; s++) {
        // Turret reload is offered only on a railgun. Skipping a slot makes row and slot numbers
        // differ: if slot 2 is skipped, slot 3 becomes row 2, which is why the slot is stored for
        // each row.
        if (slots[s] == Upgrade::Turret_Reload && unit_payload(unit) != Payload::Railgun) continue;
        p->upgrade_slots[(size_t)p->upgrade_count++] = (i64)s;
    }
}

std::string_view statp_up_captions(const Stat_Panel& p, i64 r, std::string_view* refund) {
    *refund = {};
    const Row_Facts f = row_facts(p, r);
    if (!f.ok) return {};
    // The refund is priced at the level held and the purchase at the next one. At level 2 the
    // refund shows the price of level 2 and the buy button that of level 3, so undoing a purchase
    // returns what it cost.
    if (f.level > 0) *refund = lang_fill("statpanel.up_refund", {{"n", statp_count(tower_up_price(f.up, f.level))}});
    std::string_view buy = f.level < config.upgrade_max_level
                               ? lang_fill("statpanel.up_buy", {{"n", statp_count(tower_up_price(f.up, f.level + 1))}})
                               : lang_get("statpanel.max_level");
    // Comes last so that a locked upgrade hides both the price and the maximum caption.
    if (!upgrade_available(f.up)) buy = lang_get("statpanel.up_locked");
    return buy;
}

bool statp_up_blocked(const Stat_Panel& p, i64 r) {
    const Row_Facts f = row_facts(p, r);
    if (!f.ok) return true;
    if (!upgrade_available(f.up)) return true;
    // An unlocked row at the maximum level returns false here, so callers that need to tell it
    // apart must test the level themselves.
    if (f.level >= config.upgrade_max_level) return false;
    return statp_free_sp() < tower_up_price(f.up, f.level + 1);
}

// Places both buttons on the third line of the row's block. With no extra row growth, row 1 starts
// 82 below row 0 and its buttons span 48 to 72 within the block. Widths come from the captions, so
// the clickable area follows the text in each language.
Statp_Rect statp_ups_rows(const Stat_Panel& p, i64 r, Statp_Rect* refund) {
    const f32 e = hud_row_growth();
    const f32 line = 24 + e;
    const f32 top = p.upgrades_y + (82 + 3 * e) * (f32)r;
    const f32 y = top + 2 * line;
    std::string_view rc;
    const std::string_view bc = statp_up_captions(p, r, &rc);
    *refund = {};
    if (!rc.empty()) *refund = {p.btn_x0 + 8, y, p.btn_x0 + 8 + statp_button_w(rc), y + line};
    if (bc.empty()) return {};
    return {p.btn_x1 - 8 - statp_button_w(bc), y, p.btn_x1 - 8, y + line};
}

void statp_ups_click(const Stat_Panel& p, f32 px, f32 py) {
    // The back button is handled before the unit is checked, so the page can still be closed if
    // its unit index is no longer valid.
    if (statp_under(p.upgrades_rect, px, py)) {
        ups_page.open = false;
        sfx_play(Sfx::Unit_Refund);
        return;
    }
    if (!unit_ok(p.unit_index)) return;
    const i64 unit = p.unit_index;
    const Kind kind = units.kinds[(size_t)unit];
    const bool allowed = game_status.game_state == Game_State::Planning && !config.hide_unit_upgrades && is_tower(kind);
    for (i64 r = 0; r < p.upgrade_count; r++) {
        Statp_Rect refund;
        const Statp_Rect buy = statp_ups_rows(p, r, &refund);
        const Row_Facts f = row_facts(p, r);
        if (statp_under(buy, px, py)) {
            // Mortars and battleships may buy only in their first two slots, the other towers in
            // all four.
            const i64 slots = (kind == Kind::Mortar || kind == Kind::Battleship) ? 2 : 4;
            if (!allowed || !f.ok || f.slot >= slots) return;
            if (f.up == Upgrade::Turret_Reload && unit_payload(unit) != Payload::Railgun) return;
            // The order decides which message appears if several apply: maximum level first, then
            // locked, then too few points.
            if (f.level >= config.upgrade_max_level) return deny("loadout.flash.at_max");
            if (!upgrade_available(f.up)) return deny("loadout.flash.locked");
            if (statp_free_sp() < tower_up_price(f.up, f.level + 1)) return deny("loadout.flash.not_enough_sp");
            store_level(unit, f.slot, f.level + 1);
            sesslog_tower_upgrade(f.up, unit, 1);
            sfx_play(Sfx::Unit_Place);
            return;
        }
        // A row without a refund has a zero rectangle, which the width test rules out.
        if (refund.x1 > refund.x0 && statp_under(refund, px, py)) {
            if (!allowed || !f.ok || f.level <= 0) return;
            // Levels carried over from an earlier stage stay.
            const Carry_Find carried = carry_find(unit);
            // Only levels above the carried ones can be returned. With 2 carried and 3 held, one
            // refund goes through; the next, at level 2, is refused.
            if (carried.carried && carried.ups[(size_t)f.slot] >= f.level) return deny("hud.ultra.locked");
            store_level(unit, f.slot, f.level - 1);
            sesslog_tower_upgrade(f.up, unit, -1);
            sfx_play(Sfx::Unit_Refund);
            return;
        }
    }
}

void statp_ups_draw_boxes(const Stat_Panel& p, Ui_Rect_List* list, f32 mx, f32 my) {
    for (i64 r = 0; r < p.upgrade_count; r++) {
        Statp_Rect refund;
        const Statp_Rect buy = statp_ups_rows(p, r, &refund);
        if (refund.x1 > refund.x0) statp_box(list, refund, Statp_Look::Grey, mx, my);
        const Row_Facts f = row_facts(p, r);
        // The level is tested as well because a row at its maximum does not count as blocked and
        // would otherwise turn green.
        const bool green = !statp_up_blocked(p, r) && f.level < config.upgrade_max_level;
        if (buy.x1 > buy.x0) statp_box(list, buy, green ? Statp_Look::Green : Statp_Look::Grey, mx, my);
    }
}

void statp_ups_draw_text(const Stat_Panel& p) {
    const f32 e = hud_row_growth();
    const f32 line = 24 + e;
    // Centres text of size 16 in its line: a line of 24 leaves 4 above it.
    const f32 off = (line - 16) / 2;
    const f32 x = p.btn_x0 + 12;
    for (i64 r = 0; r < p.upgrade_count; r++) {
        const Row_Facts f = row_facts(p, r);
        if (!f.ok) continue;
        // This block height must match the one used for the buttons, or text and buttons drift
        // apart from row to row.
        const f32 top = p.upgrades_y + (82 + 3 * e) * (f32)r;
        statp_print(x, top + off, lang_get(up_name_key(f.up)), {230, 232, 236});
        const std::string_view lv =
            lang_fill("statpanel.up_level", {{"n", statp_count(f.level)}, {"max", statp_count(config.upgrade_max_level)}});
        statp_print(p.btn_x1 - 12 - tw(lv) * 16, top + off, lv,
                    f.level > 0 ? Statp_Rgb{170, 220, 170} : Statp_Rgb{150, 156, 166});
        // The total is worked out from the rounded percentage so that the two shown numbers agree:
        // 10.4 at level 3 shows 10 and 30, not 31.
        const f32 pc = std::round(std::max(config.upgrade_percent[(int)f.up], 0.0f));
        const std::string_view ps = frame_text_format("%.0f", (double)pc);
        const std::string_view desc =
            f.level > 0 ? lang_fill("statpanel.up_desc_now",
                                    {{"p", ps}, {"t", frame_text_format("%.0f", (double)(pc * (f32)f.level))}})
                        : lang_fill("statpanel.up_desc", {{"p", ps}});
        statp_print(x, top + line + off, desc, {150, 156, 166});
        Statp_Rect refund;
        const Statp_Rect buy = statp_ups_rows(p, r, &refund);
        std::string_view rc;
        const std::string_view bc = statp_up_captions(p, r, &rc);
        if (refund.x1 > refund.x0) statp_print_centred(refund, rc, {220, 224, 232});
        // The maximum is tested first, giving grey; red then means locked or too expensive, and
        // green means it can be bought.
        const Statp_Rgb bcol = f.level >= config.upgrade_max_level ? Statp_Rgb{130, 134, 144}
                               : statp_up_blocked(p, r)             ? Statp_Rgb{240, 110, 100}
                                                                    : Statp_Rgb{200, 240, 200};
        if (buy.x1 > buy.x0) statp_print_centred(buy, bc, bcol);
    }
}
