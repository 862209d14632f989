/*
 * Colours units in layers, each overwriting the one before. unit_colors_refresh first rebuilds the
 * kind table from the configuration and the glow switch, then gives each unit its kind's colour,
 * and last repaints the special cases. The glow switch is kept apart from the configured value, so
 * changing either shows only after another refresh.
 */
#include "state/unit_colors.h"

#include <algorithm>

#include "config/config.h"
#include "core/game_status.h"

bool glow_on = true;
bool glow_enabled_seen = true;
bool unit_colors_dirty = false;

void glow_switch_init(bool enabled) { glow_on = glow_enabled_seen = enabled; }

// Compares with the last configured value, not with glow_on. If the configuration says true and
// the console has turned the glow off, a reload that still says true leaves it off; a reload that
// says false updates both.
void glow_switch_follow(bool enabled) {
    if (enabled != glow_enabled_seen) glow_on = glow_enabled_seen = enabled;
}

// R, G and B packed as pack_color packs them, with the top byte given.
static u32 rgb_top(const f32 c[4], u32 top) {
    u32 out = top << 24;
    // Red lands in the lowest byte, then green and blue. The clamp keeps a channel from spilling
    // into its neighbour, and adding 0.5 rounds: 0.5 gives 127.5 + 0.5 = 128.
    for (int i = 0; i < 3; i++) out |= (u32)(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f) << (8 * i);
    return out;
}

Kind_Colors kind_colors_build(bool glow) {
    const Config& c = config;
    // Kinds not assigned below stay 0.
    Kind_Colors k = {};
    k[(int)Kind::Civilian] = rgb_top(c.col_civilian, 1);
    // The top byte is 255 with the glow on or off; the switch only changes the RGB part.
    k[(int)Kind::Zombie] = rgb_top(glow ? c.glow_dot_color : c.col_zombie, 255);
    k[(int)Kind::Police] = rgb_top(c.col_police, 1);
    k[(int)Kind::Corpse] = rgb_top(c.col_corpse, 1);
    k[(int)Kind::Sniper] = rgb_top(c.col_sniper, 1);
    k[(int)Kind::Mortar] = rgb_top(c.col_mortar, 1);
    k[(int)Kind::Garrison] = rgb_top(c.col_garrison, 1);
    k[(int)Kind::Nest] = rgb_top(c.col_nest, 1);
    k[(int)Kind::Mine] = rgb_top(c.col_mine, 0);
    k[(int)Kind::C4] = rgb_top(c.col_c4, 0);
    k[(int)Kind::Battleship] = rgb_top(c.col_battleship, 0);
    return k;
}

static u32 nest_color(Payload p) {
    const Config& c = config;
    switch (p) {
        case Payload::Gas: return rgb_top(c.col_gas_mortar, 1);
        case Payload::Fire: return rgb_top(c.col_fire_mortar, 1);
        case Payload::Howitzer: return rgb_top(c.col_howitzer, 1);
        case Payload::MLRS: return rgb_top(c.col_mlrs, 1);
        case Payload::Railgun: return rgb_top(c.col_railgun, 1);
        // Reads the shared table, so the refresh must rebuild that before it colours Nests.
        default: return kind_colors[(int)Kind::Nest];
    }
}

void unit_colors_refresh() {
    const Config& c = config;
    Units& u = units;
    kind_colors = kind_colors_build(glow_on);
    if (game_status.game_state == Game_State::Planning)
        kind_colors[(int)Kind::Civilian] = rgb_top(c.col_civilian_planning, 1);
    // The arrays may differ in length from count, so the shortest bounds every write.
    i64 n = std::min<i64>(u.count, (i64)std::min(u.colors.size(), u.kinds.size()));
    for (i64 i = 0; i < n; i++) {
        u8 k = (u8)u.kinds[(size_t)i];
        u.colors[(size_t)i] = k < KIND_COUNT ? kind_colors[k] : 0u;
    }
    // Mutated zombies (the table keeps no count of explosive ones, so every
    // zombie is looked at).
    u32 explosive = rgb_top(c.col_explosive_zombie, 1), swimmer = rgb_top(c.col_swimmer_zombie, 1),
        shielded = rgb_top(c.col_shielded_zombie, 1);
    // Mutated zombies trade the top byte 255 for 1, so they are not light sources as plain ones
    // are.
    for (i64 i = 0; i < n && i < (i64)u.ztypes.size(); i++) {
        if (u.kinds[(size_t)i] != Kind::Zombie) continue;
        switch (u.ztypes[(size_t)i]) {
            case Zombie_Type::Explosive: u.colors[(size_t)i] = explosive; break;
            case Zombie_Type::Swimmer: u.colors[(size_t)i] = swimmer; break;
            case Zombie_Type::Shielded: u.colors[(size_t)i] = shielded; break;
            default: break;
        }
    }
    // Corpses have their own colour array, which the unit loops do not reach.
    std::fill(u.corpses.colors.begin(), u.corpses.colors.end(), kind_colors[(int)Kind::Corpse]);
    u.corpses.gen++;
    for (const auto& [id, payload] : u.payloads) {
        i64 i = unit_index(id);
        // Payloads are keyed by unit id: skip ids without a row and rows that are not Nests.
        if (i < 0 || i >= n || u.kinds[(size_t)i] != Kind::Nest) continue;
        u.colors[(size_t)i] = nest_color(payload);
    }
    unit_colors_dirty = true;
    for (const auto& [id, charge] : u.charges) {
        i64 i = unit_index(id);
        if (i < 0 || i >= n) continue;
        Kind k = u.kinds[(size_t)i];
        if (k != Kind::Mine && k != Kind::C4) continue;
        // The charge decides before the kind: a napalm C4 takes the napalm colour, and only other
        // charges fall back to the kind's own.
        const f32* col = charge == Charge::Chemical ? c.col_chem_mine
                         : charge == Charge::Napalm ? c.col_napalm
                         : k == Kind::Mine          ? c.col_mine
                                                    : c.col_c4;
        u.colors[(size_t)i] = rgb_top(col, 0);
    }
    unit_colors_dirty = true;
}
