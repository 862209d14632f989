// Sound effects: what the rest of the game calls to make a sound, and the
// audio subsystem's start-up and shut-down. A play picks a random take of an
// effect group (never the same one twice running when there are several),
// varies one-shots in volume and pitch, places world sounds on the map with
// distance falloff and muffling, debounces the interface's click and deny, and
// keeps looping world sounds going through a handle the caller owns.
//
// Entry points, all on the frame thread:
//   audio_init            start-up: mixer values, the output device, the click
//                         and deny clips, the loader thread for the groups
//   sfx_shutdown          cleanup: output stopped, loader joined, clips freed
//   sfx_play              a take of a group, not placed (plays on while paused)
//   sfx_play_at           a one-shot take of a world group, placed on the map
//   sfx_click, sfx_deny   the interface sounds (work from start-up on)
//   sfx_play_nuke         the globe's far-off nuke
//   sfx_loop_keep         keep one looping world sound going, or stop it
//   sfx_listener_update   each frame in play: the listener from the camera,
//                         then every world voice's gain and muffling refreshed
//   sfx_world_release_all whenever the play screen is not running
//   audio_set_paused, audio_set_volumes (audio/mixer.h)
// sfx_falloff, sfx_volume and sfx_world_range are the tables and curves the
// frame needs when it places the simulation's sound events itself.
#pragma once
#include <string>

#include "audio/mixer.h"
#include "audio/sfx_bank.h"
#include "core/base.h"
#include "core/vec2.h"

// The sound events the simulation reports for the frame to play at their places.
enum class Sfx_Event : u8 {
    Gunshot,
    Reload,
    Sniper_Shot,
    Bomb_Drop,
    Bomb_Drop_Fire,
    Blast_Bomb,
    Blast_C4,
    Blast_Mine,
    Blast_Mortar,
    Blast_Fire,
    Wall_Pound,
    Wall_Breach,
    Parachute,
    Blast_Nuke,
    Mutation,
};

// The four crowd beds, played with the groups Crowd_Human .. Crowd_Zombie_B.
enum class Sfx_Bed : u8 { Human, Human_Panic, Zombie_A, Zombie_B };

struct Sfx_Falloff {
    f32 gain;     // distance gain 0..1
    f32 lp_coef;  // one-pole low-pass coefficient; 1 = unfiltered
};

// Frame-thread state of the play operations.
struct Sfx_Play_State {
    Voice_Handle jingle_handle;  // the stinger playing now; the next one cuts it
    Voice_Handle click_handle;   // the last click
    i64 click_time_ns = 0;       // when it started (steady clock)
    bool deny_played = false;
    i64 deny_time_ns = 0;        // when the last deny played
};
extern Sfx_Play_State sfx_play_state;

// Starts the audio subsystem: mixer start-up values, the output device (48 kHz
// stereo, 1,024-frame buffers), click and deny from sounds_dir, and the loader
// thread for every group. Returns whether the output device is up; without one
// the game runs silent and every play does nothing.
bool audio_init(const std::string& sounds_dir = "sounds");
// Stops the output, joins the loader and frees every clip, in that order.
void sfx_shutdown();

// The [audio] volume of a group (a multiplier on the file as recorded).
f32 sfx_volume(Sfx s);
// Range in metres at which a world sound falls silent, and its on-screen
// floor gain; 0 and 0 for groups that are never placed in the world.
void sfx_world_range(Sfx s, f32* range, f32* floor);
// Distance gain and muffling of a sound at pos for the current listener.
Sfx_Falloff sfx_falloff(V2 pos, f32 range, i64 out_rate, f32 floor);

void sfx_play(Sfx s);
// A one-shot of a world group at pos, varied as sfx_play varies it, with
// distance falloff; a group with no world range plays as sfx_play does.
void sfx_play_at(Sfx s, V2 pos);
// The output is up and every group is loaded: plays can sound.
bool sfx_ready();
void sfx_click();
void sfx_deny();
// The same with the time given, for tests of the debounce (steady-clock ns).
void sfx_click_at(i64 now_ns);
void sfx_deny_at(i64 now_ns);
void sfx_play_nuke();
// Keeps one looping world sound of group s going at pos (on), or stops it
// (off). *handle belongs to the caller; a stale one starts a new loop.
void sfx_loop_keep(Voice_Handle* handle, Sfx s, V2 pos, bool on);

// The listener, from the camera: the map point at the screen's centre and the
// map distances from there to the screen's top edge and to its corner. Reads
// the listener keys of [audio] and refreshes every active world voice.
void sfx_listener_update(V2 centre, f32 centre_to_top, f32 centre_to_corner);
// Fades out and frees every world voice (another screen, or a map loading).
void sfx_world_release_all();

// The take a play of s uses next (the group's last take becomes it); -1 for
// an empty group. Draws from the bank's random state.
i64 sfx_take_pick(Sfx s);
// The take a play of s uses (picked as sfx_take_pick does); an empty clip for
// an empty group.
const Sound_Clip* sfx_take(Sfx s);
// One draw of the bank's xorshift generator, and a draw as a number in [0, 1).
u32 sfx_random();
f32 sfx_unit(u32 d);
