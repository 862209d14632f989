/*
 * Builds the battle's kill meter from the live unit counts and draws it, with its hover, clicks
 * and recent-kill pieces. stats_meter_rows computes the texts, the sorted rows and every
 * rectangle; drawing, hit test, clicks and hover each call it afresh or are handed its result, so
 * they work from one geometry. bstats_recent_tick is what moves time on: it keeps a small record
 * per kill source in bstats_state, which the layout reads to split a bar into a solid part and a
 * recent piece. Whether the panel is unfolded and which tab is chosen live in player_settings and
 * are saved on a click.
 */
#include "hud/battle_stats.h"
#include "state/money_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "campaign/stage_label.h"
#include "campaign/battle_end.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "draw/bldg_view.h"
#include "state/dev_state.h"
#include "hud/hud_common.h"
#include "lang/lang.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "menus/settings.h"
#include "menus/widgets.h"
#include "planning/ready.h"
#include "state/camera_motion.h"
#include "state/input_state.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

Bstats_State bstats_state;

namespace {

// Indexed by the Kill_Source value, like ROW_ITEMS below, so a new source needs its entry at the
// same position in both. A list that is too short still compiles and leaves a null key at the end.
constexpr const char* ROW_KEYS[KILL_SOURCE_COUNT] = {
    "hud.stats.unit.paratroopers", "hud.stats.unit.sniper",     "hud.stats.unit.garrison",
    "hud.stats.unit.turret",       "hud.stats.unit.mine",       "hud.stats.unit.c4",
    "hud.stats.unit.mortar",       "hud.stats.unit.helicopter", "hud.stats.unit.airstrike",
    "hud.stats.unit.fire_bomb",    "hud.stats.unit.apc",        "hud.stats.unit.battleship",
    "hud.stats.unit.police_building", "hud.stats.unit.militia", "hud.stats.unit.medic",
    "hud.stats.unit.stun_gas",     "hud.stats.unit.fire_mortar", "hud.stats.unit.missile",
    "hud.stats.unit.howitzer",     "hud.stats.unit.mlrs",       "hud.stats.unit.railgun",
    "hud.stats.unit.cure",         "hud.stats.unit.napalm_drum", "hud.stats.unit.oil_slick",
    "hud.stats.unit.bulldozer",    "hud.stats.unit.tank",       "hud.stats.unit.nuke",
    "hud.stats.unit.demolition",   "hud.stats.unit.seek_destroy", "hud.stats.unit.cluster_bomb",
    "hud.stats.unit.ac130",        "hud.stats.unit.call_to_arms",
};

// The stock item whose battle count a source's kills are divided by.
constexpr Stock_Item ROW_ITEMS[KILL_SOURCE_COUNT] = {
    Stock_Item::Police,   Stock_Item::Sniper,     Stock_Item::Garrison,   Stock_Item::Nest,
    Stock_Item::Mine,     Stock_Item::C4,         Stock_Item::Mortar,     Stock_Item::Heli,
    Stock_Item::Bomber,   Stock_Item::Firebomb,   Stock_Item::APC,        Stock_Item::Battleship,
    Stock_Item::Police,   Stock_Item::Police,     Stock_Item::Police,     Stock_Item::Stungas,
    Stock_Item::FireMortar, Stock_Item::Missile,  Stock_Item::Howitzer,   Stock_Item::MLRS,
    Stock_Item::Railgun,  Stock_Item::Cure,       Stock_Item::Napalm,     Stock_Item::Oil,
    Stock_Item::Dozer,    Stock_Item::Tank,       Stock_Item::Nuke,       Stock_Item::Demolition,
    Stock_Item::SeekDestroy, Stock_Item::Cluster, Stock_Item::AC130,      Stock_Item::CallArms,
};

// Width in text cells, measured in the current font slot; callers multiply by 16 for UI units.
f32 cells(std::string_view s) { return text_width(font_current_slot(), s); }

bool inside(const f32 r[4], V2 p) { return p.x >= r[0] && p.x <= r[2] && p.y >= r[1] && p.y <= r[3]; }

void rgb(u8 out[3], u8 r, u8 g, u8 b) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
}

Stats_Tab tab_now() { return player_settings.battle_stats_total ? Stats_Tab::Total : Stats_Tab::Per_Unit; }

// The row whose band holds the point, or -1.
i64 row_at(const Stats_Meter& m, V2 p) {
    if (p.x < m.panel_rect[0] || p.x > m.panel_rect[2]) return -1;
    for (i64 i = 0; i < m.row_count; i++) {
        // A row's band is 22 tall and starts 3 above its text, so neighbours share an edge and the
        // upper row wins there. With table_top 114, row 0 covers 133 to 155 and row 1 covers 155
        // to 177.
        f32 y = m.table_top + 22.0f * (f32)(i + 1);
        if (p.y >= y - 3 && p.y <= y + 19) return i;
    }
    return -1;
}

}  // namespace

// Kills per unit as short text: 7 kills by 2 units give "3.5", 1 kill by 30 units gives "<0.1",
// and no units gives "-". The result is a view into out, so it lasts as long as the caller's
// buffer, and copied text is cut to that buffer's size.
std::string_view bstats_rate_text(std::span<char> out, i64 kills, i64 units) {
    auto copy = [&](std::string_view s) {
        size_t n = std::min(s.size(), out.size());
        std::copy_n(s.data(), n, out.data());
        return std::string_view(out.data(), n);
    };
    if (units <= 0 || kills < 0) return copy("-");
    f64 rate = (f64)kills / (f64)units;
    // Below 0.05 "%.1f" would print 0.0 for kills that did happen.
    if (kills != 0 && rate < 0.05) return copy("<0.1");
    // From 99.95 up "%.1f" would print 100.0, so larger rates are rounded to a whole number
    // instead.
    if (rate < 99.95) {
        char buf[16];
        int n = snprintf(buf, sizeof buf, "%.1f", rate);
        // The clamp covers both a negative result from snprintf and a length beyond what buf
        // holds.
        return copy(std::string_view(buf, (size_t)std::clamp(n, 0, 15)));
    }
    return commas_into(out, (i64)std::trunc(rate + 0.5));
}

// The divisor of the per-unit tab. Station, Militia and Medic are counted from the specials and do
// not reach ROW_ITEMS here; the rest ask how many of their stock item were deployed. An unknown
// source counts 0, which leaves it without a row.
i64 bstats_unit_count(u8 source) {
    if (source >= KILL_SOURCE_COUNT) return 0;
    const Specials& s = units.specials;
    switch ((Kill_Source)source) {
    case Kill_Source::Station: {
        i64 sent = 0;
        for (const Police_Site& p : s.police) sent += p.sent;
        return sent;
    }
    case Kill_Source::Militia: return s.militia_armed;
    case Kill_Source::Medic: return (i64)s.medic.size();
    default: return battle_stock_deployed(ROW_ITEMS[source]);
    }
}

// Rounds down, except that a share between 0 and 1 shows as 1, so a few survivors do not read as
// none: 0.4 gives 1, 57.9 gives 57, 0 gives 0.
f32 bstats_share_shown(f32 share) { return share > 0 && share < 1 ? 1.0f : std::clamp(std::floor(share), 0.0f, 100.0f); }

std::string_view bstats_row_key(Kill_Source s) { return (u8)s < KILL_SOURCE_COUNT ? ROW_KEYS[(u8)s] : ""; }

// The sources that get a recent-kills piece. Both the tick and the layout ask here: the tick keeps
// resetting the record of any other source, and the layout skips its piece.
bool bstats_one_time(Kill_Source s) {
    switch (s) {
    case Kill_Source::Mine: case Kill_Source::C4: case Kill_Source::Bomber: case Kill_Source::Fire:
    case Kill_Source::Gas: case Kill_Source::Missile: case Kill_Source::Cure: case Kill_Source::Napalm:
    case Kill_Source::Oil: case Kill_Source::Nuke: case Kill_Source::Demolition: case Kill_Source::Cluster:
    case Kill_Source::AC130: return true;
    default: return false;
    }
}

// The common gate for drawing, hover, hits and clicks, so a panel hidden by the menu, the camera
// intro or cinematic mode takes no input either.
bool bstats_visible() {
    return game_status.game_state == Game_State::Playing && game_status.app_mode == App_Mode::Play &&
           !ingame_menu_open && !camera_intro.running && !dev_state.cinematic;
}

// Everything hangs from the right edge R, 16 in from the screen's side. Rows are gathered and
// sorted first, because bar lengths need the largest key and the panel's width needs the finished
// texts.
Stats_Meter stats_meter_rows(f32 W) {
    Stats_Meter m;
    const f32 R = W - 16;
    m.button_rect[0] = R - (cells(lang_get("hud.stats.button")) * 16 + 12);
    m.button_rect[1] = 8;
    m.button_rect[2] = R;
    m.button_rect[3] = 36;
    // Folded, only the button's rectangle is filled in; the other fields keep their defaults, so
    // callers must check the setting before they use the panel.
    if (!player_settings.battle_stats) return m;

    // Summary lines.
    f32 share = stage_share_saved();
    f32 shown = bstats_share_shown(share);
    m.civ_text = lang_fill("hud.stats.civilians_left", {{"pct", frame_text_format("%.0f", shown)}});
    // The badge is judged on the exact share, not on the rounded figure shown.
    Badge b = badge_for(share);
    if (b >= Badge::Gold) rgb(m.civ_rgb, 90, 220, 90);
    else if (b != Badge::None) rgb(m.civ_rgb, 235, 180, 60);
    else rgb(m.civ_rgb, 255, 90, 90);
    m.zombie_text = lang_fill("hud.stats.zombies", {{"n", frame_text_format("%lld", (long long)(units.n_zombie + units.n_converting))}});
    rgb(m.zombie_rgb, 200, 200, 200);
    // Falls back to the configured health while no current value is set.
    f32 hp = units.zombie_hp_now > 0 ? units.zombie_hp_now : config.zombie_hp;
    m.health_text = lang_fill("hud.stats.zombie_health", {{"hp", frame_text_format("%.0f", hp)}});
    rgb(m.health_rgb, 200, 200, 200);

    // Rows, sorted by key then kills, largest first; ties keep enum order.
    const Stats_Tab tab = tab_now();
    // Insertion sort over parallel arrays: key, kills, unit_n and m.row_source must move together.
    // In the per-unit tab, 10 kills by 2 units and 5 kills by 1 unit both have key 5, and the row
    // with 10 kills goes first.
    f64 key[STATS_ROWS] = {};
    i64 kills[STATS_ROWS] = {}, unit_n[STATS_ROWS] = {};
    i64 n = 0;
    for (int s = 0; s < KILL_SOURCE_COUNT; s++) {
        i64 u = bstats_unit_count((u8)s);
        // Sources without units get no row, which also keeps the division below from meeting a
        // zero.
        if (u <= 0) continue;
        i64 k = units.kills[(size_t)s];
        // Medics and gas appear once they have killed something, not merely by being deployed.
        if ((s == (int)Kill_Source::Medic || s == (int)Kill_Source::Gas) && k == 0) continue;
        f64 kv = tab == Stats_Tab::Total ? (f64)k : (f64)k / (f64)u;
        i64 at = n;
        while (at > 0 && (key[at - 1] < kv || (key[at - 1] == kv && kills[at - 1] < k))) {
            key[at] = key[at - 1];
            kills[at] = kills[at - 1];
            unit_n[at] = unit_n[at - 1];
            m.row_source[at] = m.row_source[at - 1];
            at--;
        }
        key[at] = kv;
        kills[at] = k;
        unit_n[at] = u;
        m.row_source[at] = (Kill_Source)s;
        n++;
    }
    m.row_count = n;
    size_t name_bytes = 0, value_bytes = 0;
    f32 wide_recent = 0;
    for (i64 i = 0; i < n; i++) {
        const Kill_Source s = m.row_source[i];
        m.row_name[i] = lang_get(bstats_row_key(s));
        char buf[16];
        m.row_value[i] = frame_text_push(tab == Stats_Tab::Total ? commas_into(buf, kills[i])
                                                                  : bstats_rate_text(buf, kills[i], unit_n[i]));
        // The first row has the largest key, so bars are shares of it from 0 to 1; before the
        // first kill they are all 0.
        m.bar[i] = key[0] > 0 ? (f32)(key[i] / key[0]) : 0;
        name_bytes = std::max(name_bytes, m.row_name[i].size());
        value_bytes = std::max(value_bytes, m.row_value[i].size());
        // The kills meter.
        const Recent_Kills& r = bstats_state.recent[(size_t)s];
        if (!bstats_one_time(s)) continue;
        i64 now = kills[i];
        // r.n holds the burst up to r.seen, so kills made since the last tick are added here: n =
        // 3, seen = 10 and now = 12 give +5.
        i64 plus = now + r.n - r.seen;
        // A count below r.seen means the kills were restarted and the record is stale until the
        // next tick resets it.
        if (now < r.seen || plus <= 0) continue;
        // r.base is the kill count the solid bar stands for; what lies above it is the recent
        // piece.
        f64 piece_kills = std::max((f64)now - r.base, 0.0);
        // Full strength while the hold runs or before the tick has seen the burst, then fading as
        // the piece shrinks: with now = 12 and plus = 4, a base of 11 gives 0.25.
        m.recent_fade[i] = r.hold > 0 || r.n == 0 ? 1.0f : std::clamp((f32)(piece_kills / (f64)plus), 0.0f, 1.0f);
        if (!(key[0] > 0)) continue;
        // The piece must be in the same unit as key before it is divided by key[0]; the cap below
        // keeps the solid part from going negative.
        if (tab == Stats_Tab::Per_Unit) piece_kills /= (f64)unit_n[i];
        m.piece[i] = std::min(m.bar[i], (f32)(piece_kills / key[0]));
        m.row_recent[i] = lang_fill("hud.stats.recent_kills", {{"n", frame_text_format("%lld", (long long)plus)}});
        wide_recent = std::max(wide_recent, std::ceil(cells(m.row_name[i]) + cells(m.row_value[i]) +
                                                      cells(m.row_recent[i])) + 3);
    }
    if (n > 0) {
        // Longest name plus longest value, even from different rows, counted as one cell per byte
        // with two cells between. The header row and the rows with a recent count may ask for
        // more.
        f32 a = (f32)(name_bytes + value_bytes + 2);
        f32 c = std::ceil((cells(lang_get("hud.stats.tab_total")) * 16 + 8 + 4 +
                           cells(lang_get("hud.stats.tab_per_unit")) * 16 + 8 + 4 +
                           (cells(lang_get("hud.stats.kills")) + 2) * 16) / 16);
        m.table_width = std::max(wide_recent, std::max(c, a)) * 16;
    }
    f32 E = std::max({cells(m.civ_text) * 16, cells(m.zombie_text) * 16, cells(m.health_text) * 16, m.table_width});
    // The height covers three summary lines, the header and n rows. With two rows the last band
    // ends at 177 and the panel at 180; with none the panel ends at 114, just under the summary.
    f32 rows_h = n > 0 ? (f32)(n + 3) * 22 : 44;
    m.panel_rect[0] = std::max(R - E - 12, 0.0f);
    m.panel_rect[1] = 42;
    m.panel_rect[2] = R;
    m.panel_rect[3] = 42 + 12 + rows_h + 16;
    m.table_top = 42 + 6 + 66;
    m.table_left = R - 6 - m.table_width;
    // The tabs are laid from the right: Total ends 6 inside the panel, Per_Unit ends 4 before it.
    // The arrays are indexed by Stats_Tab, which the drawing and click loops rely on.
    const size_t T = (size_t)Stats_Tab::Total, P = (size_t)Stats_Tab::Per_Unit;
    m.tab_x1[T] = R - 6;
    m.tab_x0[T] = m.tab_x1[T] - (cells(lang_get("hud.stats.tab_total")) * 16 + 8);
    m.tab_x1[P] = m.tab_x0[T] - 4;
    m.tab_x0[P] = m.tab_x1[P] - (cells(lang_get("hud.stats.tab_per_unit")) * 16 + 8);
    return m;
}

Stats_Meter stats_meter_rows() { return stats_meter_rows(ui_size().x); }

// Each record runs through idle (n = 0), hold and shrink, then back to idle. While idle, base and
// seen both equal the kill count, so when kills arrive base still marks the old total and the
// piece covers exactly the new ones.
void bstats_recent_tick(f32 dt) {
    const bool playing = game_status.game_state == Game_State::Playing;
    for (int s = 0; s < KILL_SOURCE_COUNT; s++) {
        Recent_Kills& r = bstats_state.recent[(size_t)s];
        const i64 now = units.kills[(size_t)s];
        // Outside battle, for lasting sources and when the count has dropped, the record is set
        // level with the count, so older kills do not show up as a burst.
        if (!playing || !bstats_one_time((Kill_Source)s) || now < r.seen) {
            r = Recent_Kills{(f64)now, now, 0, 0, 0};
            continue;
        }
        if (r.n > 0) r.age += dt;
        if (now > r.seen) {
            i64 d = now - r.seen;
            // More kills in a running burst renew the hold, but age limits the total. With a cap
            // of 4 s and a hold of 1.5 s, a kill at age 3 s leaves 1 s, not 1.5.
            if (r.n > 0) {
                r.n += d;
                r.seen = now;
                // A hold already run out stays out: the new kills join the shrinking piece.
                if (r.hold > 0) r.hold = std::min(config.kills_meter_max_hold - r.age, config.kills_meter_hold);
            } else {
                r.age = 0;
                r.n = d;
                r.seen = now;
                r.hold = std::min(config.kills_meter_max_hold, config.kills_meter_hold);
            }
        }
        if (r.n > 0) {
            if (r.hold > 0) {
                r.hold -= dt;
            } else {
                // The step is proportional to the burst, so the shrink takes kills_meter_shrink
                // seconds whatever its size: 6 kills over 0.5 s move base by 1.2 in a 0.1 s tick.
                // A shrink time of 0 or less ends the piece at once.
                if (config.kills_meter_shrink > 0) r.base += (f64)r.n * dt / config.kills_meter_shrink;
                else r.base = (f64)now;
                // The solid bar has caught up; n = 0 makes the record idle, and base is set
                // exactly so the next burst starts from the true count.
                if (r.base >= (f64)now) {
                    r.base = (f64)now;
                    r.n = 0;
                }
            }
        }
    }
}

// Clears both highlights before any early return, so a mark from an earlier call cannot linger.
// Every hovered row turns on the kill heat; only the sources in TOWERS also set the tower
// highlight.
void bstats_hover() {
    Bstats_State& b = bstats_state;
    b.tower_highlight = false;
    // The map marks the hovered row's units (building view's kill heat); no
    // row is hovered while the panel is folded, hidden or the pointer is held.
    kill_heat_on = false;
    kill_heat_row = Kill_Source::Paratrooper;
    if (!bstats_visible() || !player_settings.battle_stats || !hud_pointer_free()) return;
    Stats_Meter m = stats_meter_rows();
    i64 row = row_at(m, input.mouse_pos);
    if (row < 0) return;
    Kill_Source s = m.row_source[row];
    kill_heat_row = s;
    kill_heat_on = true;
    struct Tower {
        Kill_Source source;
        Kind kind;
        Payload payload;
    };
    // Kind alone is not enough: four sources share Kind::Mortar and two share Kind::Nest, so the
    // payload tells them apart.
    static constexpr Tower TOWERS[] = {
        {Kill_Source::Sniper, Kind::Sniper, Payload::Blast},     {Kill_Source::Garrison, Kind::Garrison, Payload::Blast},
        {Kill_Source::Nest, Kind::Nest, Payload::Blast},         {Kill_Source::Mortar, Kind::Mortar, Payload::Blast},
        {Kill_Source::Battleship, Kind::Battleship, Payload::Blast}, {Kill_Source::Fire_Mortar, Kind::Mortar, Payload::Fire},
        {Kill_Source::Howitzer, Kind::Mortar, Payload::Howitzer}, {Kill_Source::MLRS, Kind::Mortar, Payload::MLRS},
        {Kill_Source::Railgun, Kind::Nest, Payload::Railgun},
    };
    for (const Tower& t : TOWERS)
        if (t.source == s) {
            b.tower_highlight = true;
            b.tower_kind = t.kind;
            b.tower_payload = t.payload;
        }
}

// Pushes the boxes behind the text from a layout the caller made, and does not test bstats_visible
// itself. The panel goes first, then each row's hover band and bar, so these lie on top of it.
void bstats_boxes_push(const Stats_Meter& m, V2 mouse, bool world_free) {
    const u32 panel = ui_pack_color(0, 0, 0, 184 / 255.0f);
    if (player_settings.battle_stats) {
        const f32* pr = m.panel_rect;
        push_ui_rect(pr[0], pr[1], pr[2], pr[3], panel);
        const i64 hovered = world_free ? row_at(m, mouse) : -1;
        const f32* rc = config.col_recent_kills;
        for (i64 i = 0; i < m.row_count; i++) {
            f32 y0 = m.table_top + 22.0f * (f32)(i + 1) - 3, y1 = y0 + 22;
            if (i == hovered) push_ui_rect(pr[0], y0, pr[2], y1, ui_pack_color(1, 1, 1, 36 / 255.0f));
            if (!(m.bar[i] > 0)) continue;
            // The recent piece is the right end of the bar. With bar 0.8, piece 0.2 and a table
            // 200 wide, the solid part spans 0 to 120 and the piece 120 to 160.
            f32 x_solid = m.table_left + (m.bar[i] - m.piece[i]) * m.table_width;
            push_ui_rect(m.table_left, y0 + 2, x_solid, y1 - 2, ui_pack_color(1, 1, 1, 26 / 255.0f));
            if (m.piece[i] > 0)
                push_ui_rect(x_solid, y0 + 2, m.table_left + m.bar[i] * m.table_width, y1 - 2,
                             ui_pack_color(rc[0], rc[1], rc[2], 140 / 255.0f));
        }
        if (m.row_count > 0) {
            const Stats_Tab sel = tab_now();
            for (size_t t = 0; t < 2; t++) {
                f32 x0 = m.tab_x0[t], x1 = m.tab_x1[t], y0 = m.table_top - 2, y1 = m.table_top + 18;
                bool over = world_free && mouse.x >= x0 && mouse.x <= x1 && mouse.y >= y0 && mouse.y <= y1;
                // The selected tab keeps its shade under the pointer; hover brightens just the
                // other one.
                u8 g = (size_t)sel == t ? 82 : over ? 46 : 20;
                push_ui_rect(x0, y0, x1, y1, ui_pack_color(g / 255.0f, g / 255.0f, g / 255.0f, 217 / 255.0f));
            }
        }
    }
    const f32* br = m.button_rect;
    u8 g = world_free && inside(br, mouse) ? 77 : 41;
    push_ui_rect(br[0], br[1], br[2], br[3], ui_pack_color(g / 255.0f, g / 255.0f, g / 255.0f, 191 / 255.0f));
}

// Prints the text for the layout's rows and tabs. Hover shades are tested with the same rectangles
// as the boxes, and while the pointer is not free nothing counts as hovered.
void bstats_draw() {
    if (!bstats_visible()) return;
    Stats_Meter m = stats_meter_rows();
    menu_text_begin();
    const bool free = hud_pointer_free();
    const V2 mouse = input.mouse_pos;
    const u8 bg = free && inside(m.button_rect, mouse) ? 200 : 140;
    print_at(m.button_rect[0] + 6, m.button_rect[1] + 6, lang_get("hud.stats.button"), bg, bg, bg == 200 ? 205 : 148);
    if (!player_settings.battle_stats) return;
    const f32 R = m.panel_rect[2];
    const std::string_view lines[3] = {m.civ_text, m.zombie_text, m.health_text};
    const u8* colours[3] = {m.civ_rgb, m.zombie_rgb, m.health_rgb};
    for (int i = 0; i < 3; i++)
        debug_text_line(R - 6 - cells(lines[i]) * 16, 48.0f + 22.0f * (f32)i, lines[i], colours[i][0], colours[i][1],
                        colours[i][2]);
    if (m.row_count == 0) return;
    print_at(m.table_left, m.table_top, lang_get("hud.stats.kills"), 140, 140, 148);
    const Stats_Tab sel = tab_now();
    // In Stats_Tab order, since the loop index also picks the tab's rectangle and is compared with
    // the selected tab.
    const char* tab_keys[2] = {"hud.stats.tab_per_unit", "hud.stats.tab_total"};
    for (size_t t = 0; t < 2; t++) {
        u8 c = (size_t)sel == t ? 255 : 140;
        print_at(m.tab_x0[t] + 4, m.table_top, lang_get(tab_keys[t]), c, c, (size_t)sel == t ? 255 : 148);
    }
    const i64 hovered = free ? row_at(m, mouse) : -1;
    const f32* rc = config.col_recent_kills;
    for (i64 i = 0; i < m.row_count; i++) {
        f32 y = m.table_top + 22.0f * (f32)(i + 1);
        u8 c = i == hovered ? 255 : 200;
        print_at(m.table_left, y, m.row_name[i], c, c, c);
        // Values end 6 inside the panel's right edge; the recent count is placed one cell to the
        // left of its value, in the room that wide_recent reserved.
        f32 vx = R - 6 - cells(m.row_value[i]) * 16;
        print_at(vx, y, m.row_value[i], c, c, c);
        if (m.row_recent[i].empty()) continue;
        // The fade scales the colour itself, so the text darkens as the piece shrinks.
        f32 k = m.recent_fade[i] * 255;
        print_at(vx - (cells(m.row_recent[i]) + 1) * 16, y, m.row_recent[i], (u8)std::clamp(rc[0] * k, 0.0f, 255.0f),
                 (u8)std::clamp(rc[1] * k, 0.0f, 255.0f), (u8)std::clamp(rc[2] * k, 0.0f, 255.0f));
    }
}

bool bstats_hit(V2 p) {
    if (!bstats_visible()) return false;
    Stats_Meter m = stats_meter_rows();
    return inside(m.button_rect, p) || (player_settings.battle_stats && inside(m.panel_rect, p));
}

// Returns true for any press on the button or the open panel, even one that changes nothing, so
// the caller can tell it was taken. Only button 0 acts.
bool bstats_click(V2 p, i32 button) {
    if (!bstats_hit(p)) return false;
    if (button != 0) return true;
    Stats_Meter m = stats_meter_rows();
    if (inside(m.button_rect, p)) {
        player_settings.battle_stats = !player_settings.battle_stats;
        settings_save();
        return true;
    }
    if (!player_settings.battle_stats || m.row_count == 0) return true;
    // Below here only the header line matters, the same 20 unit band the tab boxes are drawn in.
    if (p.y < m.table_top - 2 || p.y > m.table_top + 18) return true;
    for (size_t t = 0; t < 2; t++) {
        if (p.x < m.tab_x0[t] || p.x > m.tab_x1[t]) continue;
        bool total = t == (size_t)Stats_Tab::Total;
        // Pressing the tab already chosen does not write the settings again.
        if (player_settings.battle_stats_total != total) {
            player_settings.battle_stats_total = total;
            settings_save();
        }
    }
    return true;
}

// How far down the top right HUD reaches, with a 6 unit gap and at least 72. In battle the folded
// button ends at 36, so 42 is raised to 72; an open panel without rows ends at 114 and gives 120.
// In planning the stage label's box is measured instead.
f32 hud_top_stack_height() {
    switch (game_status.game_state) {
    case Game_State::Playing: {
        if (!bstats_visible()) return 72;
        Stats_Meter m = stats_meter_rows();
        return std::max(72.0f, 6 + (player_settings.battle_stats ? m.panel_rect[3] : m.button_rect[3]));
    }
    case Game_State::Planning: {
        if (!stage_label_shown()) return 72;
        Hud_Box b;
        stage_label_rect(stage_label_text(), &b);
        return std::max(72.0f, b.bottom + 6);
    }
    default:
        return 72;
    }
}
