// The swim field: a coarse grid of land and water cells over the obstacle
// grid on which swimmer zombies find how far the prey is if they swim, and
// the shore list that ties land cells beside water to the coarse water cell
// next to them. swim_build lays the grid out, marks which coarse cells are
// open, wet and linked to their neighbours, and lists the shores; the swim
// and shore searches that fill dist and sh_dist come with the swimmers.
// Entry points: swim_build (map install, generated city, and the upkeep when
// the world or the cell size changed), swim_searches_reset (a new battle).
#pragma once
#include <unordered_map>
#include <vector>
#include "core/base.h"
#include "core/par.h"
#include "core/vec2.h"

struct Buildings;
struct Flow;
struct Params;
struct Prey;
struct Units;

enum Swim_Open : u8 {
    Swim_Open_Cell = 0x01,  // holds open ground, a wall or water
    Swim_Link_X = 0x02,     // linked to the cell at column + 1
    Swim_Link_Y = 0x04,     // linked to the cell at row + 1
    Swim_Wet = 0x08,        // holds water (or a wall standing on a bridge deck)
};

struct Swim_Track {
    V2 anchor;              // where the swimmer stood when tracking began
    i64 since = 0;          // tick of that moment
    bool landlocked = false;
};

struct Swim_Field {
    f32 cell_size = 0, inv_cell = 0;
    i64 cols = 0, rows = 0;
    V2 world{};                       // world size it was laid out for
    i64 ocols = 0, orows = 0;         // obstacle grid size it was laid out for
    std::vector<u8> open;             // Swim_Open bits per coarse cell
    i64 open_count = 0;               // cells with Swim_Open_Cell
    std::vector<u16> dist;            // completed swim distances; 0xFFFF unreached
    std::vector<u16> back;            // swim search in progress
    std::vector<i32> queue;
    i64 head = 0;
    bool building = false;
    bool ready = false;
    f32 since = 0;
    bool retry = false;
    f32 budget = 0;
    i64 searches = 0;
    std::vector<Swim_Track> track;
    std::unordered_map<i64, i32> slot; // unit id -> index in track
    u16 step = 0;
    std::vector<i32> seed_c;
    std::vector<u16> seed_v;
    i64 seed_head = 0;
    std::vector<i32> counts;
    std::vector<i32> shore_ci;        // per shore entry: a land fine cell beside water
    std::vector<i32> shore_wc;        // per shore entry: the coarse cell of the water beside it
    std::vector<u16> sh_dist;
    std::vector<u16> sh_back;
    std::vector<i32> sh_cur, sh_next;
    std::vector<i32> sh_wait;
    i64 sh_waiting = 0;
    u16 sh_stop = 0xFFFF;
    i64 sh_head = 0;
    u16 sh_level = 0;
    bool sh_building = false;
    bool sh_ready = false;
    i64 sh_gen = -1;
    f32 sh_budget = 0;
};

void swim_build(Swim_Field* s, const Buildings* b, V2 world, f32 cell_size, const Par_Runner& pool);
// Drops every search and swimmer track, keeping the layout, open flags and
// shore list: the field as swim_build left it (a new battle on the same world).
void swim_searches_reset(Swim_Field* s);

// Counting-sorts seeds by value into seed_c / seed_v (stable); without a
// list every entry of `values` that is not 0xFFFF is a seed, with one exactly
// the listed entries. False when there is no seed.
bool swim_sort_seeds(Swim_Field* s, const std::vector<u16>& values, const std::vector<i32>* list);
// One tick of the swim field while swimmers exist: layout when stale, then
// the swim search (start, budgeted steps, finish) and the shore search.
void swim_upkeep(Swim_Field* s, Units* u, const Buildings* b, V2 world, const Params* p, const Par_Runner& pool);
// Coarse cell of a point, held to the grid.
i64 swim_cell_of(const Swim_Field* s, V2 p);
// Turns the zombie at `row` into a swimmer and starts its stall track.
void make_swimmer(i64 row, const Params* p);
