// What every blast of the battle looks and sounds like, and what the
// simulation's blast lists do to the world once a tick is over. The tick kills
// with its own weapons and leaves lists of where blasts went off; the per-tick
// extras turn each into a white flash, offer one sound per event kind, light
// fuel buildings, wear bridge spans, hit ground vehicles under mines and keep
// the landed shells' trails. The battle abilities' own blasts add to the same
// flash list.
//
// Entry points: bomb_flash_add and age_bomb_flashes (the flash list, aged once
// a frame), perks_tick (exploding officers), blast_lists_step (mortar,
// payload, battleship and tank blasts), shell_trail_record,
// zombie_blasts_step, mine_blasts_step, blast_effects_clear.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "sim/units.h"

// One blast's white flash; its life is counted in drawn frames, so it shows
// as long at any game speed.
struct Bomb_Flash {
    V2 pos{};
    f32 radius = 0;          // metres
    i64 frames_left = 0;     // frames it still shows
    i64 frames_total = 0;    // 12 for every blast, 36 for the nuke
};

// A landed shell kept for its fading trail.
struct Shell_Trail {
    Mortar_Shell shell{};
    f32 age = 0;             // seconds since it landed
};

constexpr i64 FLASH_FRAMES = 12;
constexpr size_t SHELL_TRAILS_MAX = 256;

struct Blast_Effects {
    std::vector<Bomb_Flash> flashes;
    std::vector<Shell_Trail> trails;
    i64 flashes_made = 0;    // flashes added since the last reset (the battle report counts them)
};
extern Blast_Effects blast_effects;

void bomb_flash_add(V2 pos, f32 radius, i64 frames = FLASH_FRAMES);
// Once a frame: a flash on its last frame goes, the others lose one.
void age_bomb_flashes();
// Empties the flashes and the trails (a new or restored world).
void blast_effects_clear();

// Step 7 of the per-tick extras: the exploding officers' blasts. True when
// there were any.
bool perks_tick();
// Step 15: mortar blasts, payload landings, battleship blasts and tank
// shells, in that order. True when a bridge sank.
bool blast_lists_step();
// Step 16: the landed shells' trails (the landed list is emptied every tick).
void shell_trail_record();
// Step 17: the exploding zombies' blasts.
bool zombie_blasts_step();
// Step 19: the mines' blasts. True when a bridge sank.
bool mine_blasts_step();
