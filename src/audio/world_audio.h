// The world's sounds, once a frame in the battle view: one-shots for the
// sound events the battle offered since the last frame (the nearest, or now
// and then a random one, each event held back by its own cooldown), the
// looping gun sounds that follow their nearest firing, the aircraft loops at
// the nearest helicopter and plane, and four looping crowd beds whose loudness
// follows the civilians and zombies in view. The same step moves the listener
// with the camera and mutes the world while the game is paused, a menu is open
// or the battle is lost.
//
// Entry points: world_audio_offer and world_audio_gun (the offers, kept until
// the frame's step; abilities/battle_sound.h makes them from the camera),
// world_audio_step (the frame's step, with the frame's facts given: the
// play screen gathers them, draw/world_audio_frame.h).
#pragma once
#include "audio/mixer.h"
#include "audio/sfx.h"
#include "core/base.h"
#include "core/game_status.h"
#include "core/vec2.h"

constexpr int SFX_EVENT_COUNT = 15;

struct Sfx_Event_Slot {
    bool set = false;
    V2 pos{};
    f32 dist2 = 0;  // squared distance to the listener
    f32 gain = 0;
};

// The nearest firing of a looping gun since the last frame.
struct Gun_Request {
    bool pending = false;
    V2 pos{};
    f32 dist2 = 0;
};

// The incremental count of units in view, a slice a frame.
struct Crowd_Scan {
    i64 cursor = 0;
    i64 calm = 0, panic = 0, zombies = 0;           // counts so far
    i64 last_calm = 0, last_panic = 0, last_zombies = 0;  // the last complete count
};

struct World_Audio {
    Sfx_Event_Slot nearest[SFX_EVENT_COUNT];  // the occurrence nearest the listener
    Sfx_Event_Slot random[SFX_EVENT_COUNT];   // one picked at random (the two gun events)
    i64 counts[SFX_EVENT_COUNT] = {};         // offers since the last frame (the two gun events)
    u32 offer_rng = 0;                        // the random pick's xorshift state (0: start value)
    f32 cooldowns[SFX_EVENT_COUNT] = {};      // seconds until the event may sound again
    bool muted = false;                       // mirrored into the mixer's pause flag
    Game_State last_state = Game_State::Planning;
    Voice_Handle heli_loop, plane_loop, gatling_loop, mg_loop;
    Gun_Request gatling, machine_gun;
    f32 gatling_timer = 1e9f, mg_timer = 1e9f;  // seconds since the last request
    Voice_Handle beds[4];                       // Sfx_Bed order
    f32 bed_levels[4] = {};
    Crowd_Scan scan;
    i64 breaches_seen = 0, chews_seen = 0, mosh_seen = 0;  // counters already turned into sound candidates
};
extern World_Audio world_audio;

// Offers a sound event at p, dist2 its squared distance to the listener (the
// camera's ground centre): kept when nearest; the gun events also keep one
// offer sampled uniformly.
void world_audio_offer(Sfx_Event e, V2 p, f32 dist2, f32 gain);
// A firing of the helicopter's gatling (heli) or of a machine gun at p.
void world_audio_gun(bool heli, V2 p, f32 dist2);

// What the step needs to know of the frame.
struct World_Audio_Frame {
    f32 dt = 0;
    bool battle_view = false;  // play mode, world installed, no install running
    bool muted = false;        // paused, a menu or dialog, the test's report, or lost
    Game_State state = Game_State::Planning;
    V2 centre{};               // the camera's ground centre
    V2 half_view{};            // half the window in metres
    f32 box[4] = {};           // the crowd count's view box: min x, min y, max x, max y
    bool crowd_noise = true;   // the player's crowd-noise setting
    bool heli_heard = false;   // a helicopter on the map (gunship or medevac) ...
    V2 heli{};                 // ... the one nearest the centre
    bool plane_heard = false;  // a plane in flight ...
    V2 plane{};                // ... the one nearest the centre
};

void world_audio_step(const World_Audio_Frame& f);
