// The store of decoded sound effects. Every effect group of `Sfx` is a folder
// under sounds/ whose .wav files are its takes; a play picks one of them
// (audio/sfx.h). The two interface clips, sounds/ui_click.wav and
// sounds/ui_deny.wav, are loaded at start-up; the groups on a loader thread,
// which publishes them through `loaded`.
// Entry points: sfx_load_worker (the loader thread's body), sfx_load_group,
// sfx_group_paths, sfx_loop_seam, sfx_bank_free, sfx_folder, sfx_name.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "core/base.h"

enum class Sfx : u8 {
    Tool_Armed,
    Tool_Cancel,
    Unit_Place,
    Unit_Refund,
    Wall_Placing,
    Game_Start,
    Game_Victory,
    Game_Loss,
    Soldier_Shot,
    Soldier_Reload,
    Soldier_Sniper,
    Heli_Gatling,
    Machine_Gun,
    Bomb_Drop,
    Bomb_Explosion,
    Bomb_Explosion_Large,
    Wall_Pound,
    Wall_Breach,
    Parachute_Open,
    Heli_Loop,
    Plane_Loop,
    Crowd_Human,
    Crowd_Human_Panic,
    Crowd_Zombie_A,
    Crowd_Zombie_B,
    Worldmap_Select,
    Worldmap_Whoosh,
    Ability_Unlock,
    Nuke_Explosion,
    Zombie_Mutation,
    City_Intro,
    Count,
};
constexpr int SFX_COUNT = (int)Sfx::Count;

// The folder of a group under sounds/, spelled exactly as on disk.
const char* sfx_folder(Sfx s);
// The group's own name in lower case ("soldier_shot", "city_intro").
const char* sfx_name(Sfx s);

struct Sfx_Bank {
    Sound_Clip click;                           // sounds/ui_click.wav
    Sound_Clip deny;                            // sounds/ui_deny.wav
    std::vector<Sound_Clip> groups[SFX_COUNT];  // the takes of each group, in path order
    std::atomic<bool> loaded{false};            // every group is in place (set once, last)
    i64 last_variant[SFX_COUNT] = {};           // the take each group played last
    u32 random_state = 0;                       // the play jitter's xorshift state
};

extern Sfx_Bank sfx_bank;

// The full paths of a folder's takes: its entries that are not folders and
// whose lowercased name ends in ".wav", in byte order. Empty when the folder
// is missing or cannot be listed.
std::vector<std::string> sfx_group_paths(const std::string& folder);

// Decodes every take of one group's folder at out_rate, skipping files that
// fail; crowd beds are made to loop without a seam.
std::vector<Sound_Clip> sfx_load_group(const std::string& sounds_dir, Sfx s, i64 out_rate);

// Makes a take loop seamlessly: its last 0.1 s is crossfaded into its head and
// dropped. Takes shorter than 0.4 s are left as they are.
void sfx_loop_seam(Sound_Clip* clip, i64 out_rate);

// The loader thread's body: loads every group from sounds_dir in value order
// into the bank, then sets `loaded`.
void sfx_load_worker(Sfx_Bank* bank, std::string sounds_dir, i64 out_rate);

// Frees every clip and clears `loaded`. Only once the output has stopped and
// the loader has been joined (sfx_shutdown does both first).
void sfx_bank_free(Sfx_Bank* bank);
