/*
 * Chooses the building view, turns units and owners into marks and colours, and carries the final
 * tints to the buildings on screen. bldg_view_mode_update comes first, since a change of view
 * rebuilds the base tints that bldg_tint_pass then reads. The pass collects the unit marks, fills
 * a palette, computes bldg_view_tints and uploads them per rectangle or per mesh vertex.
 * buildings.colors_dirty and buildings.recolor say what work is due, and the pass clears them when
 * it is done. The legend follows the same view, and the kill heat overlay starts from the same
 * tints and palette.
 */
#include "draw/bldg_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/config.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "core/tools.h"
#include "state/dev_state.h"
#include "draw/overlay.h"
#include "draw/world_meshes.h"
#include "state/tool_state.h"
#include "state/toolbar_buttons.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/player_settings.h"
#include "planning/building_classes.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "planning/placed_units.h"
#include "planning/unit_price.h"
#include "coop/coop_owned.h"
#include "render/gfx.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text_measure.h"
#include "world/buildings.h"
#include "zones/ammo.h"

std::vector<u32> bldg_view_tints;
i64 bldg_tint_gen = 0;
std::vector<i64> b3d_pending;
i64 bldg_poly_key = 0;
bool kill_heat_on = false;
Kill_Source kill_heat_row = Kill_Source::Paratrooper;

namespace {

// A held or toggled Ownership view counts only in a connected co-op session.
bool view_usable(Bldg_View v) {
    return v != Bldg_View::None && (v != Bldg_View::Ownership || coop_state.phase == Coop_Phase::Connected);
}

// Alpha passes through unscaled, so dimming darkens a colour without making it more transparent.
u32 dimmed(const f32 c[4], f32 dim) {
    Rgba d = {c[0] * dim, c[1] * dim, c[2] * dim, c[3]};
    return rgba8_pack(d);
}

// Every building's view tint anew.
void tints_all(const Bldg_Tint_Palette& palette) {
    bldg_view_tints.resize(buildings.colors.size());
    for (size_t i = 0; i < bldg_view_tints.size(); ++i) bldg_view_tints[i] = bldg_view_tint((i64)i, palette);
}

}  // namespace

// The tower map the tints read: per building the garrison level held there
// and the code of the roof unit on it (1 sniper .. 8 railgun).
void bldg_unit_marks_collect() {
    Bldg_Unit_Marks& m = bldg_unit_marks;
    const size_t n = buildings.rects.size();
    // assign clears old entries as well as sizing the list, so a garrison or roof unit that has
    // gone leaves no mark behind.
    m.garrison_level.assign(n, 0);
    m.tower.assign(n, 0);
    const std::vector<u8>& levels = garrison_state.bldg_levels;
    m.garrisoned.clear();
    for (size_t b = 0; b < n && b < levels.size(); ++b) {
        m.garrison_level[b] = levels[b];
        if (levels[b] > 0) m.garrisoned.push_back((i64)b);
    }
    for (i64 i = 0; i < units.count; ++i) {
        const Kind k = units.kinds[(size_t)i];
        if (k != Kind::Sniper && k != Kind::Mortar && k != Kind::Nest) continue;
        auto r = units.roof_bldg.find(units.ids[(size_t)i]);
        if (r == units.roof_bldg.end() || r->second < 0 || r->second >= (i64)n) continue;
        const Payload p = unit_payload(i);
        // The codes follow the roof palette from its third slot on: sniper 1, then mortars 2 to 6
        // by payload, nest 7 and railgun 8. A mortar whose payload is not listed here falls to 2,
        // and a nest without the railgun to 7.
        u8 code = 1;
        if (k == Kind::Mortar) code = p == Payload::Gas ? 3 : p == Payload::Fire ? 4 : p == Payload::Howitzer ? 5 : p == Payload::MLRS ? 6 : 2;
        else if (k == Kind::Nest) code = p == Payload::Railgun ? 8 : 7;
        // If two roof units name the same building, the later row overwrites the earlier one.
        m.tower[(size_t)r->second] = code;
    }
}

void bldg_view_mode_update() {
    Bldg_View v = Bldg_View::None;
    if (game_status.app_mode == App_Mode::Play) {
        const Tool t = tool_armed();
        const bool gun = t == Tool::Sniper || t == Tool::Mortar || t == Tool::GasMortar || t == Tool::FireMortar ||
                         t == Tool::Howitzer || t == Tool::MLRS;
        // The order is the priority: a held view beats a toggled one, and both beat what the armed
        // tool would bring up. A held Ownership view outside a connected session is passed over,
        // so a toggled Height view still shows.
        if (view_usable(bldg_view_held)) v = bldg_view_held;
        else if (view_usable(bldg_view_toggled)) v = bldg_view_toggled;
        else if (player_settings.height_auto && gun) v = Bldg_View::Height;
        else if (t == Tool::Demolition) v = Bldg_View::Demolition;
        else if (t == Tool::SeekDestroy) v = Bldg_View::Seek_Destroy;
    }
    // The order inside matters. The rebuild switches on bldg_view, so that is set first, and its
    // Seek_Destroy case reads the garrisoned list, so the marks are collected before it runs. With
    // the view unchanged, nothing is rebuilt here.
    if (v != bldg_view) {
        bldg_view = v;
        bldg_unit_marks_collect();
        bldg_tints_rebuild();
    }
}

// Fills the whole palette, not just the owners. The owner list is filled only in the Ownership
// view and left empty otherwise, which bldg_view_tint reads as nobody.
void bldg_owner_marks(Bldg_Tint_Palette* P) {
    const Config& k = config;
    P->klass[(size_t)Bldg_Class::None] = rgba8_pack(k.col_building);
    P->klass[(size_t)Bldg_Class::Fuel] = rgba8_pack(k.col_class_fuel);
    P->klass[(size_t)Bldg_Class::Armory] = rgba8_pack(k.col_class_armory);
    P->klass[(size_t)Bldg_Class::Civic] = rgba8_pack(k.col_class_civic);
    P->klass[(size_t)Bldg_Class::Rescue] = rgba8_pack(k.col_class_rescue);
    P->klass[(size_t)Bldg_Class::Trade] = rgba8_pack(k.col_class_trade);
    P->owners.clear();
    if (bldg_view == Bldg_View::Ownership) {
        // Each building a placed unit holds, then each picked special building
        // no unit holds: the local player's, or the partner's when the co-op
        // spots say so.
        const size_t n = buildings.rects.size();
        P->owners.assign(n, 0);
        const bool linked = coop_state.phase == Coop_Phase::Connected;
        // Without a connected session everything counts as the local player's. The results 1 and 2
        // select owner_color[0] and owner_color[1] in bldg_view_tint.
        auto owner = [&](V2 p, Coop_Spot_Kind kind) -> u8 { return !linked || coop_spot_mine(p, kind) ? 1 : 2; };
        sync_placed_units();
        for (i64 i : placed_units) {
            if (i < 0 || i >= units.count) continue;
            const Kind k = units.kinds[(size_t)i];
            // A garrison's building comes from its post, a roof unit's from the point it stands
            // on. Other kinds leave b at -1 and mark nothing.
            i64 b = -1;
            if (k == Kind::Garrison) {
                if (std::optional<Garrison_Post> post = garrison_of_unit(i)) b = post->bldg;
            } else if (k == Kind::Sniper || k == Kind::Mortar || k == Kind::Nest) {
                b = bldg_at_stand_point(units.positions[(size_t)i]);
            }
            if (b >= 0 && (size_t)b < n) P->owners[(size_t)b] = owner(units.positions[(size_t)i], Coop_Spot_Kind::Unit);
        }
        // Picks come second and take only buildings still at 0, so a unit's owner wins over a
        // pick's. Both tests on the pick are needed: the ability must exist for the building, and
        // its pick byte must be set.
        for (i32 b : building_classes.special_list)
            if (b >= 0 && (size_t)b < n && P->owners[(size_t)b] == 0 && bldg_ability_of(b) != Bldg_Ability::None &&
                (size_t)b < building_classes.bldg_pick.size() && building_classes.bldg_pick[(size_t)b] != 0)
                P->owners[(size_t)b] = owner(bldg_stand(b), Coop_Spot_Kind::Pick);
    }
    // Roof colours are dimmed in the Classes view alone, and the clamp stops a setting above 1
    // from brightening them.
    const f32 dim = bldg_view == Bldg_View::Classes ? std::clamp(k.class_view_unit_dim, 0.0f, 1.0f) : 1.0f;
    // The order is shared with bldg_view_tint and bldg_unit_marks_collect: slots 0 and 1 are the
    // garrison levels, and tower code c sits in slot c + 1. Changing it in one place alone would
    // give units one another's colours.
    const f32* roofs[10] = {k.col_garrison_roof, k.col_garrison_roof_stacked, k.col_sniper_roof, k.col_mortar_roof,
                            k.col_gas_mortar_roof, k.col_fire_mortar_roof, k.col_howitzer_roof, k.col_mlrs_roof,
                            k.col_turret_roof, k.col_railgun_roof};
    for (int i = 0; i < 10; ++i) P->roof[i] = dimmed(roofs[i], dim);
    // Slot 0 is the local player, so the two colours swap with the side. A side other than Guest
    // takes the host colour for itself.
    const bool guest = coop_state.side == Side::Guest;
    P->owner_color[0] = rgba8_pack(guest ? k.col_coop_guest : k.col_coop_host);
    P->owner_color[1] = rgba8_pack(guest ? k.col_coop_host : k.col_coop_guest);
}

void bldg_tints_upload(const std::vector<u32>& tints) {
    const Rect_Batch& city = world_meshes.city_buildings;
    if (city.color_buffer == 0 || tints.empty() || !gpu_valid()) return;
    // The smaller count wins, so a tint list longer than the batch is cut short; 4 is the size in
    // bytes of one packed colour.
    const size_t n = std::min(tints.size(), (size_t)city.count);
    if (n > 0) gpu_update_buffer(city.color_buffer, {tints.data(), n * 4});
}

void update_building_poly_colors() {
    Buildings& b = buildings;
    const Install_World& w = install_world;
    // A gun run dry dims its building, and leaving planning changes the tints.
    const i64 key = game_status.game_state == Game_State::Planning ? 0 : guns_dry;
    if (key != bldg_poly_key) {
        bldg_poly_key = key;
        b.colors_dirty = true;
    }
    const size_t n = w.building_tris.size();
    // With no mesh the flags are left set, so the request waits until there are triangles to
    // colour.
    if (n == 0 || (!b.colors_dirty && b.recolor.empty())) return;
    bldg_unit_marks_collect();
    Bldg_Tint_Palette palette;
    bldg_owner_marks(&palette);
    const u32 plain = rgba8_pack(config.col_building);
    // A levelled building's vertices go fully transparent, which both the flat
    // and the 3D drawing drop; the value is not 0 because the mesh reads 0 as
    // the plain colour.
    constexpr u32 LEVELLED = 0x00000001u;
    const std::vector<u8>& gone = buildings.destroyed;
    // Destruction is tested before the tint, so a levelled building disappears whatever tint is
    // still stored for it. A tint of 0, or a vertex that belongs to no known building, falls back
    // to plain.
    auto colour_of = [&](i64 k) {
        if (k >= 0 && k < (i64)gone.size() && gone[(size_t)k]) return LEVELLED;
        const u32 t = k >= 0 && k < (i64)bldg_view_tints.size() ? bldg_view_tints[(size_t)k] : 0u;
        return t != 0 ? t : plain;
    };
    std::vector<u32>& cols = world_meshes.building_colors;
    const std::vector<i64>& index = w.bldg_vert_index;
    // One by one only over tints and colours that already stand for every building.
    const bool whole = b.colors_dirty || bldg_view_tints.size() != b.colors.size() || cols.size() != n ||
                       index.size() != n;
    if (whole) {
        tints_all(palette);
        cols.assign(n, plain);
        // Vertices beyond the end of the index keep the plain colour from the assign above.
        for (size_t v = 0; v < n && v < index.size(); ++v) cols[v] = colour_of(index[v]);
        bldg_tint_gen++;
    } else {
        for (i64 k : b.recolor) {
            if (k < 0 || k >= (i64)bldg_view_tints.size()) continue;
            bldg_view_tints[(size_t)k] = bldg_view_tint(k, palette);
            const u32 c = colour_of(k);
            // This relies on the index being sorted, so that one building's vertices form a single
            // run and lower_bound finds its start. With an index of 2, 2, 2, 5, 5, 5 and k = 5,
            // positions 3 to 5 are rewritten.
            for (auto it = std::lower_bound(index.begin(), index.end(), k); it != index.end() && *it == k; ++it)
                cols[(size_t)(it - index.begin())] = c;
        }
        // The queue is handed on as it stands, so it may hold duplicates as well as indexes the
        // loop above passed over.
        b3d_pending.insert(b3d_pending.end(), b.recolor.begin(), b.recolor.end());
        // Kept while no 3D frame takes it, the list would only grow: past one
        // entry a building, the walls take every tint instead.
        if (b3d_pending.size() > b.colors.size()) {
            b3d_pending.clear();
            bldg_tint_gen++;
        }
    }
    world_meshes_building_colors_upload(w.building_tris);
    // Both requests are dropped only now, because the choice of path and the loop above still read
    // them.
    b.colors_dirty = false;
    b.recolor.clear();
}

void bldg_tint_pass(bool map_world) {
    Buildings& b = buildings;
    // The rebuild goes first because it sets colors_dirty, which both paths below test; run later,
    // its colours would wait for another pass.
    if (b.tints_stale) bldg_tints_rebuild();
    if (map_world) return update_building_poly_colors();
    if (!b.colors_dirty && b.recolor.empty()) return;
    // This path has no single-building update: one queued building leads to a full recompute,
    // which makes the queue itself redundant.
    b.recolor.clear();
    bldg_unit_marks_collect();
    Bldg_Tint_Palette palette;
    bldg_owner_marks(&palette);
    tints_all(palette);
    bldg_tints_upload(bldg_view_tints);
    b.colors_dirty = false;
    bldg_tint_gen++;
}

// Works out the box and its height text but draws nothing, which lets bldg_view_text use it for
// hit testing. The layout is blanked before the early exits, so a false result leaves no old
// values in it.
bool bldg_legend_draw(Legend_Layout* out, i64 font, f32 canvas_w, f32 canvas_h) {
    *out = Legend_Layout{};
    if (bldg_view != Bldg_View::Height && bldg_view != Bldg_View::Ownership) return false;
    if (dev_state.cinematic || camera_intro.running) return false;
    auto w = [font](std::string_view s) { return text_width(font, s) * 16; };
    f32 width = 0, height = 0;
    out->view = (u8)bldg_view;
    out->tallest = tallest_height;
    if (bldg_view == Bldg_View::Ownership) {
        // The partner's name is a row too: a long one widens the box.
        width = std::max({w(lang_get("view.legend.owner_you")), w(lang_get("view.legend.owner")),
                          w(legend_partner_name())}) + 20;
        height = 72;
    } else if (tallest_height > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%d M", (int)std::lround(tallest_height));
        out->height_text = text;
        // The height box is at least 352 wide before the margin, however short the translated
        // words are. The widest of its rows decides beyond that.
        width = std::max(std::max(w(lang_get("view.legend.height")) + 32 + w(out->height_text), 352.0f),
                         w(lang_get("building.unknown")) + 20);
        height = 92;
    } else {
        // With no known height there is only a heading and a notice to fit, so this box is the
        // smallest.
        width = std::max(w(lang_get("view.legend.height")), w(lang_get("view.legend.no_heights")));
        height = 52;
    }
    width += 16;
    out->right = canvas_w - 16;
    out->bottom = canvas_h - 48;
    // With view buttons on the command bar the legend stands over them.
    f32 vx0 = INFINITY, vx1 = -INFINITY;
    for (const Bar_Button& b : bar_buttons)
        if (b.action == Bar_Action::View && !b.header && !b.hidden && b.x1 > b.x0) {
            vx0 = std::min(vx0, b.x0);
            vx1 = std::max(vx1, b.x1);
        }
    if (vx1 > vx0) {
        // Y grows downward, so the smallest y0 is the highest edge. Buttons of other actions count
        // too when they overlap the span, which keeps the legend above a taller neighbour.
        f32 top = INFINITY;
        for (const Bar_Button& b : bar_buttons)
            if (!b.header && b.x1 > b.x0 && b.x0 < vx1 && b.x1 > vx0) top = std::min(top, b.y0);
        f32 gap = 24;
        if (font >= 8 && font_slot_get(font) && player_settings.font_size > 1)
            gap += hud_text_growth(hud_scale_for(canvas_h, true));
        out->right = vx1;
        out->bottom = top - gap;
        out->gap = gap;
    }
    // Right and bottom are the anchor, so a bigger legend grows left and up, away from the
    // buttons. On a 1920 by 1080 canvas without view buttons, a box 368 wide and 92 high spans
    // 1536 to 1904 across and 940 to 1032 down.
    out->left = out->right - width;
    out->top = out->bottom - height;
    return true;
}

std::string_view legend_partner_name() {
    const std::string& name = coop_state.peer_name;
    // A known name is returned as a view into coop_state, not a copy, so it must be used before
    // peer_name changes.
    return name.empty() ? lang_get("view.legend.partner") : std::string_view(name);
}

bool bldg_view_text(V2 p, f32 canvas_w, f32 canvas_h) {
    Legend_Layout l;
    // The layout is computed afresh in the current font slot, so the answer fits the drawn box
    // only when that was laid out with the same font and canvas.
    if (!bldg_legend_draw(&l, font_current_slot(), canvas_w, canvas_h)) return false;
    return l.left <= p.x && p.x <= l.right && l.top <= p.y && p.y <= l.bottom;
}

bool b3d_active() {
    const Config& k = config;
    if (!k.view3d_shadows) return false;
    const f32 zoom = camera.zoom;
    f32 fade;
    // An empty or reversed fade range would divide by zero or a negative number, so the shadows
    // switch on at once at the fade zoom. Otherwise they fade in linearly: with off at 2 and full
    // at 4, zoom 3 gives 0.5.
    if (k.view3d_shadow_fade_zoom <= k.view3d_shadow_off_zoom) fade = zoom >= k.view3d_shadow_fade_zoom ? 1.0f : 0.0f;
    else fade = std::clamp((zoom - k.view3d_shadow_off_zoom) / (k.view3d_shadow_fade_zoom - k.view3d_shadow_off_zoom), 0.0f, 1.0f);
    const f32 opacity = std::clamp(k.view3d_shadow_strength, 0.0f, 1.0f) * fade;
    return opacity > 0 && !buildings.rects.empty();
}

const char* bldg_view_name(Bldg_View v) {
    switch (v) {
        case Bldg_View::Classes: return "classes";
        case Bldg_View::Height: return "heights";
        case Bldg_View::Demolition: return "demolition";
        case Bldg_View::Seek_Destroy: return "seek_destroy";
        case Bldg_View::Ownership: return "ownership";
        case Bldg_View::None: break;
    }
    return "none";
}

namespace {

// Whether unit row i belongs to the hovered row, and whether that row is
// drawn by the top call.
bool heat_unit(Kill_Source row, i64 i, bool* top) {
    // top depends on the row alone and not on the unit, so the caller can decide from the first
    // unit whether the row is its to draw.
    const Kind k = units.kinds[(size_t)i];
    const i64 id = units.ids[(size_t)i];
    *top = false;
    switch (row) {
        case Kill_Source::Paratrooper:
        case Kill_Source::Station:
        case Kill_Source::Militia:
        case Kill_Source::Seek_Destroy:
        case Kill_Source::Call_To_Arms: {
            *top = true;
            if (k != Kind::Police) return false;
            auto it = units.specials.officers.find(id);
            // An officer without a recorded source counts as a paratrooper.
            const Kill_Source s = it == units.specials.officers.end() ? Kill_Source::Paratrooper : (Kill_Source)it->second;
            return s == row;
        }
        case Kill_Source::Battleship: *top = true; return k == Kind::Battleship;
        case Kill_Source::Sniper: return k == Kind::Sniper;
        case Kill_Source::Garrison: return k == Kind::Garrison;
        case Kill_Source::Nest: return k == Kind::Nest && unit_payload(i) == Payload::Blast;
        case Kill_Source::Railgun: return k == Kind::Nest && unit_payload(i) == Payload::Railgun;
        case Kill_Source::Mortar: return k == Kind::Mortar && unit_payload(i) == Payload::Blast;
        case Kill_Source::Fire_Mortar: return k == Kind::Mortar && unit_payload(i) == Payload::Fire;
        case Kill_Source::Howitzer: return k == Kind::Mortar && unit_payload(i) == Payload::Howitzer;
        case Kill_Source::MLRS: return k == Kind::Mortar && unit_payload(i) == Payload::MLRS;
        default: return false;
    }
}

i64 unit_building(i64 id) {
    // Roof units are looked up before garrisons; -1 means the unit is in neither list, and the
    // caller then fills nothing.
    auto r = units.roof_bldg.find(id);
    if (r != units.roof_bldg.end()) return r->second;
    auto g = units.garrison_posts.find(id);
    return g == units.garrison_posts.end() ? -1 : g->second.bldg;
}

// The building's footprint triangles from the map mesh, else its rectangle.
void fill_building(i64 b, u32 colour) {
    const Install_World& w = install_world;
    bool any = false;
    // Vertices come in threes, and the first one's index speaks for the whole triangle. Testing v
    // + 2 keeps an incomplete last triangle from being read.
    for (size_t v = 0; v + 2 < w.building_tris.size() && v + 2 < w.bldg_vert_index.size(); v += 3) {
        if (w.bldg_vert_index[v] != b) continue;
        // Repeating the last corner folds the quad into a triangle.
        add_quad(w.building_tris[v], w.building_tris[v + 1], w.building_tris[v + 2], w.building_tris[v + 2], colour);
        any = true;
    }
    if (!any && b >= 0 && b < (i64)buildings.rects.size()) {
        const Rect& r = buildings.rects[(size_t)b];
        add_quad(r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}, colour);
    }
}

void unpack(u32 c, f32 out[4]) {
    // Channel 0 sits in the lowest byte, and a byte of 255 becomes 1.0. The packed alpha is
    // ignored and the result made opaque.
    for (int ch = 0; ch < 3; ++ch) out[ch] = (f32)((c >> (8 * ch)) & 0xFF) / 255.0f;
    out[3] = 1;
}

}  // namespace

void bldg_overlays_draw(bool top) {
    if (!kill_heat_on) return;
    const Kill_Source row = kill_heat_row;
    std::vector<i64> rows;
    i32 most = 0;
    // The highest kill count has to be known before drawing, since each unit's heat is measured
    // against it; hence one loop to gather and a second to draw.
    for (i64 i = 0; i < units.count; ++i) {
        bool row_top = false;
        const bool member = heat_unit(row, i, &row_top);
        if (row_top != top) return;  // the other call draws this row
        if (!member) continue;
        rows.push_back(i);
        auto it = units.unit_kills.find(units.ids[(size_t)i]);
        if (it != units.unit_kills.end()) most = std::max(most, it->second);
    }
    if (rows.empty()) return;
    const Config& k = config;
    Bldg_Tint_Palette palette;
    bldg_owner_marks(&palette);
    const f32 zoom = std::max(camera.zoom, 0.0001f);
    const f32 s = std::clamp(player_settings.unit_size, 1.0f, 3.0f);
    // Dividing pixels by zoom gives world units: a minimum of 6 pixels at zoom 0.5 is 12. The
    // maximum is applied last, so it wins where the two limits conflict, and a setting of 0 or
    // less turns it off.
    f32 dot = std::max(k.unit_min_pixels * s / zoom, k.unit_size * s);
    if (k.unit_max_pixels > 0) dot = std::min(dot, k.unit_max_pixels * s / zoom);
    for (i64 i : rows) {
        const i64 id = units.ids[(size_t)i];
        auto it = units.unit_kills.find(id);
        const i32 kills = it == units.unit_kills.end() ? 0 : it->second;
        // While the row has no kills, the share is 0 and units keep their own colour. With 3 kills
        // against a best of 12 it is 0.25, moving each channel a quarter of the way to the heat
        // colour.
        const f32 share = most < 1 ? 0.0f : (f32)kills / (f32)most;
        const Kind kind = units.kinds[(size_t)i];
        const i64 b = kind == Kind::Police || kind == Kind::Battleship ? -1 : unit_building(id);
        // A unit without a building gets tint 0 here, which unpacks to black but is not drawn,
        // because the fill below needs b >= 0.
        Rgba c;
        if (kind == Kind::Police) std::copy(k.col_police, k.col_police + 4, c);
        else if (kind == Kind::Battleship) std::copy(k.col_battleship, k.col_battleship + 4, c);
        else unpack(bldg_view_tint(b, palette), c);
        Rgba heat;
        for (int ch = 0; ch < 3; ++ch) heat[ch] = c[ch] + share * (k.col_kill_heat[ch] - c[ch]);
        heat[3] = 1;
        const u32 colour = pack_color(heat);
        const V2 p = units.positions[(size_t)i];
        if (kind == Kind::Police) {
            // The 2 / zoom term adds two screen pixels to the radius at whatever zoom.
            add_disc(p, dot / 2 + 2 / zoom, colour, 12);
        } else if (kind == Kind::Battleship) {
            const V2 d = units.dirs[(size_t)i];
            const f32 len = std::sqrt(v2_len2(d));
            // A zero direction cannot be normalised, so such a hull points along x. n is u turned
            // by a right angle and carries the beam.
            const V2 u = len > 0 ? d * (1.0f / len) : V2{1, 0}, n = {-u.y, u.x};
            const f32 hl = std::max(k.battleship_length, 2.0f) / 2, hb = std::max(k.battleship_beam, 2.0f) / 2;
            add_quad(p - u * hl - n * hb, p + u * hl - n * hb, p + u * hl + n * hb, p - u * hl + n * hb, colour);
        } else if (b >= 0) {
            fill_building(b, colour);
        }
    }
}
