// What stands on and around the home globe: a pin for each menu entry with a
// place on the Earth (its progress colour, the outline of its first stage),
// the nuke clouds a click on the bare globe sets off, and the satellites, one
// for each campaign beaten (or as many as the console asks for).
// globe_build_pins rebuilds the pins from the menu list; globe_nuke_at places
// a cloud and globe_nukes_age ages them; globe_satellite_at gives a
// satellite's place at a time. The drawing is globe_draw's.
// Entry points: globe_build_pins, globe_entry_place, globe_pin_state,
// globe_nuke_at, globe_nukes_age, globe_satellite_count, globe_satellite_at,
// globe_satellites_command, globe_pins_state, globe_entry_pinned.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "globe/globe_camera.h"
#include "globe/globe_view.h"

struct Globe_Nuke {
    Globe_D3 pos;    // unit vector on the sphere
    f32 age = 0;     // seconds
    u32 seed = 0;
};

constexpr size_t GLOBE_NUKES_MAX = 16;

struct Globe_Pins_State {
    std::vector<Globe_Nuke> nukes;  // oldest first
    i64 sat_override = 0;           // satellites the console asked for; 0 = one per campaign beaten
    f64 clock = 0;                  // seconds of globe screen frames
    u32 nuke_random = 0;
    u64 list_build = 0;             // scenario_list_builds the pins were built from
    bool locks_off = false;         // campaign_locks_off the pins were built under
};
extern Globe_Pins_State globe_pins_state;

struct Progress;
struct Scenario_Entry;

// Whether the menu list lets an entry stand on the globe: its map file was
// found (map_present), and it was not drawn by hand without map data
// (hand_drawn: its origin names no real place).
bool globe_entry_pinned(const Scenario_Entry& e);
// Where an entry stands: the map file's header (magic, version 2..13, size,
// origin, metres per degree), with the campaign file's own origin, scale and
// first stage outline over it. False when it gets no pin.
bool globe_entry_place(const Scenario_Entry& e, Globe_Pin* pin);
// 2 every one of the n stages won or badged, 1 started, 0 not played.
u8 globe_pin_state(const Progress* p, i64 stages);
// Rebuilds globe_view.pins: locked entries first, so open pins draw on top.
void globe_build_pins();
// A cloud where the ray through the screen point meets the globe (the 17th
// drops the oldest); false when it misses.
bool globe_nuke_at(const Globe_Camera& cam, f32 x, f32 y);
// Ages the clouds by dt (> 0), dropping those at the end of their life.
void globe_nukes_age(f32 dt);
// How many satellites circle now.
i64 globe_satellite_count();
// Satellite i's place (globe units) at time t seconds.
Globe_D3 globe_satellite_at(i64 i, f64 t);
// The console's "globe satellites [N]": its reply.
std::string globe_satellites_command(bool has_number, i64 n);
