#include "zones/battle_hints.h"

#include <cmath>

#include "config/config.h"
#include "install/install.h"
#include "planning/stock.h"
#include "sim/units.h"
#include "world/buildings.h"

Battle_Hints battle_hints;

void tips_battle_begin() {
    Battle_Hints& h = battle_hints;
    h = Battle_Hints{};
    h.hints_on = true;
    h.holes_at_ready = (i64)buildings.broken_cells.size();
    for (i64 r = 0; r < units.count; r++) {
        const Kind k = units.kinds[(size_t)r];
        if (k != Kind::Sniper && k != Kind::Mortar && k != Kind::Garrison) continue;
        Gun_Cover g;
        if (placed_unit_stats(r, &g)) h.gun_cover.push_back(g);
    }
}

static void swimmer_look() {
    Battle_Hints& h = battle_hints;
    const Safe_Cells& s = buildings.safe;
    if (h.swim_hint_seen || units.swimmer_count <= 0 || units.tick % 15 != 0 || s.w <= 0) return;
    const f32 cs = buildings.cell_size;
    for (i64 r = 0; r < units.count; r++) {
        if (units.kinds[(size_t)r] != Kind::Zombie || units.ztypes[(size_t)r] != Zombie_Type::Swimmer) continue;
        const V2 p = units.positions[(size_t)r];
        const i64 cx = (i64)std::floor(p.x / cs), cy = (i64)std::floor(p.y / cs);
        if (!safe_cells_inside(s, cx, cy) || !safe_cells_calm(s, cx, cy)) continue;
        h.swim_hint_seen = true;
        h.swim_hint_point = p + install_world.crop_offset;
        return;
    }
}

// A gun covers p when p lies in its ring (and, for a sniper, in its cone);
// it still stands when its id names a unit of the same kind.
static void cover_count(First_Breach* fb, V2 p) {
    const f32 half_cos = std::cos(config.sniper_cone_angle * 0.5f * 3.14159265f / 180.0f);
    for (const Gun_Cover& g : battle_hints.gun_cover) {
        const V2 to = p - g.pos;
        const f32 d = std::sqrt(to.x * to.x + to.y * to.y);
        if (d > g.range) continue;
        if (g.kind == Kind::Sniper && d > 0.001f) {
            const f32 dl = std::sqrt(g.dir.x * g.dir.x + g.dir.y * g.dir.y);
            const V2 f = dl > 0 ? V2{g.dir.x / dl, g.dir.y / dl} : V2{0, 0};
            if ((f.x * to.x + f.y * to.y) / d < half_cos) continue;
        }
        if (d < g.min_range) continue;
        const i64 row = g.id >= 0 && g.id < (i64)units.index_by_id.size() ? units.index_by_id[(size_t)g.id] : -1;
        if (row >= 0 && row < units.count && units.kinds[(size_t)row] == g.kind) {
            fb->guns_standing++;
        } else {
            fb->guns_lost++;
            fb->lost_kind = g.kind;
        }
    }
}

static void first_breach_look() {
    Battle_Hints& h = battle_hints;
    First_Breach& fb = h.first_breach;
    const auto& bc = buildings.broken_cells;
    if (fb.seen || (i64)bc.size() <= h.holes_at_ready) return;
    const Broken_Cell* first = nullptr;
    for (size_t i = (size_t)h.holes_at_ready; i < bc.size(); i++)
        if (!first || bc[i].tick < first->tick || (bc[i].tick == first->tick && bc[i].cell < first->cell)) first = &bc[i];
    const i64 cols = buildings.cols > 0 ? buildings.cols : 1;
    const f32 cs = buildings.cell_size;
    const V2 p = {((f32)(first->cell % cols) + 0.5f) * cs, ((f32)(first->cell / cols) + 0.5f) * cs};
    fb.seen = true;
    fb.point = p + install_world.crop_offset;
    const f32 r2 = config.tips_crowd_radius * config.tips_crowd_radius;
    fb.zombies_near = 0;
    for (i64 r = 0; r < units.count; r++) {
        if (units.kinds[(size_t)r] != Kind::Zombie) continue;
        const V2 q = units.positions[(size_t)r] - p;
        if (q.x * q.x + q.y * q.y <= r2) fb.zombies_near++;
    }
    fb.horde = units.n_zombie + units.n_converting;
    fb.guns_lost = fb.guns_standing = 0;
    cover_count(&fb, p);
    // The bar slot the player could have used: its tool + 256, 0 for none.
    std::optional<Loadout_Item> ready = stock_first_ready_slot(false);
    fb.ready_slot = ready ? (u16)((int)loadout_item_tool(*ready) + 256) : 0;
}

void battle_hints_step() {
    if (!battle_hints.hints_on) return;
    swimmer_look();
    first_breach_look();
}
