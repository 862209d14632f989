/*
 * Lays out the selection panel from the current selection and the document; the only state kept
 * between calls is one cache. The kinds mask picks a layout in editor_panel_selection. The
 * single-kind layouts walk the selected elements, compare the shared values with those of the
 * first one, and stack rows downwards by passing on the y that the last row returned, ending in
 * the common button block. Rows and buttons carry an Ed_Act and do not touch the document
 * themselves. The building summary and the play class are worked out over many buildings, so both
 * are cached, each under its own key.
 */
#include "editor/editor_sel_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "config/config.h"
#include "editor/editor_buildings.h"
#include "editor/editor_clipboard.h"
#include "editor/editor_doc.h"
#include "editor/editor_play.h"
#include "editor/editor_rows.h"
#include "editor/editor_select.h"
#include "editor/editor_setters.h"
#include "editor/editor_state.h"
#include "editor/editor_ui.h"
#include "editor/editor_warnings.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "planning/building_classes.h"
#include "state/camera_view.h"
#include "tips/ability_texts.h"

namespace {

// Two independent results in one struct: the sum_ fields belong to editor_sel_building_sum, the
// class_ fields and cls to play_class_cached. Refreshing one leaves the other alone, so a summary
// reference held by panel_buildings stays good while the play class is recomputed.
struct Sel_Cache {
    Ed_Bldg_Sum sum;
    u64 sum_key = 0;
    bool sum_valid = false;
    i64 class_bldg = -1;
    u32 class_gen = 0;  // bldg_mesh_gen + 1 when computed; 0 = nothing cached
    V2 class_offset{};
    u8 cls = 0;
};
Sel_Cache cache;

// One FNV-1a round over the eight bytes of v, lowest byte first. The result depends on the order
// of the calls, so the same elements selected in another order give another hash, as they must:
// the summary describes the first one.
u64 fnv(u64 h, u64 v) {
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xff;
        h *= 1099511628211ull;
    }
    return h;
}

// buf ends with this function, so the view handed back has to be the one from ed_arena_text and
// not a view of buf.
std::string_view n_text(i64 n) {
    char buf[24];
    snprintf(buf, sizeof buf, "%lld", (long long)n);
    return ed_arena_text(buf);
}

// Only a count of exactly 1 takes the text without a number; the key not chosen is never looked
// up, so callers that know the count may leave it blank.
void title(f32 x, i64 count, std::string_view one, std::string_view several) {
    ed_txt(&ed_texts, x, 60, count == 1 ? lang_get(one) : lang_fill(several, {{"n", n_text(count)}}), ED_TITLE, false);
}

// Rounds to whole metres for display, while the panels compare widths to 0.05 m. Roads of 7.6 m
// and 8.2 m would both read 8 here, yet together they show as mixed.
std::string_view len_value(f32 m) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.0f", (f64)m);
    return lang_fill("editor.width_m", {{"m", buf}});
}

// Returns the y below the wrapped text, so the caller can place the next row whatever the length
// of the translation.
f32 note(f32 x, f32 y, std::string_view key) {
    return ed_txt_lines(&ed_texts, x, y, lang_get(key), 43, ED_DIM, true, 12);
}

// The selected elements of one kind, valid ones only, in selection order.
template <class F>
void each_selected(Ed_Kind k, F&& f) {
    for (const Ed_Ref& r : ed_sel.sel)
        if (r.kind == k && ed_ref_valid(r)) f(r.index);
}

// Three classes share the rescue name. The effect text in class_line still comes from the class
// itself, so those three can read differently there.
const char* class_key(u8 c) {
    switch ((Class_List)c) {
        case Class_List::Fuel: return "building.class.fuel";
        case Class_List::Armory: return "building.class.armory";
        case Class_List::Civic: return "building.class.civic";
        case Class_List::Airlift:
        case Class_List::Evacuate:
        case Class_List::Medic: return "building.class.rescue";
        case Class_List::Trade: return "building.class.trade";
        default: return "building.unknown";
    }
}

std::string_view class_line(u8 c) {
    std::array<char, 96> effect{};
    std::string_view e = abtip_ability_text(effect, (Class_List)c);
    return lang_fill("editor.class_line", {{"class", lang_get(class_key(c))}, {"effect", ed_arena_text(e)}});
}

// The class depends on the document and on the corner of the map bounds from which the density
// squares are counted, so both are part of the key. While a drag is going on, a changed key is
// ignored for the same building, which spares a walk over all the buildings at each step; the
// first call after the drag recomputes. Another building is computed at once, drag or not.
u8 play_class_cached(i64 b) {
    const V2 offset = builder.bounds.min;
    const bool same = cache.class_bldg == b && cache.class_gen != 0 &&
                      ((cache.class_gen == bldg_mesh_gen + 1 && cache.class_offset.x == offset.x &&
                        cache.class_offset.y == offset.y) ||
                       editor.drag != Ed_Drag::None);
    if (same) return cache.cls;
    cache.class_bldg = b;
    // Stored one higher so that generation 0 is kept as 1 and cannot be mistaken for the 0 that
    // means nothing is cached.
    cache.class_gen = bldg_mesh_gen + 1;
    cache.class_offset = offset;
    cache.cls = editor_play_list_of(b);
    return cache.cls;
}

void panel_buildings(f32 x, i64 count) {
    // A reference into the cache, not a copy. It holds through this function because nothing
    // called below for the play class rewrites the summary.
    const Ed_Bldg_Sum& s = editor_sel_building_sum();
    title(x, count, "editor.sel.building", "editor.sel.buildings");
    f32 y = ed_num_row(x, 88, lang_get("building.height"),
                       s.same_height ? editor_height_text(s.height) : lang_get("editor.mixed"), Ed_Act::Height_Step, 1,
                       10);
    // Sits in the left half under the height row, with its partner in the right half. Both get
    // their lower edge set by hand, from y - 6 to y + 20, so they are 26 high, and the next row
    // starts at y + 28.
    Ed_Widget& typed = ed_btn(x, y - 6, ED_PANEL_HALF, Ed_Act::Height_Type, 0, "editor.btn.type_height", true);
    typed.y1 = y + 20;
    typed.small = true;
    Ed_Widget& unknown =
        ed_btn(x + ED_PANEL_SECOND, y - 6, ED_PANEL_HALF, Ed_Act::Height_Unknown, 0, "editor.btn.height_unknown", true);
    unknown.y1 = y + 20;
    unknown.small = true;
    y = ed_pick_row(x, y + 28, lang_get("building.use"),
                    s.same_kind ? editor_use_text(s.kind) : lang_get("editor.mixed"), Ed_Act::Use_Pick);
    // Three cases: differing types read as mixed, a shared empty type as none, and a shared named
    // type by its label.
    std::string_view type_value = lang_get("editor.mixed");
    if (s.same_type) type_value = s.type.empty() ? lang_get("editor.type_none") : editor_type_label(s.type);
    y = ed_pick_row(x, y, lang_get("building.type"), type_value, Ed_Act::Type_Pick);
    // The class line needs one named type shared by the whole selection; with mixed or missing
    // types there is no single class to tell.
    if (s.same_type && !s.type.empty()) {
        // The class the type name stands for, before any thinning by density. The play class p
        // below is what the building really gets.
        const u8 t = (u8)bldg_class_by_name(s.type);
        std::string_view text;
        Ed_Rgb colour = ED_DIM;
        // A single building is checked against its neighbours: p not 0 shows the class it has in
        // play, p 0 with t not 0 means its type has a class but this building does not get it, and
        // both 0 means the type has none. For several buildings only the type's class is shown,
        // without that check.
        if (count == 1) {
            const std::vector<i64> one = editor_sel_buildings();
            const u8 p = one.empty() ? 0 : play_class_cached(one[0]);
            if (p != 0) {
                text = class_line(p);
                colour = ED_GOOD;
            } else if (t != 0) {
                text = lang_get("editor.class_thinned");
                colour = ED_WARNING;
            } else {
                text = lang_get("editor.class_none");
            }
        } else if (t != 0) {
            text = class_line(t);
            colour = ED_GOOD;
        } else {
            text = lang_get("editor.class_none");
        }
        y = ed_txt_lines(&ed_texts, x, y - 4, text, 43, colour, true, 12) + 4;
    }
    editor_sel_buttons(x, y + 6);
}

void panel_roads(f32 x, i64 count) {
    const Builder_State& b = builder;
    f32 w = 0;
    bool first = true, same = true, all_bridges = true, no_bridge = true;
    each_selected(Ed_Kind::Road, [&](i64 i) {
        const Ed_Road& r = b.roads[(size_t)i];
        // The first road sets the width the others are measured against. With 6.00, 6.04 and 6.20
        // m the second still counts as equal and the third makes the row read mixed.
        if (first) w = r.width;
        else if (std::fabs(r.width - w) > 0.05f) same = false;
        first = false;
        // Two flags are needed because a selection can hold both. The button offers to make roads
        // only when all are bridges, while the bridge note appears as soon as one is.
        all_bridges = all_bridges && r.bridge;
        no_bridge = no_bridge && !r.bridge;
    });
    if (count == 1) title(x, 1, all_bridges ? "editor.sel.bridge" : "editor.sel.road", "");
    else title(x, count, "", "editor.sel.roads");
    f32 y = ed_num_row(x, 88, lang_get("editor.width"), same ? len_value(w) : lang_get("editor.mixed"),
                       Ed_Act::Width_Step, 1, 5);
    Ed_Widget& t = ed_btn(x, y, ED_PANEL_W, Ed_Act::Bridge_Toggle, 0,
                          all_bridges ? "editor.btn.make_road" : "editor.btn.make_bridge", true);
    t.small = false;
    t.active = all_bridges;
    y = note(x, y + 40, no_bridge ? "editor.road_note" : "editor.bridge_note");
    editor_sel_buttons(x, y + 8);
}

// A panel whose kind row chooses between two kinds (lake or island, park or
// woods): the second is active when every selected element is of it, none
// when only some are.
struct Two_Kinds {
    Ed_Kind kind;
    // Tells whether the element at this index is of the second kind. It is a plain function
    // pointer, so the lambdas given for it must not capture anything.
    bool (*second)(i64 index);
    // Text keys: the title of a single element of the first and of the second kind, the title for
    // several, then the labels of the two choices.
    const char *one, *one_second, *several, *option, *option_second;
    Ed_Act act;
    // note also serves a mixed selection; note_all_second needs every selected element to be of
    // the second kind.
    const char *note, *note_all_second;
};

void panel_two_kinds(f32 x, i64 count, const Two_Kinds& k) {
    bool all = true, any = false;
    each_selected(k.kind, [&](i64 i) {
        const bool second = k.second(i);
        all = all && second;
        any = any || second;
    });
    if (count == 1) title(x, 1, all ? k.one_second : k.one, "");
    else title(x, count, "", k.several);
    const std::string_view opts[] = {lang_get(k.option), lang_get(k.option_second)};
    // The active choice is 1 when all are of the second kind, -1 when some are, and 0 when none
    // is. A lake and an island give all false and any true, so -1 and neither button lit.
    f32 y = ed_choice_row(x, 88, lang_get("editor.kind"), opts, all ? 1 : any ? -1 : 0, k.act);
    y = note(x, y, all ? k.note_all_second : k.note);
    editor_sel_buttons(x, y + 8);
}

void panel_water_areas(f32 x, i64 count) {
    panel_two_kinds(x, count,
                    {Ed_Kind::Water_Area, [](i64 i) { return builder.water_areas[(size_t)i].hole != 0; },
                     "editor.sel.water", "editor.sel.island", "editor.sel.waters", "editor.water.lake",
                     "editor.water.island", Ed_Act::Area_Kind, "editor.water_note", "editor.island_note"});
}

void panel_water_lines(f32 x, i64 count) {
    f32 w = 0;
    bool first = true, same = true, any_river = false, all_coast = true;
    each_selected(Ed_Kind::Water_Line, [&](i64 i) {
        const Ed_Water_Line& l = builder.water_lines[(size_t)i];
        const bool coast = l.kind == (i32)Water_Kind::Coastline;
        all_coast = all_coast && coast;
        // Coastlines have no width, so they leave before the comparison. Otherwise a coast
        // selected first would set the reference width and make a lone river read as mixed.
        if (coast) return;
        if (first) w = l.width;
        else if (std::fabs(l.width - w) > 0.05f) same = false;
        first = false;
        any_river = any_river || l.kind == (i32)Water_Kind::Waterway;
    });
    if (count == 1) title(x, 1, all_coast ? "editor.sel.coast" : "editor.sel.river", "");
    else title(x, count, "", "editor.sel.lines");
    f32 y = 88;
    // Without a river there is no width to change, and the kind row moves up into its place at 88.
    if (any_river)
        y = ed_num_row(x, y, lang_get("editor.width"), same ? len_value(w) : lang_get("editor.mixed"),
                       Ed_Act::Width_Step, 1, 10);
    const std::string_view opts[] = {lang_get("editor.water.river"), lang_get("editor.water.coast")};
    y = ed_choice_row(x, y, lang_get("editor.kind"), opts, all_coast ? 1 : 0, Ed_Act::Line_Kind);
    // The order of a coastline's points tells on which side the water lies, so reversing is
    // offered for coastlines, and only when nothing else is selected with them.
    if (all_coast) {
        ed_btn(x, y, ED_PANEL_W, Ed_Act::Reverse, 0, "editor.btn.reverse", true).small = false;
        y = note(x, y + 40, "editor.coast_note") + 8;
    }
    editor_sel_buttons(x, y);
}

void panel_greens(f32 x, i64 count) {
    panel_two_kinds(x, count,
                    {Ed_Kind::Green, [](i64 i) { return builder.greens[(size_t)i].kind == (i32)Green_Kind::Forest; },
                     "editor.sel.park", "editor.sel.woods", "editor.sel.greens", "editor.green.park",
                     "editor.green.woods", Ed_Act::Set_Green_Kind, "editor.green_note", "editor.green_note"});
}

void panel_nociv(f32 x, i64 count) {
    f32 r = 0;
    bool first = true, same = true;
    each_selected(Ed_Kind::No_Civ, [&](i64 i) {
        const f32 v = builder.no_civ[(size_t)i].radius;
        if (first) r = v;
        else if (std::fabs(v - r) > 0.05f) same = false;
        first = false;
    });
    title(x, count, "editor.sel.nociv", "editor.sel.nocivs");
    f32 y = ed_num_row(x, 88, lang_get("editor.radius"), same ? len_value(r) : lang_get("editor.mixed"),
                       Ed_Act::Radius_Step, 5, 25);
    y = note(x, y, "editor.nociv_note");
    editor_sel_buttons(x, y + 8);
}

// Reached for any mask without a layout of its own. kinds goes on to editor_panel_keep, which
// returns the y below its own rows for the button block.
void panel_mixed(f32 x, u32 kinds, i64 count) {
    ed_txt(&ed_texts, x, 60, lang_fill("editor.sel.objects", {{"n", n_text(count)}}), ED_TITLE, false);
    f32 y = note(x, 88, "editor.mixed_note");
    y = editor_panel_keep(x, y + 8, kinds);
    editor_sel_buttons(x, y);
}

}  // namespace

// The keys are built from indices, generations and counts, not from contents, so a new run could
// arrive at an equal key with other buildings behind it. Dropping both results rules that out.
void editor_sel_panel_reset() { cache = Sel_Cache{}; }

const Ed_Bldg_Sum& editor_sel_building_sum() {
    const Builder_State& b = builder;
    u64 h = 14695981039346656037ull;
    // Hashes kind and index of the whole selection, not just of the buildings, so road 3 and
    // building 3 differ. Selecting a road as well costs one needless recompute, which is harmless.
    for (const Ed_Ref& r : ed_sel.sel) h = fnv(fnv(h, (u64)r.kind), (u64)r.index);
    // The counts are shifted to 40 and 20 bits so that small changes in places, buildings and
    // generation fall on different bits and do not cancel out in the xor.
    const u64 key = h ^ ed_history.doc_gen ^ ((u64)b.places.size() << 40) ^ ((u64)b.buildings.size() << 20);
    if (cache.sum_valid && cache.sum_key == key) return cache.sum;
    i64 n = 0;
    for (const Ed_Ref& r : ed_sel.sel) n += r.kind == Ed_Kind::Building && ed_ref_valid(r);
    std::vector<i64> pairing;
    // From nine buildings on, one map from all buildings to their places replaces a separate
    // lookup for each selected building. Both ways give a place index, or a negative one for none.
    if (n >= 9) pairing = editor_building_place_map();
    Ed_Bldg_Sum s;
    bool first = true;
    for (const Ed_Ref& r : ed_sel.sel) {
        if (r.kind != Ed_Kind::Building || !ed_ref_valid(r)) continue;
        const Ed_Building& bl = b.buildings[(size_t)r.index];
        const i64 place = n >= 9 ? (r.index < (i64)pairing.size() ? pairing[(size_t)r.index] : -1)
                                 : editor_building_place(r.index);
        // Stays empty when the building has no place or the place's type is out of range, so a
        // typed and an untyped building together count as differing types.
        std::string_view type;
        if (place >= 0 && place < (i64)b.places.size()) {
            const i32 t = b.places[(size_t)place].type;
            if (t >= 0 && t < (i32)b.place_types.size()) type = b.place_types[(size_t)t];
        }
        // Stored in decimetres: 95 becomes 9.5 m. The 0.05 m tolerance below is half a step, so it
        // absorbs rounding while 95 and 96 still differ.
        const f32 height = (f32)bl.height_dm * 0.1f;
        // The same_ flags turn true only here. With no valid building selected they keep their
        // default false, and the panel reads mixed instead of showing the value of nothing.
        if (first) {
            s.height = height;
            s.kind = bl.kind;
            s.type = type;
            s.same_height = s.same_kind = s.same_type = true;
            first = false;
            continue;
        }
        if (!(std::fabs(height - s.height) < 0.05f)) s.same_height = false;
        if (bl.kind != s.kind) s.same_kind = false;
        if (type != s.type) s.same_type = false;
    }
    cache.sum = std::move(s);
    cache.sum_key = key;
    cache.sum_valid = true;
    return cache.sum;
}

// Rebuilds just enough of the neighbourhood to match places to buildings and read off the class of
// b. 0 means no class, and is also the answer for an index out of range.
u8 editor_play_list_of(i64 b) {
    const Builder_State& st = builder;
    if (b < 0 || b >= (i64)st.buildings.size()) return 0;
    // Both settings must be above 0 for density to count. Otherwise b is the only candidate and
    // the window is its own box.
    const bool squares = config.class_density_max > 0 && config.class_density_cell > 0;
    const V2 offset = st.bounds.min;
    auto square = [&](const Ed_Building& bl) { return editor_density_cell(bl, offset, config.class_density_cell); };
    const auto own = square(st.buildings[(size_t)b]);
    std::vector<u8> listed(st.buildings.size(), 0);
    // Marks the candidates, b and the buildings in its density square, whose boxes together span
    // the window. Other buildings can still enter rows below, but with a candidate flag of 0.
    listed[(size_t)b] = 1;
    Rect window{st.buildings[(size_t)b].bbox_min, st.buildings[(size_t)b].bbox_max};
    if (squares) {
        for (size_t i = 0; i < st.buildings.size(); ++i) {
            if ((i64)i == b || square(st.buildings[i]) != own) continue;
            listed[i] = 1;
            window.min = {std::min(window.min.x, st.buildings[i].bbox_min.x), std::min(window.min.y, st.buildings[i].bbox_min.y)};
            window.max = {std::max(window.max.x, st.buildings[i].bbox_max.x), std::max(window.max.y, st.buildings[i].bbox_max.y)};
        }
    }
    const f32 m = std::max(config.building_place_snap_m, 0.0f);
    window.min = {window.min.x - m, window.min.y - m};
    window.max = {window.max.x + m, window.max.y + m};
    std::vector<i64> rows;
    std::vector<u8> candidate;
    i64 own_row = -1;
    for (size_t i = 0; i < st.buildings.size(); ++i) {
        const Ed_Building& bl = st.buildings[i];
        // The window has grown by m already and the building's box grows by m here, so the reach
        // is twice m. With m = 5 and a window edge at 100, a building starting at 110 still takes
        // part and one at 111 does not.
        const bool near = bl.bbox_min.x - m <= window.max.x && bl.bbox_max.x + m >= window.min.x &&
                          bl.bbox_min.y - m <= window.max.y && bl.bbox_max.y + m >= window.min.y;
        if (!listed[i] && !near) continue;
        // Taken before the push, so it is the position b is about to get. For rows 4, 9, 17 and b
        // = 9 it is 1, and cls is read by that position, not by the building's index.
        if ((i64)i == b) own_row = (i64)rows.size();
        rows.push_back((i64)i);
        candidate.push_back(listed[i]);
    }
    if (own_row < 0) return 0;
    std::vector<u8> cls(rows.size(), 0), typed(rows.size(), 0);
    ed_play_match(rows, candidate, &window, cls, typed);
    return cls[(size_t)own_row];
}

void editor_panel_selection(f32 x, u32 kinds, i64 count) {
    // Matches masks with exactly one bit set. A building and a road together set two bits, fit no
    // case and get the mixed panel.
    switch (kinds) {
        case 1u << (int)Ed_Kind::Building: return panel_buildings(x, count);
        case 1u << (int)Ed_Kind::Road: return panel_roads(x, count);
        case 1u << (int)Ed_Kind::Water_Area: return panel_water_areas(x, count);
        case 1u << (int)Ed_Kind::Water_Line: return panel_water_lines(x, count);
        case 1u << (int)Ed_Kind::Green: return panel_greens(x, count);
        case 1u << (int)Ed_Kind::No_Civ: return panel_nociv(x, count);
        default: return panel_mixed(x, kinds, count);
    }
}

// Five rows 36 apart, so the last one starts at y + 144. The three-button row uses steps of 118, a
// width of 112 and a gap of 6.
void editor_sel_buttons(f32 x, f32 y) {
    const f32 half = ED_PANEL_HALF, third = 112;
    ed_btn(x, y, half, Ed_Act::Rotate, 15, "editor.btn.turn_left", true);
    ed_btn(x + ED_PANEL_SECOND, y, half, Ed_Act::Rotate, -15, "editor.btn.turn_right", true);
    ed_btn(x, y + 36, half, Ed_Act::Mirror, 0, "editor.btn.flip_h", true);
    ed_btn(x + ED_PANEL_SECOND, y + 36, half, Ed_Act::Mirror, 1, "editor.btn.flip_v", true);
    ed_btn(x, y + 72, third, Ed_Act::Copy, 0, "editor.btn.copy", true);
    ed_btn(x + 118, y + 72, third, Ed_Act::Cut, 0, "editor.btn.cut", true);
    // Paste alone depends on state: it passes whether the clipboard is full where the other
    // buttons pass true.
    ed_btn(x + 236, y + 72, third, Ed_Act::Paste, 0, "editor.btn.paste", ed_history.clipboard_full);
    ed_btn(x, y + 108, half, Ed_Act::Select_Similar, 0, "editor.btn.select_similar", true);
    ed_btn(x + ED_PANEL_SECOND, y + 108, half, Ed_Act::Invert, 0, "editor.btn.invert", true);
    ed_btn(x, y + 144, half, Ed_Act::Duplicate, 0, "editor.btn.duplicate", true);
    ed_btn(x + ED_PANEL_SECOND, y + 144, half, Ed_Act::Delete, 0, "editor.btn.delete", true, ED_TINT_DANGER);
}

void editor_paste_middle() {
    const V2 ui = ed_ui_size();
    // The point lies 80 left of and 8 above the centre of the whole screen, in interface units, to
    // hit the middle of the map view. A size of 1280 by 720 gives (560, 352).
    editor_paste(screen_pick_point({ui.x / 2 - 80, ui.y / 2 - 8}));
}
