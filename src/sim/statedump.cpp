// The state dump. Sections: the encoders (numbers, arrays, lists, maps,
// records) / the records' schemas (one visitor per record, naming its fields
// in order) / the file.
#include "sim/statedump.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <unordered_map>
#include "config/config.h"
#include "platform/files.h"
#include "sim/danger.h"
#include "sim/params.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"

// The dump's bytes are appended here, so turning w->bytes off silences a whole walk while the
// encoders still visit the types. A count of 0 returns before p is used, which lets an empty
// vector pass a null data(). Numbers go out in the machine's own byte order.
void dump_bytes(Dump_Writer* w, const void* p, i64 count) {
    if (count <= 0 || !w->bytes) return;
    const u8* b = (const u8*)p;
    w->out.insert(w->out.end(), b, b + count);
}

// 64-bit FNV-1a: each character is xored in before the multiply, so the order of the text counts.
// An empty description gives the starting constant.
u64 dump_describe_hash(const std::string& desc) {
    u64 h = 0xcbf29ce484222325ull;
    for (char c : desc) {
        // The cast keeps a char above 127 from being sign-extended, which would flip the upper 56
        // bits and make the hash depend on whether char is signed.
        h ^= (u8)c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// ---------------------------------------------------------------------------
// Encoders. dump_field() names a field once in the description ("name:what;")
// and appends the value's bytes; dump_put() is the "what" and the bytes of any type:
// a flat value (number, enum, point, box, fixed array of those) field by
// field, a growable array or span as its length then its elements, a fixed
// array element by element, a map as its entry count then key and value in
// ascending key order, an owned tile as a presence byte then its contents, a
// borrowed pointer as nothing, and a record through its fields() schema. A
// container describes its element once, whatever its length.

namespace {

// The records' schemas, declared here so the encoders below find them.
#define DUMP_RECORDS(X)                                                                                            \
    X(Mortar_Gun) X(Nest_Gun) X(Params) X(Path) X(Reaim) X(Officer_AI) X(Gate_Share) X(Garrison_Post)              \
    X(Unit_Boost) X(Ship) X(Battle_Tally) X(Infection) X(Fire) X(Line_Hit) X(Rail_Strike) X(Pending_Death)         \
    X(Mortar_Shell) X(Payload_Landing) X(Unit_Scratch) X(Grid) X(Haz_Patch) X(Haz_Tile) X(Fuel_Tile) X(Fire_Front) \
    X(Fire_Ignite) X(Fire_Spread) X(Haz_Circle) X(Hazards) X(Corpses) X(Flow_Aux) X(Flow_Dir_Entry) X(Touch_List) X(Flow) X(Scent)   \
    X(Swim_Track) X(Swim_Field) X(Prey) X(Flock) X(Pursuit) X(Zombie_Lod) X(Sep_Grid) X(Site) X(Airlift_Site)      \
    X(Police_Site) X(Militia_Site) X(Lift_Pick) X(Home_Buf) X(Home_Field) X(Specials) X(Rally) X(Mosh_Pit)         \
    X(Mosh_Cand) X(Cured) X(Cure_Block) X(Units) X(Rubble_Tile) X(Rubble) X(Fall_Cause) X(Fallen) X(Bldg_Grid)     \
    X(Wall_Pressure) X(Bridge_Collapse) X(Bridge_Hp) X(Barricade) X(Bar_Ref) X(Chew) X(Chew_Span) X(Chew_List)     \
    X(Broken_Cell) X(Evac_Zone) X(Evac_Field) X(Safe_Cells) X(Gate) X(Gate_Lure) X(Buildings) X(Danger)            \
    X(Vehicle) X(Apc_Bad) X(Apc) X(Apc_Stall) X(Apc_Search) X(Apc_Scratch) X(Medevac) X(Tank_Shell) X(Vehicles)    \
    X(Dump_Clock)
// dump_put() is a template, and ordinary lookup from it finds just the fields() overloads declared
// above it. Argument-dependent lookup does not help, since it skips this unnamed namespace. A
// record that the encoders reach but DUMP_RECORDS lacks therefore does not build.
#define DUMP_DECLARE(T) void fields(Dump_Writer* w, const T& v);
DUMP_RECORDS(DUMP_DECLARE)
#undef DUMP_DECLARE

// A record's name in the description.
template <class T>
const char* dump_name();
// The general dump_name() has no body, so a record missing from the list fails to build instead of
// getting a made-up name. The name goes into the description, so renaming a record changes the
// layout hash even when its bytes stay the same.
#define DUMP_NAME(T) \
    template <>      \
    const char* dump_name<T>() { return #T; }
DUMP_RECORDS(DUMP_NAME)
#undef DUMP_NAME

template <class T> struct is_vec : std::false_type {};
// The specialisations leave allocator, hash, comparer and deleter open, so a container with a
// custom one still takes its own branch in dump_put() and does not fall through to the record
// branch.
template <class T, class A> struct is_vec<std::vector<T, A>> : std::true_type {};
template <class T> struct is_std_arr : std::false_type {};
template <class T, size_t N> struct is_std_arr<std::array<T, N>> : std::true_type {};
template <class T> struct is_span : std::false_type {};
template <class T, size_t E> struct is_span<std::span<T, E>> : std::true_type {};
template <class T> struct is_map : std::false_type {};
template <class K, class V, class H, class E, class A>
struct is_map<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T> struct is_owned : std::false_type {};
template <class T, class D> struct is_owned<std::unique_ptr<T, D>> : std::true_type {};

// Whether a type's value is written as plain numbers, whatever its place.
template <class T>
struct dump_is_flat : std::bool_constant<std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, V2> ||
                                 std::is_same_v<T, Cell_Box> || std::is_same_v<T, Rect>> {};
// Recursive: an array is flat when its element is, so an array of arrays of f32 is flat too, while
// an array of records is not and goes through dump_put() element by element.
template <class T, size_t N> struct dump_is_flat<std::array<T, N>> : dump_is_flat<T> {};

// Names a number by kind and width, not by its C++ spelling, so two 8-byte signed integer types
// both read "i64". Enums and bool are tested first because the last branch would otherwise call
// them unsigned integers.
template <class T>
const char* type_name() {
    if constexpr (std::is_enum_v<T>) return "enum";
    else if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_floating_point_v<T>) return sizeof(T) == 4 ? "f32" : "f64";
    else if constexpr (std::is_signed_v<T>) return sizeof(T) == 1 ? "i8" : sizeof(T) == 2 ? "i16" : sizeof(T) == 4 ? "i32" : "i64";
    else return sizeof(T) == 1 ? "u8" : sizeof(T) == 2 ? "u16" : sizeof(T) == 4 ? "u32" : "u64";
}

// Gives the size in bytes, a colon and the type, with array lengths in front: std::array<f32, 3>
// reads "[3]4:f32". An enum shows just its width, as in "1:enum", so adding or renumbering
// enumerators leaves the description, and with it the layout hash, unchanged.
template <class T>
std::string flat_desc() {
    if constexpr (std::is_same_v<T, V2>) return "8:V2";
    else if constexpr (std::is_same_v<T, Cell_Box>) return "32:Cell_Box{x0 y0 x1 y1:i64}";
    else if constexpr (std::is_same_v<T, Rect>) return "16:Rect{min max:V2}";
    else if constexpr (is_std_arr<T>::value)
        return "[" + std::to_string(std::tuple_size_v<T>) + "]" + flat_desc<typename T::value_type>();
    else return std::to_string(sizeof(T)) + ":" + type_name<T>();
}

// Writes a compound value member by member, so padding stays out. The totals must match the sizes
// that flat_desc() spells out by hand: 4 + 4 = 8 for V2, 4 * 8 = 32 for Cell_Box, and two V2 = 16
// for Rect.
template <class T>
void flat_bytes(Dump_Writer* w, const T& v) {
    if constexpr (std::is_same_v<T, V2>) {
        dump_bytes(w, &v.x, 4);
        dump_bytes(w, &v.y, 4);
    } else if constexpr (std::is_same_v<T, Cell_Box>) {
        for (i64 c : {v.x0, v.y0, v.x1, v.y1}) dump_bytes(w, &c, 8);
    } else if constexpr (std::is_same_v<T, Rect>) {
        flat_bytes(w, v.min);
        flat_bytes(w, v.max);
    } else if constexpr (is_std_arr<T>::value) {
        for (const auto& e : v) flat_bytes(w, e);
    } else {
        // A struct added to dump_is_flat without a branch of its own above stops the build here,
        // instead of having its raw memory, padding included, copied into the dump.
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        dump_bytes(w, &v, sizeof v);
    }
}

void desc_add(Dump_Writer* w, const std::string& s) {
    if (w->text) w->desc += s;
}

// Lengths are written as 8 bytes whatever the width of size_t, so a length takes the same room on
// every platform.
void count(Dump_Writer* w, size_t n) {
    i64 c = (i64)n;
    dump_bytes(w, &c, 8);
}

// Runs fn with only the description (element types) or only the bytes on.
template <class F>
void text_only(Dump_Writer* w, F fn) {
    if (!w->text) return;
    // The earlier value is put back, not true, because these calls nest: a container described
    // during a describing pass must leave bytes off when it is done.
    bool b = w->bytes;
    w->bytes = false;
    fn();
    w->bytes = b;
}
template <class F>
void bytes_only(Dump_Writer* w, F fn) {
    // In a describing pass fn is skipped altogether, so a container's contents are not walked and
    // its length does not influence the text.
    if (!w->bytes) return;
    bool t = w->text;
    w->text = false;
    fn();
    w->text = t;
}

template <class T>
void dump_put(Dump_Writer* w, const T& v);

// The description of a type (a container's element, described once) from a
// blank value.
template <class E>
void dump_describe(Dump_Writer* w) {
    // The element type is visited through a blank value even when the container is empty, so the
    // description depends on the types and not on the battle. In a writing pass text_only()
    // returns at once and the blank is not built. Being static, the blank is made once per type
    // and stays off the stack, but the type needs a default constructor.
    text_only(w, [&] {
        static const E blank{};
        dump_put(w, blank);
    });
}

// A run of elements: flat numbers in one copy, anything else one by one.
template <class E>
void elems(Dump_Writer* w, const E* p, size_t n) {
    // The single copy yields the same bytes as the loop: 1000 f32 values are one append of 4000
    // bytes. V2, Cell_Box, Rect and std::array elements are flat but not arithmetic, so they take
    // the loop, as do records. Text is off here because dump_describe() has already described the
    // element.
    bytes_only(w, [&] {
        if constexpr ((std::is_arithmetic_v<E> && !std::is_same_v<E, bool>) || std::is_enum_v<E>)
            dump_bytes(w, p, (i64)(n * sizeof(E)));
        else
            for (size_t k = 0; k < n; k++) dump_put(w, p[k]);
    });
}

template <class T>
void dump_put(Dump_Writer* w, const T& v) {
    // The order of the branches matters. The flat test comes first, so a std::array of numbers is
    // handled here and the std::array branch below is left with elements such as records or
    // vectors.
    if constexpr (dump_is_flat<T>::value) {
        desc_add(w, flat_desc<T>());
        flat_bytes(w, v);
    } else if constexpr (std::is_pointer_v<T>) {
        // Adds no bytes, so a null and a set pointer dump alike. The 8 is fixed text, not sizeof.
        desc_add(w, "8:ptr");  // a borrowed pointer: a reader sets it again
    } else if constexpr (std::is_array_v<T>) {
        using E = std::remove_cv_t<std::remove_extent_t<T>>;
        // A C array has its length in the type, so the bytes carry no count. Nested arrays
        // recurse: f32[2][3] reads "[2][3]4:f32" and writes 24 bytes.
        desc_add(w, "[" + std::to_string(std::extent_v<T>) + "]");
        dump_describe<E>(w);
        elems(w, &v[0], std::extent_v<T>);
    } else if constexpr (is_std_arr<T>::value) {
        desc_add(w, "[" + std::to_string(std::tuple_size_v<T>) + "]");
        dump_describe<typename T::value_type>(w);
        elems(w, v.data(), v.size());
    } else if constexpr (is_vec<T>::value || is_span<T>::value) {
        using E = std::remove_cv_t<typename T::value_type>;
        desc_add(w, is_span<T>::value ? "[]" : "[dyn]");
        dump_describe<E>(w);
        bytes_only(w, [&] {
            // The count goes ahead of the elements so that a reader knows where the run ends. A
            // vector of three f32 takes 8 + 12 = 20 bytes, an empty one just the 8 bytes of its
            // zero count.
            count(w, v.size());
            if constexpr (std::is_same_v<E, bool>) {
                // std::vector<bool> packs its bits and has no data() to copy from, so each entry
                // is unpacked and written as a bool of its own.
                for (bool e : v) flat_bytes(w, e);
            } else {
                elems(w, v.data(), v.size());
            }
        });
    } else if constexpr (is_map<T>::value) {
        using K = typename T::key_type;
        // The key has to be a flat type, since flat_desc() and flat_bytes() handle it directly. An
        // unordered_map<i64, u8> reads "map[8:i64]1:u8".
        desc_add(w, "map[" + flat_desc<K>() + "]");
        dump_describe<typename T::mapped_type>(w);
        bytes_only(w, [&] {
            // An unordered_map iterates in an order that depends on its bucket count and history,
            // so two maps with equal contents could otherwise dump differently. Keys are unique,
            // which leaves the sort one possible result. Entries 7:1 and 3:2 in an i64 to u8 map
            // go out as the count 2, then 3, 2, 7, 1: 8 + 2 * 9 = 26 bytes.
            std::vector<K> keys;
            keys.reserve(v.size());
            for (const auto& e : v) keys.push_back(e.first);
            std::sort(keys.begin(), keys.end());
            count(w, keys.size());
            for (const K& k : keys) {
                flat_bytes(w, k);
                dump_put(w, v.at(k));
            }
        });
    } else if constexpr (is_owned<T>::value) {
        desc_add(w, "*");
        // Described from a blank element, so a null owner still shows the layout of what it could
        // hold. In the bytes, null is a single 0 and nothing follows it.
        dump_describe<typename T::element_type>(w);
        bytes_only(w, [&] {
            u8 present = v ? 1 : 0;
            dump_bytes(w, &present, 1);
            if (v) dump_put(w, *v);
        });
    } else {
        // A record: "size:Name={fields}" the first time, "size:Name" after.
        bool full = false;
        // In a writing pass text is off, so full stays false, the seen list is left alone and the
        // record goes straight to its bytes.
        if (w->text) {
            const char* name = dump_name<T>();
            // The first Site met reads "12:Site={pos:8:V2;size:4:f32;}", a later one just
            // "12:Site". The size is that of the whole struct, so a member that a schema leaves
            // out still changes the layout hash when it makes the struct larger; one that fits
            // into existing padding does not.
            w->desc += std::to_string(sizeof(T)) + ":" + name;
            full = std::find(w->seen.begin(), w->seen.end(), name) == w->seen.end();
            if (full) {
                // Marked before fields() runs, so a record that contains its own type through a
                // container or an owner is only named at the inner place, and the description
                // comes to an end.
                w->seen.push_back(name);
                w->desc += "={";
            }
        }
        // With text and bytes both on, this one call produces the schema and the values together.
        // For a record already described, bytes_only() keeps the field names from entering the
        // description a second time.
        if (full) {
            fields(w, v);
            desc_add(w, "}");
        } else {
            bytes_only(w, [&] { fields(w, v); });
        }
    }
}

// The name goes into the description alone, so the bytes have no tags and can be read back only by
// following the same field order. Renaming a field therefore changes the layout hash although the
// bytes are the same.
template <class T>
void dump_field(Dump_Writer* w, const char* name, const T& v) {
    if (w->text) {
        w->desc += name;
        w->desc += ':';
    }
    dump_put(w, v);
    desc_add(w, ";");
}

// ---------------------------------------------------------------------------
// Schemas: every field of each record, in declaration order. A field left
// out says why.

#define F(x) dump_field(w, #x, v.x);

// F() uses the parameter names w and v, so every schema has to keep them. The order of the list is
// the order of the bytes. The compiler does not notice a member missing from a list, so a new
// member must be added by hand or have its omission explained.
void fields(Dump_Writer* w, const Dump_Clock& v) {
    F(sim_time) F(dt) F(coord_ramp_start) F(coord_ramp_full) F(coord_max) F(bridge_collapse_seconds) F(map_origin)
}

void fields(Dump_Writer* w, const Mortar_Gun& v) {
    F(range) F(min_range) F(range_per_roof_m) F(fire_cooldown) F(reload_seconds) F(flight_seconds) F(magazine)
    F(max_reloads) F(level_up) F(level_fire_cooldown) F(level_reload_seconds)
}
void fields(Dump_Writer* w, const Nest_Gun& v) {
    F(range) F(fire_cooldown) F(reload_seconds) F(damage) F(accuracy) F(magazine) F(max_reloads) F(pierce)
    F(line_width) F(round_speed) F(retarget_seconds) F(cone_angle) F(level_up) F(level_fire_cooldown)
    F(level_reload_seconds)
}
void fields(Dump_Writer* w, const Params& v) {
#define P(type, name) F(name)
// Both kinds of entry in the list are dumped alike and in list order, so a parameter added there
// enters the dump, and changes the layout hash, without an edit here.
#define D(type, name) F(name)
#include "sim/params_fields.inc"
#undef P
#undef D
}

// ---- the unit table

void fields(Dump_Writer* w, const Path& v) { F(points) F(cursor) F(goal) F(partial) }
void fields(Dump_Writer* w, const Reaim& v) { F(target) F(remaining) }
void fields(Dump_Writer* w, const Officer_AI& v) {
    F(mode) F(unstick) F(unstick_t) F(way) F(way_t) F(way_d) F(gate_next) F(walled) F(fire_turn) F(fire_until)
}
void fields(Dump_Writer* w, const Gate_Share& v) {
    F(from) F(goal) F(points) F(until) F(searched) F(dead_goal) F(dead_until)
}
void fields(Dump_Writer* w, const Garrison_Post& v) { F(bldg) F(reach) }
void fields(Dump_Writer* w, const Unit_Boost& v) {
    F(range_mult) F(cooldown_mult) F(reload_mult) F(mag_mult) F(blast_mult)
}
void fields(Dump_Writer* w, const Ship& v) { F(id) }
void fields(Dump_Writer* w, const Battle_Tally& v) {
    F(bldg_blasts) F(bldgs_levelled) F(units_fallen) F(wall_cells_broken) F(spawned) F(spawn_skipped) F(converted)
}
void fields(Dump_Writer* w, const Infection& v) { F(zombie) F(prey) }
void fields(Dump_Writer* w, const Fire& v) { F(from) F(to) F(source) F(killer) F(homing) F(target) F(reload) }
void fields(Dump_Writer* w, const Line_Hit& v) { F(t) F(idx) }
void fields(Dump_Writer* w, const Rail_Strike& v) { F(at) F(from) F(damage) F(shooter) }
void fields(Dump_Writer* w, const Pending_Death& v) { F(id) F(ticks) F(killer) F(shooter) }
void fields(Dump_Writer* w, const Mortar_Shell& v) {
    F(payload) F(origin) F(target) F(vel) F(fuse) F(total) F(ship) F(blast) F(shooter) F(damage)
}
void fields(Dump_Writer* w, const Payload_Landing& v) { F(pos) F(radius) F(payload) F(source) }
void fields(Dump_Writer* w, const Unit_Scratch& v) {
// The scratch record has a member of the same name for each unit column, so the list that drives
// the unit table drives this one too. A new column needs its counterpart in both records or this
// does not build.
#define U(type, name, hash) F(name)
#include "sim/unit_columns.inc"
    F(perm)
    // starts, ways, keys, keys2, idx, idx2, counts: the sorts' working
    // buffers. Which sort ran (the counting sort, or the radix sort over the
    // worker chunks) follows the thread count and the measured cost, not the
    // state, and so do their leftovers. Left out.
    F(chunk_live) F(corpse_base) F(order_ready) F(order_count) F(order_removed) F(order_cols) F(order_rows)
}
void fields(Dump_Writer* w, const Grid& v) {
    F(cell_size) F(inv_cell) F(cols) F(rows) F(ncells) F(starts) F(order) F(cursor) F(drift)
}
void fields(Dump_Writer* w, const Haz_Patch& v) {
    F(kind) F(center) F(radius) F(start) F(until) F(shooter) F(source) F(tick) F(cell)
}
void fields(Dump_Writer* w, const Haz_Tile& v) { F(fire) F(fire_civ) F(gas) F(spike) }
void fields(Dump_Writer* w, const Fuel_Tile& v) { F(state) F(green) F(burnt) F(oil) F(lit) F(dirty) }
void fields(Dump_Writer* w, const Fire_Front& v) { F(fx) F(fy) F(mask) F(at) F(shooter) F(source) }
void fields(Dump_Writer* w, const Fire_Ignite& v) { F(center) F(radius) F(shooter) F(source) F(oil_only) }
void fields(Dump_Writer* w, const Fire_Spread& v) {
    F(cols) F(rows) F(tcols) F(trows) F(tiles) F(cells) F(oil_cells) F(oil_tiles) F(any_lit) F(reset_gen)
    F(dirty) F(front) F(ignites)
}
void fields(Dump_Writer* w, const Haz_Circle& v) { F(center) F(radius) }
void fields(Dump_Writer* w, const Hazards& v) {
    F(world) F(tcols) F(trows) F(tiles) F(patches) F(time) F(fire_active) F(gas_active) F(credited_fires)
    F(spike_active) F(spread) F(gas_fire_seconds) F(igniting) F(ignite_q) F(gas_idx)
}
void fields(Dump_Writer* w, const Corpses& v) {
    F(positions) F(colors) F(fade) F(fading) F(cells) F(cell_cols) F(cell_rows) F(cell_inv) F(gen)
}
void fields(Dump_Writer* w, const Flow_Aux& v) { F(cell) F(mix) F(xl_start) F(xl_count) }
void fields(Dump_Writer* w, const Flow_Dir_Entry& v) { F(val) F(gen) F(mask) }
void fields(Dump_Writer* w, const Touch_List& v) { F(c) }
void fields(Dump_Writer* w, const Flow& v) {
    F(cell_size) F(inv_cell) F(cols) F(rows) F(world) F(open) F(dist) F(back) F(prev) F(prev_ok) F(open_count)
    F(n_nodes) F(ocs) F(inv_ocs) F(ox_lo) F(oy_lo) F(ox_hi) F(oy_hi) F(sub_w) F(sub_h) F(cell_aux) F(aux) F(xaux)
    F(mix_patch) F(mix_base) F(xl) F(building) F(cur) F(next) F(head) F(level) F(seeds) F(seed_at) F(budget)
    F(since) F(expanded) F(pending) F(slice_done) F(src_n) F(src_touched) F(dir)
    F(dir_gen_cur) F(graph_gen) F(shut) F(rebuilds) F(last_secs) F(last_reached) F(mixed_cells)
}
void fields(Dump_Writer* w, const Scent& v) {
    F(cell_size) F(inv_cell) F(cols) F(rows) F(world) F(score) F(scratch) F(acc) F(dep) F(dep_active) F(touched)
    F(act) F(act_scratch) F(bcols)
}
void fields(Dump_Writer* w, const Swim_Track& v) { F(anchor) F(since) F(landlocked) }
void fields(Dump_Writer* w, const Swim_Field& v) {
    F(cell_size) F(inv_cell) F(cols) F(rows) F(world) F(ocols) F(orows) F(open) F(open_count) F(dist) F(back)
    F(queue) F(head) F(building) F(ready) F(since) F(retry) F(budget) F(searches) F(track) F(slot) F(step)
    F(seed_c) F(seed_v) F(seed_head) F(counts) F(shore_ci) F(shore_wc) F(sh_dist) F(sh_back) F(sh_cur) F(sh_next)
    F(sh_wait) F(sh_waiting) F(sh_stop) F(sh_head) F(sh_level) F(sh_building) F(sh_ready) F(sh_gen) F(sh_budget)
}
void fields(Dump_Writer* w, const Prey& v) {
    F(cell_size) F(inv_cell) F(cols) F(rows) F(pos_sum) F(count) F(dep_x) F(dep_y) F(dep_n) F(dep_active)
}
void fields(Dump_Writer* w, const Flock& v) {
    F(cell_size) F(inv_cell) F(cols) F(rows) F(dir_sum) F(count) F(dep_x) F(dep_y) F(dep_n) F(dep_active)
}
void fields(Dump_Writer* w, const Pursuit& v) {
    F(dist) F(back) F(cur) F(next) F(seekers) F(waiting) F(stop) F(head) F(level) F(searching) F(budget) F(since)
    F(graph_gen) F(built) F(guard)
}
void fields(Dump_Writer* w, const Zombie_Lod& v) {
    F(on) F(every) F(cols) F(rows) F(inv_cell) F(reach) F(near) F(tmp) F(walls) F(wall_gen) F(src) F(cure)
    F(cure_tick)
}
void fields(Dump_Writer* w, const Sep_Grid& v) {
    F(spacing) F(inv_cell) F(gate_cols) F(gate_rows) F(gate_count) F(stretch) F(zlist) F(zgate) F(zpos) F(zn) F(bcols)
    F(brows) F(starts) F(px) F(py) F(idx) F(active) F(listing) F(list_count) F(list_removed) F(built_count)
    F(built_removed)
}
void fields(Dump_Writer* w, const Site& v) { F(pos) F(size) }
// Written without padding: 8 + 4 + 4 + 1 + 8 + 8 = 33 bytes, where the struct itself takes 40
// because bldg is aligned to 8. The description still says 40, since it gives the struct's size
// and not the byte count in the dump.
void fields(Dump_Writer* w, const Airlift_Site& v) { F(pos) F(size) F(timer) F(ground) F(bldg) F(lifted) }
// mode is a u8 enum and goes out as one byte described as "1:enum", so a new Squad_Mode value does
// not alter the layout hash.
void fields(Dump_Writer* w, const Police_Site& v) { F(pos) F(timer) F(sent) F(overrun) F(mode) }
void fields(Dump_Writer* w, const Militia_Site& v) { F(pos) F(site) F(fired) }
void fields(Dump_Writer* w, const Lift_Pick& v) { F(d2) F(idx) }
void fields(Dump_Writer* w, const Home_Buf& v) { F(tx0) F(ty0) F(tw) F(th) F(tile) F(dist) F(gate) }
// Specials holds two of these, home and refuge. The description spells the record out once, while
// the bytes carry both in full.
void fields(Dump_Writer* w, const Home_Field& v) {
    F(sig) F(refuge) F(built) F(gen) F(front) F(back) F(phase) F(cursor) F(d) F(head) F(pending) F(circ) F(q)
}
// medic_spent and officers are hash maps and go out in ascending id order. lift and gone are
// scratch but are dumped with whatever they last held, so leftovers in them can make two dumps
// differ.
void fields(Dump_Writer* w, const Specials& v) {
    F(supply) F(repair) F(medic) F(broadcast) F(radio) F(command) F(airlift) F(police) F(militia) F(cmd_r)
    F(cmd_pct) F(cmd_stack) F(medic_spent) F(officers) F(militia_armed) F(evacuated) F(bused) F(bus_landed)
    F(medevac_aboard) F(medevac_landed) F(medevac_flown) F(lift) F(gone) F(bcast_cover) F(bcast_x0) F(bcast_y0)
    F(bcast_w) F(bcast_h) F(bcast_r) F(home) F(refuge)
}
void fields(Dump_Writer* w, const Rally& v) { F(center) F(radius) F(cooldown_mult) F(start) F(until) }
void fields(Dump_Writer* w, const Mosh_Pit& v) { F(center) F(radius) F(start) F(until) F(members) F(kind) }
void fields(Dump_Writer* w, const Mosh_Cand& v) { F(d2) F(i) }
void fields(Dump_Writer* w, const Cured& v) { F(id) F(born) F(cast_at) F(die) F(next) F(gen) F(shade) }
void fields(Dump_Writer* w, const Cure_Block& v) { F(stamp) F(any) }

void fields(Dump_Writer* w, const Units& v) {
// The hash tag is ignored, so columns the co-op state hash skips as Unhashed are dumped too, and a
// dump can show a difference that the hash does not. Each column is written at its container's own
// length, where the hash stops at count rows.
#define U(type, name, hash) F(name)
#include "sim/unit_columns.inc"
    F(count) F(next_id) F(index_by_id)
    F(paths) F(reaims) F(roof_h) F(roof_h_max) F(roof_bldg) F(roof_pad) F(ai) F(gate_share) F(garrison_posts)
    F(levels) F(far_first) F(boosts) F(tower_ups) F(payloads) F(charges) F(burn_taken) F(unit_kills) F(ships)
    F(n_civilian) F(n_zombie) F(n_police) F(n_corpse) F(n_sniper) F(n_mortar) F(n_mortar_ready) F(n_mortar_idle)
    F(n_garrison) F(n_nest) F(n_mine) F(n_c4) F(n_battleship) F(n_panicked) F(n_converting)
    F(kills) F(bridge_killer) F(player_civ_kills) F(total_infections) F(total_wall_chews) F(total_zombie_deaths)
    F(reachable_zombie_deaths) F(shots) F(hits) F(watch_on) F(watch_id) F(watch_kills) F(watch_n) F(watch_total)
    F(tally)
    F(infections) F(bite_claim) F(removals) F(shooters) F(fires) F(pending_deaths) F(dry_ids) F(line_hits)
    F(rail_strikes) F(held_bldgs) F(mine_blasts) F(mortar_blasts) F(mortar_blast_shooters) F(mortar_blast_radii)
    F(mortar_blast_damages) F(mortar_blast_payloads) F(ship_blasts) F(ship_blast_shooters) F(ship_blast_radii)
    F(payload_landings) F(mortar_shells) F(landed_shells) F(heavy_landed)
    F(tick) F(half_done) F(flow_swap_tick) F(rng) F(roll_seed) F(sort_age) F(sort_scratch) F(tick_scale)
    F(hunt_acc) F(crowd_acc) F(fire_cooldowns)
    F(hgrid) F(hgrid_age) F(hgrid_count) F(zgrid) F(zgrid_tick) F(zgrid_count) F(zgrid_removed) F(mgrid)
    F(removed_total)
    F(hazards) F(corpses) F(flow) F(scent) F(swim) F(prey) F(flock) F(crowd) F(pursuit) F(guard_field) F(lod)
    F(sep)
    F(specials) F(rallies) F(rally_time) F(trap_paint) F(trap_paint_n) F(trap_paint_gen) F(bus_lure)
    F(bus_lure_r2) F(bus_lure_k) F(n_bus_lure) F(bus_lure_lo) F(bus_lure_hi) F(origins) F(origin_zombie_ids)
    F(zombie_hp_now) F(zombie_hp_waited) F(zombie_hp_clock) F(zombie_hp_grow) F(blast_gas_seconds)
    F(blast_gas_world) F(officer_blasts) F(officer_due) F(pits) F(mosh_clock) F(shielded_count) F(giant_count)
    F(swimmer_count) F(mosh_checks) F(mosh_started) F(mosh_boost) F(mosh_cands) F(explosive_due)
    F(explosive_blasts) F(explosive_count) F(cured) F(cure_touch) F(cure_blk) F(zombie_shield)
}

// ---- the world record

void fields(Dump_Writer* w, const Rubble_Tile& v) { F(cell) F(queued) }
void fields(Dump_Writer* w, const Rubble& v) { F(tiles) F(tcols) F(trows) F(active) F(gen) F(reset_gen) F(dirty) }
void fields(Dump_Writer* w, const Fall_Cause& v) { F(src) F(credited) F(horde) }
void fields(Dump_Writer* w, const Fallen& v) { F(bldg) F(from) F(aimed) F(toward) F(cause) }
void fields(Dump_Writer* w, const Bldg_Grid& v) { F(cols) F(rows) F(starts) F(idx) F(mark) F(query) F(built_for) }
void fields(Dump_Writer* w, const Wall_Pressure& v) { F(origin) F(cols) F(rows) F(count) F(disk) F(radius) }
void fields(Dump_Writer* w, const Bridge_Collapse& v) { F(ci) F(t) }
void fields(Dump_Writer* w, const Bridge_Hp& v) { F(key) F(hp) F(full) }
void fields(Dump_Writer* w, const Barricade& v) {
    F(cells) F(under) F(cell_hp) F(a) F(b) F(walk_first) F(walk_last) F(full_hp) F(level) F(build_left)
    F(build_total) F(last_chew) F(last_chew_slot)
}
void fields(Dump_Writer* w, const Bar_Ref& v) { F(id) F(slot) }
void fields(Dump_Writer* w, const Chew& v) { F(zombie) F(ref) F(face) }
void fields(Dump_Writer* w, const Chew_Span& v) { F(chunk) F(exec) F(lo) F(hi) }
void fields(Dump_Writer* w, const Chew_List& v) { F(c) F(spans) }
void fields(Dump_Writer* w, const Broken_Cell& v) { F(cell) F(tick) }
void fields(Dump_Writer* w, const Evac_Zone& v) {
    F(kind) F(a) F(b) F(dir) F(length) F(half_width) F(radius) F(attract_r) F(cost)
}
void fields(Dump_Writer* w, const Evac_Field& v) { F(x0) F(y0) F(w) F(h) F(dist) F(gate) F(length) F(built) F(stale) }
void fields(Dump_Writer* w, const Safe_Cells& v) { F(x0) F(y0) F(w) F(h) F(inside) F(calm) F(gen) }
void fields(Dump_Writer* w, const Gate& v) { F(spot) F(dir) F(inward) F(cell) }
void fields(Dump_Writer* w, const Gate_Lure& v) {
    F(radius) F(half) F(x0) F(y0) F(inv) F(cols) F(rows) F(start) F(ids)
}
void fields(Dump_Writer* w, const Buildings& v) {
    F(rects) F(colors) F(colors_dirty) F(destroyed) F(changes) F(bldg_dmg) F(max_hp) F(levelled) F(rubble)
    F(fallen) F(recolor) F(ground_dirty) F(bgrid) F(fp_verts) F(fp_start) F(fp_count) F(fp_own) F(fp_mask)
    F(fp_xs) F(fp_flood) F(pressure) F(cell_size) F(inv_cell) F(cols) F(rows) F(cells) F(bridge) F(bridge_gaps)
    F(fields_synced) F(fields_sync_hold) F(ground_opened) F(fields_opened) F(bridge_collapse) F(bridge_hp)
    F(bridge_span) F(bridge_span_stale) F(outline) F(edge_bits) F(edge_bcols) F(edge_brows) F(blank_bits)
    F(blank_bcols) F(blank_brows) F(barricades) F(barricade_cell) F(barricades_dirty) F(bar_gen) F(bar_tiles)
    F(bar_tiles_cols) F(bar_tiles_gen) F(chews) F(chew_all) F(chew_spans) F(chew_extra) F(chew_off) F(chew_acc)
    F(chew_seen) F(hotspot_cells) F(broken_cells) F(evac_zones) F(evac_active) F(evac_cover) F(evac_cx0)
    F(evac_cy0) F(evac_cw) F(evac_ch) F(evac_fields) F(evac_field_sig) F(evac_hold_sig) F(evac_seen) F(safe)
    F(gates) F(gate_cells) F(gate_list) F(gate_lure) F(gate_gen) F(gate_seen_bar_gen) F(gate_seen_width)
    F(gate_seen_lure)
    // astar: the A* scratch, left out; a search rebuilds it.
    F(max_hp_config_loads)
}

void fields(Dump_Writer* w, const Danger& v) {
    F(cell_size) F(inv_cell) F(cols) F(rows) F(score) F(scratch) F(zscore) F(zscratch) F(zcount) F(zseen) F(acc)
    F(dep_active) F(pending_edt) F(coarse)
    // grad, grad_ok: zscore's differences, remade after each update; left out.
}

// ---- the vehicles

void fields(Dump_Writer* w, const Vehicle& v) {
    F(pos) F(dir) F(vel) F(cooldown) F(mode) F(mag) F(mags_used) F(leaving) F(rearm_t) F(exit) F(home) F(spin)
    F(kills) F(ret_pos) F(ret_dir) F(ret_aim) F(ret_retarget_t) F(heli_target) F(heli_has_order) F(flyin_speed)
    F(dmg) F(alive)
}
void fields(Dump_Writer* w, const Apc_Bad& v) { F(pos) F(life) }
void fields(Dump_Writer* w, const Apc& v) {
    F(pos) F(dir) F(speed) F(alive) F(dmg) F(gun_t) F(mag) F(mags_used) F(reload_t) F(kills) F(levelled) F(fired)
    F(target) F(goal) F(hops) F(hop_i) F(path) F(path_i) F(leg_start) F(plan_t) F(blocked) F(watch_pos) F(watch_t)
    F(stuck) F(bad) F(turret) F(aim) F(aim_age) F(aiming) F(kind) F(returning) F(parked) F(rearm_t) F(rearms)
    F(leaving) F(leave_t) F(left) F(carried) F(landed) F(return_t) F(chase_t) F(chasing) F(idle_t) F(route)
    F(routing) F(plowing) F(pushing)
}
void fields(Dump_Writer* w, const Apc_Stall& v) {
    F(way) F(goal) F(path_i) F(path_len) F(hop_i) F(hops) F(speed) F(dir) F(stuck)
}
void fields(Dump_Writer* w, const Apc_Search& v) {
    F(active) F(owner) F(far) F(start) F(graph_gen) F(gen) F(bx0) F(by0) F(bx1) F(by1) F(sw) F(k) F(falloff)
    F(leave) F(exit) F(returning) F(total) F(level) F(qi) F(visited) F(best) F(best_score) F(target) F(others)
    F(n_others)
}
void fields(Dump_Writer* w, const Apc_Scratch& v) {
    F(seen) F(parent) F(gen) F(cur) F(next) F(hist) F(sat) F(search) F(rr) F(searches) F(visited) F(stalls)
    F(given_up) F(paths) F(replans) F(paths_short)
    // search_ns, search_max, path_ns, path_max, guns_ns: clock readings of
    // the route search's cost, not simulation state; left out.
    F(work_max) F(stall_pos) F(stall_info) F(stall_n)
}
void fields(Dump_Writer* w, const Medevac& v) {
    F(pos) F(dir) F(vel) F(spin) F(phase) F(spot) F(drop) F(exit) F(ordered) F(carried) F(landed) F(retried)
    F(idle) F(seeks) F(back) F(dmg) F(alive)
}
void fields(Dump_Writer* w, const Tank_Shell& v) { F(target) F(fuse) F(tank) }
void fields(Dump_Writer* w, const Vehicles& v) {
    F(list) F(apcs) F(zgrid) F(apc_scratch) F(bus_picks) F(bus_gone) F(apc_dry) F(medevacs) F(medevac_gone)
    F(seek_bins) F(tank_shells) F(tank_blasts)
}

#undef F

}  // namespace

// Collects the loose values that the dumped records do not supply: the time from the stepper and
// the settings from config as they stand at the call. The map origin has to come from the caller.
Dump_Clock dump_clock_now(V2 map_origin) {
    Dump_Clock c;
    c.sim_time = sim_stepper.sim_time;
    // A constant of about 33.3 ms, not read from sim_stepper, so it does not follow a change of
    // step made there.
    c.dt = 1.0f / 30.0f;
    c.coord_ramp_start = config.coordination_ramp_start;
    c.coord_ramp_full = config.coordination_ramp_full;
    c.coord_max = config.coordination_max;
    c.bridge_collapse_seconds = config.bomber_bridge_collapse_seconds;
    c.map_origin = map_origin;
    return c;
}

// Starts from the config and then sets two values that depend on the running battle: the horde's
// coordination and whether any vehicle is active. They must be set after params_from_config(),
// whose result would otherwise replace them.
Params dd_params() {
    Params p = params_from_config();
    p.horde_coordination = horde_coordination();
    p.vehicle_zgrid = vehicles_any_active();
    return p;
}

namespace {

// The one walk behind both the description and the bytes, which keeps the two in step: a field
// added here or in a schema reaches both. Apart from the clock and the world size it reads global
// state directly, so nothing may change that state while it runs. The order of these calls is the
// order of the sections in the dump.
void put_state(Dump_Writer* w, const Dump_Clock& c, V2 world) {
    dump_field(w, "clock", c);
    dump_field(w, "world", world);
    dump_field(w, "kind_colors", kind_colors);
    dump_field(w, "params", dd_params());
    dump_field(w, "units", units);
    dump_field(w, "buildings", buildings);
    dump_field(w, "danger", danger);
    dump_field(w, "vehicles", vehicles);
}

}  // namespace

// ---------------------------------------------------------------------------
// The file

std::string state_dump_describe() {
    // Runs the real walk with bytes off. The zero clock and world do no harm, since the text is
    // built from types and field names; an empty map and a full battle give the same description.
    Dump_Writer w;
    w.bytes = false;
    put_state(&w, Dump_Clock{}, V2{0, 0});
    return w.desc;
}

// The layout is the build's own: described once, on first use (it walks every
// record of the state, and a co-op greeting asks for it).
u64 state_dump_layout_hash() {
    static const u64 hash = dump_describe_hash(state_dump_describe());
    return hash;
}

// Lays down a 20-byte header and then the state: magic at 0, version at 8, layout hash at 12,
// first field at 20. state_dump_read_header() reads at these same offsets, so the two must change
// together. Text stays off because the layout hash comes from a separate describing walk with a
// writer of its own.
std::vector<u8> state_dump_write(const Dump_Clock& clock, V2 world) {
    Dump_Writer w;
    w.text = false;
    dump_bytes(&w, STATE_DUMP_MAGIC, 8);
    dump_bytes(&w, &STATE_DUMP_VERSION, 4);
    u64 h = state_dump_layout_hash();
    dump_bytes(&w, &h, 8);
    put_state(&w, clock, world);
    // w.out is a member of a local, which a plain return would copy; the move hands over the
    // buffer instead.
    return std::move(w.out);
}

// The whole dump is built in memory before the file is touched. size may be null; otherwise it
// receives the byte count before the write, so it is set even when the write fails and the
// function returns false.
bool state_dump_save(const char* path, const Dump_Clock& clock, V2 world, i64* size) {
    std::vector<u8> bytes = state_dump_write(clock, world);
    if (size) *size = (i64)bytes.size();
    return write_file_atomic(path, std::string_view((const char*)bytes.data(), bytes.size()));
}

// Checks the header alone, so true says nothing about the length or content of the state behind
// it. The length test comes first because the later reads rely on it, and null data is reported as
// too short. why must not be null: it is written on each failure and left as it was on success.
bool state_dump_read_header(const u8* data, i64 size, std::string* why) {
    if (!data || size < STATE_DUMP_HEADER) {
        *why = "too short for a state dump";
        return false;
    }
    if (std::memcmp(data, STATE_DUMP_MAGIC, 8) != 0) {
        *why = "not a state dump";
        return false;
    }
    u32 version;
    std::memcpy(&version, data + 8, 4);
    if (version != STATE_DUMP_VERSION) {
        *why = "state dump version " + std::to_string(version) + " is not 1";
        return false;
    }
    u64 h;
    // Offset 12 is not a multiple of 8, so reading a u64 there through a cast pointer could be
    // misaligned; copying the bytes works at any address.
    std::memcpy(&h, data + 12, 8);
    // The bytes carry no field names, so a dump can be read only with the schemas that wrote it.
    // The comparison is with this build's own description, and a single renamed, moved or resized
    // field is enough to refuse the dump.
    if (h != state_dump_layout_hash()) {
        *why = "state dump from a build with another state layout";
        return false;
    }
    return true;
}
