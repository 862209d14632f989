// The state dump. Sections: the encoders (numbers, arrays, lists, maps,
// records) / the records' schemas (one visitor per record, naming its fields
// in order) / the file.
#include "sim/statedump.h"
#include <algorithm>
#include <cstring>
#include <type_traits>
#include "config/config.h"
#include "platform/files.h"
#include "sim/danger.h"
#include "sim/params.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"

void dump_bytes(Dump_Writer* w, const void* p, i64 count) {
    if (count <= 0 || !w->bytes) return;
    const u8* b = (const u8*)p;
    w->out.insert(w->out.end(), b, b + count);
}

u64 dump_describe_hash(const std::string& desc) {
    u64 h = 0xcbf29ce484222325ull;
    for (char c : desc) {
        h ^= (u8)c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// ---------------------------------------------------------------------------
// Encoders. Each names its field once in the description ("name:size:type;")
// and appends the value's bytes; an array, list or map describes its
// element once, whatever its length.

namespace {

template <class T>
const char* type_name() {
    if constexpr (std::is_enum_v<T>) return "enum";
    else if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_floating_point_v<T>) return sizeof(T) == 4 ? "f32" : "f64";
    else if constexpr (std::is_signed_v<T>) return sizeof(T) == 1 ? "i8" : sizeof(T) == 2 ? "i16" : sizeof(T) == 4 ? "i32" : "i64";
    else return sizeof(T) == 1 ? "u8" : sizeof(T) == 2 ? "u16" : sizeof(T) == 4 ? "u32" : "u64";
}

void text(Dump_Writer* w, const char* name, const std::string& what) {
    if (!w->text) return;
    w->desc += name;
    w->desc += ':';
    w->desc += what;
    w->desc += ';';
}

template <class T>
std::string flat_desc() {
    if constexpr (std::is_same_v<T, V2>) return "8:V2";
    else if constexpr (std::is_same_v<T, Cell_Box>) return "32:Cell_Box{x0 y0 x1 y1:i64}";
    else return std::to_string(sizeof(T)) + ":" + type_name<T>();
}

// A flat value: a number, an enum, a point or a cell box, field by field.
template <class T>
void flat_bytes(Dump_Writer* w, const T& v) {
    if constexpr (std::is_same_v<T, V2>) {
        dump_bytes(w, &v.x, 4);
        dump_bytes(w, &v.y, 4);
    } else if constexpr (std::is_same_v<T, Cell_Box>) {
        for (i64 c : {v.x0, v.y0, v.x1, v.y1}) dump_bytes(w, &c, 8);
    } else {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        dump_bytes(w, &v, sizeof v);
    }
}

template <class T>
void num(Dump_Writer* w, const char* name, const T& v) {
    text(w, name, flat_desc<T>());
    flat_bytes(w, v);
}

template <class T, size_t N>
void arr(Dump_Writer* w, const char* name, const std::array<T, N>& a) {
    text(w, name, "[" + std::to_string(N) + "]" + flat_desc<T>());
    for (const T& e : a) flat_bytes(w, e);
}

void count(Dump_Writer* w, size_t n) {
    i64 c = (i64)n;
    dump_bytes(w, &c, 8);
}

template <class T>
void vec(Dump_Writer* w, const char* name, const std::vector<T>& v) {
    text(w, name, "[dyn]" + flat_desc<T>());
    if (!w->bytes) return;
    count(w, v.size());
    if constexpr (std::is_same_v<T, bool>) {
        for (bool e : v) flat_bytes(w, e);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        dump_bytes(w, v.data(), (i64)(v.size() * sizeof(T)));
    } else {
        for (const T& e : v) flat_bytes(w, e);
    }
}

// A record: its fields through fn, between braces.
template <class F>
void rec(Dump_Writer* w, const char* name, F fn) {
    if (w->text) {
        w->desc += name;
        w->desc += ":{";
    }
    fn();
    if (w->text) w->desc += "};";
}

// A list of records: the element described once, then length and elements.
template <class T, class F>
void list(Dump_Writer* w, const char* name, const std::vector<T>& v, F fn) {
    if (w->text) {
        w->desc += name;
        w->desc += ":[dyn]{";
        bool b = w->bytes;
        w->bytes = false;
        fn(T{});
        w->bytes = b;
        w->desc += "};";
    }
    if (!w->bytes) return;
    bool t = w->text;
    w->text = false;
    count(w, v.size());
    for (const T& e : v) fn(e);
    w->text = t;
}

// A map: entry count, then key and value in ascending key order.
template <class K, class V, class F>
void map(Dump_Writer* w, const char* name, const std::unordered_map<K, V>& m, F fn) {
    if (w->text) {
        w->desc += name;
        w->desc += ":map[" + flat_desc<K>() + "]{";
        bool b = w->bytes;
        w->bytes = false;
        fn(V{});
        w->bytes = b;
        w->desc += "};";
    }
    if (!w->bytes) return;
    bool t = w->text;
    w->text = false;
    std::vector<K> keys;
    keys.reserve(m.size());
    for (const auto& e : m) keys.push_back(e.first);
    std::sort(keys.begin(), keys.end());
    count(w, keys.size());
    for (const K& k : keys) {
        flat_bytes(w, k);
        fn(m.at(k));
    }
    w->text = t;
}

template <class K, class V>
void map_flat(Dump_Writer* w, const char* name, const std::unordered_map<K, V>& m) {
    map(w, name, m, [&](const V& v) { num(w, "value", v); });
}

// ---------------------------------------------------------------------------
// Schemas

void put_field(Dump_Writer* w, const char* name, f32 v) { num(w, name, v); }
void put_field(Dump_Writer* w, const char* name, i64 v) { num(w, name, v); }
void put_field(Dump_Writer* w, const char* name, u32 v) { num(w, name, v); }
void put_field(Dump_Writer* w, const char* name, bool v) { num(w, name, v); }
void put_field(Dump_Writer* w, const char* name, u8 v) { num(w, name, v); }
void put_field(Dump_Writer* w, const char* name, const Level_Table& v) { arr(w, name, v); }
void put_field(Dump_Writer* w, const char* name, const Mortar_Gun& g) {
    rec(w, name, [&] {
        num(w, "range", g.range);
        num(w, "min_range", g.min_range);
        num(w, "range_per_roof_m", g.range_per_roof_m);
        num(w, "fire_cooldown", g.fire_cooldown);
        num(w, "reload_seconds", g.reload_seconds);
        num(w, "flight_seconds", g.flight_seconds);
        num(w, "magazine", g.magazine);
        num(w, "max_reloads", g.max_reloads);
        num(w, "level_up", g.level_up);
        for (i64 k = 0; k < 3; k++) num(w, "level_fire_cooldown", g.level_fire_cooldown[k]);
        for (i64 k = 0; k < 3; k++) num(w, "level_reload_seconds", g.level_reload_seconds[k]);
    });
}
void put_field(Dump_Writer* w, const char* name, const Nest_Gun& g) {
    rec(w, name, [&] {
        num(w, "range", g.range);
        num(w, "fire_cooldown", g.fire_cooldown);
        num(w, "reload_seconds", g.reload_seconds);
        num(w, "damage", g.damage);
        num(w, "accuracy", g.accuracy);
        num(w, "magazine", g.magazine);
        num(w, "max_reloads", g.max_reloads);
        num(w, "pierce", g.pierce);
        num(w, "line_width", g.line_width);
        num(w, "round_speed", g.round_speed);
        num(w, "retarget_seconds", g.retarget_seconds);
        num(w, "cone_angle", g.cone_angle);
        num(w, "level_up", g.level_up);
        for (i64 k = 0; k < 3; k++) num(w, "level_fire_cooldown", g.level_fire_cooldown[k]);
        for (i64 k = 0; k < 3; k++) num(w, "level_reload_seconds", g.level_reload_seconds[k]);
    });
}

void put_params(Dump_Writer* w, const Params& p) {
    rec(w, "params", [&] {
#define P(type, name) put_field(w, #name, p.name);
#define D(type, name) put_field(w, #name, p.name);
#include "sim/params_fields.inc"
#undef P
#undef D
    });
}

void put_grid(Dump_Writer* w, const char* name, const Grid& g) {
    rec(w, name, [&] {
        num(w, "cell_size", g.cell_size);
        num(w, "cols", g.cols);
        num(w, "rows", g.rows);
        num(w, "ncells", g.ncells);
        vec(w, "starts", g.starts);
        vec(w, "order", g.order);
        num(w, "drift", g.drift);
    });
}

void put_shell(Dump_Writer* w, const Mortar_Shell& s) {
    num(w, "payload", s.payload);
    num(w, "origin", s.origin);
    num(w, "target", s.target);
    num(w, "vel", s.vel);
    num(w, "fuse", s.fuse);
    num(w, "total", s.total);
    num(w, "ship", s.ship);
    num(w, "blast", s.blast);
    num(w, "shooter", s.shooter);
    num(w, "damage", s.damage);
}

void put_units(Dump_Writer* w, const Units& u) {
    rec(w, "units", [&] {
#define U(type, name, hash) vec(w, #name, u.name);
#include "sim/unit_columns.inc"
        num(w, "count", u.count);
        num(w, "next_id", u.next_id);
        vec(w, "index_by_id", u.index_by_id);
        map(w, "paths", u.paths, [&](const Path& p) {
            vec(w, "points", p.points);
            num(w, "cursor", p.cursor);
            num(w, "goal", p.goal);
            num(w, "partial", p.partial);
        });
        map(w, "reaims", u.reaims, [&](const Reaim& r) {
            num(w, "target", r.target);
            num(w, "remaining", r.remaining);
        });
        map_flat(w, "roof_h", u.roof_h);
        num(w, "roof_h_max", u.roof_h_max);
        map_flat(w, "roof_bldg", u.roof_bldg);
        map_flat(w, "roof_pad", u.roof_pad);
        map(w, "ai", u.ai, [&](const Officer_AI& a) {
            num(w, "mode", a.mode);
            num(w, "unstick", a.unstick);
            num(w, "unstick_t", a.unstick_t);
            num(w, "way", a.way);
            num(w, "way_t", a.way_t);
            num(w, "way_d", a.way_d);
            num(w, "gate_next", a.gate_next);
            num(w, "walled", a.walled);
            num(w, "fire_turn", a.fire_turn);
            num(w, "fire_until", a.fire_until);
        });
        rec(w, "gate_share", [&] {
            const Gate_Share& g = u.gate_share;
            num(w, "from", g.from);
            num(w, "goal", g.goal);
            vec(w, "points", g.points);
            num(w, "until", g.until);
            num(w, "searched", g.searched);
            num(w, "dead_goal", g.dead_goal);
            num(w, "dead_until", g.dead_until);
        });
        map(w, "garrison_posts", u.garrison_posts, [&](const Garrison_Post& g) {
            num(w, "bldg", g.bldg);
            num(w, "reach", g.reach);
        });
        map_flat(w, "levels", u.levels);
        map_flat(w, "far_first", u.far_first);
        map(w, "boosts", u.boosts, [&](const Unit_Boost& b) {
            num(w, "range_mult", b.range_mult);
            num(w, "cooldown_mult", b.cooldown_mult);
            num(w, "reload_mult", b.reload_mult);
            num(w, "mag_mult", b.mag_mult);
            num(w, "blast_mult", b.blast_mult);
        });
        map(w, "tower_ups", u.tower_ups, [&](const std::array<u8, 4>& t) { arr(w, "ups", t); });
        map_flat(w, "payloads", u.payloads);
        map_flat(w, "charges", u.charges);
        map_flat(w, "burn_taken", u.burn_taken);
        map_flat(w, "unit_kills", u.unit_kills);
        list(w, "ships", u.ships, [&](const Ship& s) { num(w, "id", s.id); });
        for (auto [name, v] : {std::pair{"n_civilian", u.n_civilian}, {"n_zombie", u.n_zombie}, {"n_police", u.n_police},
                               {"n_corpse", u.n_corpse}, {"n_sniper", u.n_sniper}, {"n_mortar", u.n_mortar},
                               {"n_mortar_ready", u.n_mortar_ready}, {"n_mortar_idle", u.n_mortar_idle},
                               {"n_garrison", u.n_garrison}, {"n_nest", u.n_nest}, {"n_mine", u.n_mine},
                               {"n_c4", u.n_c4}, {"n_battleship", u.n_battleship}, {"n_panicked", u.n_panicked},
                               {"n_converting", u.n_converting}})
            num(w, name, v);
        arr(w, "kills", u.kills);
        num(w, "bridge_killer", u.bridge_killer);
        num(w, "player_civ_kills", u.player_civ_kills);
        num(w, "total_infections", u.total_infections);
        num(w, "total_wall_chews", u.total_wall_chews);
        num(w, "total_zombie_deaths", u.total_zombie_deaths);
        num(w, "reachable_zombie_deaths", u.reachable_zombie_deaths);
        arr(w, "shots", u.shots);
        arr(w, "hits", u.hits);
        rec(w, "tally", [&] {
            const Battle_Tally& t = u.tally;
            num(w, "bldg_blasts", t.bldg_blasts);
            num(w, "bldgs_levelled", t.bldgs_levelled);
            num(w, "units_fallen", t.units_fallen);
            num(w, "wall_cells_broken", t.wall_cells_broken);
            num(w, "spawned", t.spawned);
            num(w, "spawn_skipped", t.spawn_skipped);
            num(w, "converted", t.converted);
        });
        list(w, "infections", u.infections, [&](const Infection& f) {
            num(w, "zombie", f.zombie);
            num(w, "prey", f.prey);
        });
        vec(w, "removals", u.removals);
        vec(w, "shooters", u.shooters);
        list(w, "fires", u.fires, [&](const Fire& f) {
            num(w, "from", f.from);
            num(w, "to", f.to);
            num(w, "source", f.source);
            num(w, "killer", f.killer);
            num(w, "homing", f.homing);
            num(w, "target", f.target);
            num(w, "reload", f.reload);
        });
        list(w, "pending_deaths", u.pending_deaths, [&](const Pending_Death& d) {
            num(w, "id", d.id);
            num(w, "ticks", d.ticks);
            num(w, "killer", d.killer);
            num(w, "shooter", d.shooter);
        });
        vec(w, "dry_ids", u.dry_ids);
        vec(w, "mine_blasts", u.mine_blasts);
        vec(w, "mortar_blasts", u.mortar_blasts);
        vec(w, "ship_blasts", u.ship_blasts);
        list(w, "mortar_shells", u.mortar_shells, [&](const Mortar_Shell& s) { put_shell(w, s); });
        list(w, "landed_shells", u.landed_shells, [&](const Mortar_Shell& s) { put_shell(w, s); });
        num(w, "tick", u.tick);
        num(w, "half_done", u.half_done);
        num(w, "flow_swap_tick", u.flow_swap_tick);
        num(w, "rng", u.rng);
        num(w, "roll_seed", u.roll_seed);
        num(w, "sort_age", u.sort_age);
        num(w, "tick_scale", u.tick_scale);
        num(w, "hunt_acc", u.hunt_acc);
        num(w, "crowd_acc", u.crowd_acc);
        arr(w, "fire_cooldowns", u.fire_cooldowns);
        put_grid(w, "hgrid", u.hgrid);
        num(w, "hgrid_age", u.hgrid_age);
        num(w, "hgrid_count", u.hgrid_count);
        put_grid(w, "zgrid", u.zgrid);
        num(w, "zgrid_tick", u.zgrid_tick);
        num(w, "zgrid_count", u.zgrid_count);
        num(w, "zgrid_removed", u.zgrid_removed);
        num(w, "removed_total", u.removed_total);
        rec(w, "hazards", [&] {
            num(w, "time", u.hazards.time);
            num(w, "fire_active", u.hazards.fire_active);
            num(w, "gas_active", u.hazards.gas_active);
            num(w, "credited_fires", u.hazards.credited_fires);
        });
        rec(w, "corpses", [&] {
            vec(w, "positions", u.corpses.positions);
            vec(w, "colors", u.corpses.colors);
            vec(w, "fade", u.corpses.fade);
            num(w, "fading", u.corpses.fading);
        });
        rec(w, "flow", [&] {
            const Flow& f = u.flow;
            num(w, "cell_size", f.cell_size);
            num(w, "cols", f.cols);
            num(w, "rows", f.rows);
            vec(w, "open", f.open);
            vec(w, "dist", f.dist);
            num(w, "n_nodes", f.n_nodes);
            num(w, "open_count", f.open_count);
            num(w, "building", f.building);
            num(w, "level", f.level);
            num(w, "since", f.since);
            num(w, "graph_gen", f.graph_gen);
            vec(w, "shut", f.shut);
            num(w, "rebuilds", f.rebuilds);
        });
        rec(w, "scent", [&] {
            num(w, "cell_size", u.scent.cell_size);
            num(w, "cols", u.scent.cols);
            num(w, "rows", u.scent.rows);
            vec(w, "score", u.scent.score);
            num(w, "acc", u.scent.acc);
        });
        rec(w, "pursuit", [&] {
            vec(w, "dist", u.pursuit.dist);
            num(w, "built", u.pursuit.built);
        });
        rec(w, "guard_field", [&] {
            vec(w, "dist", u.guard_field.dist);
            num(w, "built", u.guard_field.built);
        });
        map_flat(w, "officers", u.specials.officers);
        list(w, "rallies", u.rallies, [&](const Rally& r) {
            num(w, "center", r.center);
            num(w, "radius", r.radius);
            num(w, "cooldown_mult", r.cooldown_mult);
            num(w, "start", r.start);
            num(w, "until", r.until);
        });
        num(w, "rally_time", u.rally_time);
        map_flat(w, "trap_paint", u.trap_paint);
        vec(w, "origins", u.origins);
        list(w, "origin_zombie_ids", u.origin_zombie_ids, [&](const std::array<i64, 2>& a) { arr(w, "ids", a); });
        num(w, "zombie_hp_now", u.zombie_hp_now);
        list(w, "pits", u.pits, [&](const Mosh_Pit& m) {
            num(w, "center", m.center);
            num(w, "radius", m.radius);
            num(w, "start", m.start);
            num(w, "until", m.until);
            num(w, "members", m.members);
            num(w, "kind", m.kind);
        });
        num(w, "mosh_clock", u.mosh_clock);
        num(w, "mosh_checks", u.mosh_checks);
        num(w, "mosh_started", u.mosh_started);
        num(w, "mosh_boost", u.mosh_boost);
        vec(w, "explosive_blasts", u.explosive_blasts);
        num(w, "explosive_count", u.explosive_count);
        list(w, "cured", u.cured, [&](const Cured& c) {
            num(w, "id", c.id);
            num(w, "born", c.born);
            num(w, "cast_at", c.cast_at);
            num(w, "die", c.die);
            num(w, "next", c.next);
            num(w, "gen", c.gen);
            num(w, "shade", c.shade);
        });
        num(w, "shielded_count", u.shielded_count);
        num(w, "giant_count", u.giant_count);
        num(w, "swimmer_count", u.swimmer_count);
        num(w, "zombie_shield", u.zombie_shield);
    });
}

void put_buildings(Dump_Writer* w, const Buildings& b) {
    rec(w, "buildings", [&] {
        num(w, "cell_size", b.cell_size);
        num(w, "cols", b.cols);
        num(w, "rows", b.rows);
        vec(w, "cells", b.cells);
        vec(w, "bridge", b.bridge);
        vec(w, "bridge_gaps", b.bridge_gaps);
        num(w, "fields_synced", b.fields_synced);
        vec(w, "ground_opened", b.ground_opened);
        num(w, "fields_opened", b.fields_opened);
        vec(w, "colors", b.colors);
        vec(w, "destroyed", b.destroyed);
        vec(w, "bldg_dmg", b.bldg_dmg);
        vec(w, "max_hp", b.max_hp);
        num(w, "levelled", b.levelled);
        list(w, "barricades", b.barricades, [&](const Barricade& r) {
            vec(w, "cells", r.cells);
            vec(w, "under", r.under);
            vec(w, "cell_hp", r.cell_hp);
            num(w, "a", r.a);
            num(w, "b", r.b);
            num(w, "full_hp", r.full_hp);
            num(w, "level", r.level);
            num(w, "build_left", r.build_left);
            num(w, "last_chew", r.last_chew);
        });
        list(w, "broken_cells", b.broken_cells, [&](const Broken_Cell& c) {
            num(w, "cell", c.cell);
            num(w, "tick", c.tick);
        });
        map_flat(w, "gates", b.gates);
        vec(w, "gate_cells", b.gate_cells);
        // The A* scratch (Buildings.astar) is left out: a search rebuilds it.
    });
}

void put_danger(Dump_Writer* w, const Danger& d) {
    rec(w, "danger", [&] {
        num(w, "cell_size", d.cell_size);
        num(w, "cols", d.cols);
        num(w, "rows", d.rows);
        vec(w, "score", d.score);
        vec(w, "zscore", d.zscore);
        vec(w, "zcount", d.zcount);
        num(w, "acc", d.acc);
    });
}

void put_vehicles(Dump_Writer* w, const Vehicles& v) {
    rec(w, "vehicles", [&] {
        list(w, "list", v.list, [&](const Vehicle& e) {
            num(w, "pos", e.pos);
            num(w, "dir", e.dir);
            num(w, "vel", e.vel);
            num(w, "cooldown", e.cooldown);
            num(w, "mode", (i64)e.mode);
            num(w, "mag", e.mag);
            num(w, "mags_used", e.mags_used);
            num(w, "leaving", e.leaving);
            num(w, "rearm_t", e.rearm_t);
            num(w, "exit", e.exit);
            num(w, "home", e.home);
            num(w, "spin", e.spin);
            num(w, "kills", e.kills);
            num(w, "ret_pos", e.ret_pos);
            num(w, "ret_dir", e.ret_dir);
            num(w, "ret_aim", e.ret_aim);
            num(w, "ret_retarget_t", e.ret_retarget_t);
            num(w, "heli_target", e.heli_target);
            num(w, "heli_has_order", e.heli_has_order);
            num(w, "flyin_speed", e.flyin_speed);
            num(w, "dmg", e.dmg);
            num(w, "alive", e.alive);
        });
        list(w, "apcs", v.apcs, [&](const Apc& e) {
            num(w, "pos", e.pos);
            num(w, "dir", e.dir);
            num(w, "speed", e.speed);
            num(w, "alive", e.alive);
            num(w, "dmg", e.dmg);
            arr(w, "gun_t", e.gun_t);
            num(w, "mag", e.mag);
            num(w, "mags_used", e.mags_used);
            num(w, "reload_t", e.reload_t);
            num(w, "kills", e.kills);
            num(w, "levelled", e.levelled);
            num(w, "fired", e.fired);
            num(w, "target", e.target);
            num(w, "goal", e.goal);
            vec(w, "hops", e.hops);
            num(w, "hop_i", e.hop_i);
            vec(w, "path", e.path);
            num(w, "path_i", e.path_i);
            num(w, "leg_start", e.leg_start);
            num(w, "plan_t", e.plan_t);
            num(w, "blocked", e.blocked);
            num(w, "watch_pos", e.watch_pos);
            num(w, "watch_t", e.watch_t);
            num(w, "stuck", e.stuck);
            list(w, "bad", std::vector<Apc_Bad>(e.bad.begin(), e.bad.end()), [&](const Apc_Bad& b) {
                num(w, "pos", b.pos);
                num(w, "life", b.life);
            });
            num(w, "turret", e.turret);
            num(w, "aim", e.aim);
            num(w, "aim_age", e.aim_age);
            num(w, "aiming", e.aiming);
            num(w, "kind", e.kind);
            num(w, "returning", e.returning);
            num(w, "parked", e.parked);
            num(w, "rearm_t", e.rearm_t);
            num(w, "rearms", e.rearms);
            num(w, "leaving", e.leaving);
            num(w, "leave_t", e.leave_t);
            num(w, "left", e.left);
            num(w, "carried", e.carried);
            num(w, "landed", e.landed);
            num(w, "return_t", e.return_t);
            num(w, "chase_t", e.chase_t);
            num(w, "chasing", e.chasing);
            num(w, "idle_t", e.idle_t);
            num(w, "route", e.route);
            num(w, "routing", e.routing);
            num(w, "plowing", e.plowing);
            num(w, "pushing", e.pushing);
        });
        list(w, "medevacs", v.medevacs, [&](const Medevac& e) {
            num(w, "pos", e.pos);
            num(w, "dir", e.dir);
            num(w, "vel", e.vel);
            num(w, "phase", (i64)e.phase);
            num(w, "spot", e.spot);
            num(w, "drop", e.drop);
            num(w, "exit", e.exit);
            num(w, "ordered", e.ordered);
            num(w, "carried", e.carried);
            num(w, "landed", e.landed);
            num(w, "retried", e.retried);
            num(w, "idle", e.idle);
            num(w, "seeks", e.seeks);
            num(w, "back", e.back);
            num(w, "dmg", e.dmg);
            num(w, "alive", e.alive);
        });
        list(w, "tank_shells", v.tank_shells, [&](const Tank_Shell& e) {
            num(w, "target", e.target);
            num(w, "fuse", e.fuse);
            num(w, "tank", e.tank);
        });
        vec(w, "tank_blasts", v.tank_blasts);
        vec(w, "apc_dry", v.apc_dry);
    });
}

}  // namespace

Dump_Clock dump_clock_now(V2 map_origin) {
    Dump_Clock c;
    c.sim_time = sim_stepper.sim_time;
    c.dt = 1.0f / 30.0f;
    c.coord_ramp_start = config.coordination_ramp_start;
    c.coord_ramp_full = config.coordination_ramp_full;
    c.coord_max = config.coordination_max;
    c.bridge_collapse_seconds = config.bomber_bridge_collapse_seconds;
    c.map_origin = map_origin;
    return c;
}

Params dd_params() {
    Params p = params_from_config();
    p.horde_coordination = horde_coordination();
    p.vehicle_zgrid = vehicles_any_active();
    return p;
}

namespace {

void put_state(Dump_Writer* w, const Dump_Clock& c, V2 world) {
    rec(w, "clock", [&] {
        num(w, "sim_time", c.sim_time);
        num(w, "dt", c.dt);
        num(w, "coord_ramp_start", c.coord_ramp_start);
        num(w, "coord_ramp_full", c.coord_ramp_full);
        num(w, "coord_max", c.coord_max);
        num(w, "bridge_collapse_seconds", c.bridge_collapse_seconds);
        num(w, "map_origin", c.map_origin);
    });
    num(w, "world", world);
    arr(w, "kind_colors", kind_colors);
    put_params(w, dd_params());
    put_units(w, units);
    put_buildings(w, buildings);
    put_danger(w, danger);
    put_vehicles(w, vehicles);
}

}  // namespace

// ---------------------------------------------------------------------------
// The file

std::string state_dump_describe() {
    Dump_Writer w;
    w.bytes = false;
    put_state(&w, Dump_Clock{}, V2{0, 0});
    return w.desc;
}

u64 state_dump_layout_hash() { return dump_describe_hash(state_dump_describe()); }

std::vector<u8> state_dump_write(const Dump_Clock& clock, V2 world) {
    Dump_Writer w;
    w.text = false;
    dump_bytes(&w, STATE_DUMP_MAGIC, 8);
    dump_bytes(&w, &STATE_DUMP_VERSION, 4);
    u64 h = state_dump_layout_hash();
    dump_bytes(&w, &h, 8);
    put_state(&w, clock, world);
    return std::move(w.out);
}

bool state_dump_save(const char* path, const Dump_Clock& clock, V2 world, i64* size) {
    std::vector<u8> bytes = state_dump_write(clock, world);
    if (size) *size = (i64)bytes.size();
    return write_file_atomic(path, std::string_view((const char*)bytes.data(), bytes.size()));
}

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
    std::memcpy(&h, data + 12, 8);
    if (h != state_dump_layout_hash()) {
        *why = "state dump from a build with another state layout";
        return false;
    }
    return true;
}
