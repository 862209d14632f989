// Console rows that stage crowd situations under the cursor: zombies of every
// type and civilians spawned, the horde's health set or shown, bulk kills and
// infections, a mosh pit started or its chance set, the stalled-horde
// countdown armed, and three of the horde's levers (spacing, far zombies,
// wall pressure) switched off and back on. Every row that adds or changes
// units ends with the spawn tail (recount, instance buffers, colours).
// Entry points: admin_corpse_zombies and the admin_row_* handlers below.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "state/admin_args.h"

struct Params;
enum class Zombie_Type : u8;

// The horde's health now, else a fresh zombie's.
f32 admin_zombie_health();
// The zombie rows from `first` on turned into a type (swimmers made as such):
// health the horde's times hp_factor, the colour when not 0; each one turned
// counts on *counter.
void admin_zombies_typed(i64 first, Zombie_Type type, u32 color, f32 hp_factor, i64* counter);
// n civilians added count among those the stage has to save.
void admin_civilians_counted(i64 n);
// The type a pit started by hand turns its zombies into: drawn by the mosh
// weights from the pit count and the roll seed, advancing no generator.
Zombie_Type admin_mosh_type(const Params& p);

// Every zombie, and every civilian turning, within radius of centre (or
// anywhere without use_radius) becomes a corpse; returns how many.
i64 admin_corpse_zombies(V2 centre, f32 radius, bool use_radius);

void admin_row_spawn_zombie(const Admin_Args& a);
void admin_row_spawn_horde(const Admin_Args& a);
void admin_row_spawn_explosive_zombie(const Admin_Args& a);
void admin_row_spawn_shielded_zombie(const Admin_Args& a);
void admin_row_spawn_swimmer_zombie(const Admin_Args& a);
void admin_row_start_mosh_pit(const Admin_Args& a);
void admin_row_mosh_pit_chance(const Admin_Args& a);
void admin_row_spawn_civilians(const Admin_Args& a);
void admin_row_infect_everyone(const Admin_Args& a);
void admin_row_kill_all_zombies(const Admin_Args& a);
void admin_row_kill_zombies_near_cursor(const Admin_Args& a);
void admin_row_zombie_health(const Admin_Args& a);
void admin_row_show_zombie_health(const Admin_Args& a);
void admin_row_arm_cleanup_timer(const Admin_Args& a);
void admin_row_zombie_spacing(const Admin_Args& a);
void admin_row_far_zombies(const Admin_Args& a);
void admin_row_wall_pressure(const Admin_Args& a);
