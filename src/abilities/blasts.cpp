/*
 * Turns the blast positions a tick leaves behind into flashes, sounds, burning fuel, vehicle hits
 * and bridge damage. Each step walks its list and then empties it, so a blast is handled once, and
 * the shared recount flag is raised when positions with a blast were found. Flashes and trails
 * gather in one shared state; flashes are aged separately from the steps, by drawn frame. Steps
 * that damage bridges report whether a deck sank.
 */
#include "abilities/blasts.h"

#include <algorithm>

#include "abilities/bridge_blast.h"
#include "abilities/fuel_blast.h"
#include "abilities/tick_extras.h"
#include "abilities/battle_sound.h"
#include "config/config.h"
#include "sim/vehicles.h"
#include "world/bridge_damage.h"

Blast_Effects blast_effects;

void bomb_flash_add(V2 pos, f32 radius, i64 frames) {
    blast_effects.flashes.push_back({pos, radius, frames, frames});
    // Counts additions only: a flash that runs out does not lower it.
    blast_effects.flashes_made++;
}

// Compacts the list in place: keep never passes the element being read, so survivors move down in
// their old order and resize cuts the tail. Frames left of 1, 3, 2 become 2, 1; a flash added with
// 12 goes on the twelfth call.
void age_bomb_flashes() {
    std::vector<Bomb_Flash>& f = blast_effects.flashes;
    size_t keep = 0;
    for (Bomb_Flash& x : f) {
        if (x.frames_left <= 1) continue;
        x.frames_left--;
        f[keep++] = x;
    }
    f.resize(keep);
}

void blast_effects_clear() {
    blast_effects.flashes.clear();
    blast_effects.trails.clear();
    blast_effects.flashes_made = 0;
}

namespace {

void offer(Sfx_Event e, V2 p) { sfx_event_at(e, p, 1.0f); }

}  // namespace

bool perks_tick() {
    std::vector<V2>& list = units.officer_blasts;
    if (list.empty()) return false;
    const f32 r = std::max((f32)config.perk_officer_blast_radius, 0.0f);
    for (V2 p : list) {
        bomb_flash_add(p, r);
        offer(Sfx_Event::Blast_Mine, p);
    }
    list.clear();
    battle_extras.units_recount_due = true;
    return true;
}

bool blast_lists_step() {
    Units& u = units;
    const Config& k = config;
    // Gathered with |= and not ||, so bridge_blast still runs for later blasts once one has sunk a
    // deck.
    bool sank = false;
    // Mortar blasts, with the heavy shells' damage and credit by payload.
    for (size_t i = 0; i < u.mortar_blasts.size(); i++) {
        const V2 p = u.mortar_blasts[i];
        // The side lists are matched to the positions by index and may be shorter. With three
        // blasts and two radii, the third takes the configured radius.
        const f32 r = i < u.mortar_blast_radii.size() ? u.mortar_blast_radii[i] : (f32)k.mortar_blast_radius;
        bomb_flash_add(p, r);
        offer(Sfx_Event::Blast_Mortar, p);
        fuel_touch(p, r, Kill_Source::Mortar);
        const Payload pay = i < u.mortar_blast_payloads.size() ? u.mortar_blast_payloads[i] : Payload::Blast;
        f32 damage = k.mortar_damage;
        Kill_Source src = Kill_Source::Mortar;
        if (pay == Payload::Howitzer) {
            damage = k.howitzer_damage;
            src = Kill_Source::Howitzer;
        } else if (pay == Payload::MLRS) {
            damage = k.mlrs_damage;
            src = Kill_Source::MLRS;
        }
        // A damage given for this blast replaces the payload's amount, while the kill credit
        // chosen above stays.
        if (i < u.mortar_blast_damages.size()) damage = u.mortar_blast_damages[i];
        sank |= bridge_blast(p, r, bridge_blast_damage(damage), src);
    }
    if (!u.mortar_blasts.empty()) battle_extras.units_recount_due = true;
    u.mortar_blasts.clear();
    u.mortar_blast_radii.clear();
    u.mortar_blast_payloads.clear();
    // Gas and fire shells: only fire lights fuel.
    for (const Payload_Landing& l : u.payload_landings) {
        if (l.payload == Payload::Fire) {
            offer(Sfx_Event::Blast_Fire, l.pos);
            fuel_touch(l.pos, l.radius, l.source);
        } else {
            offer(Sfx_Event::Blast_Mortar, l.pos);
        }
    }
    u.payload_landings.clear();
    // Battleship shells.
    for (size_t i = 0; i < u.ship_blasts.size(); i++) {
        const V2 p = u.ship_blasts[i];
        const f32 r = i < u.ship_blast_radii.size() ? u.ship_blast_radii[i] : (f32)k.battleship_blast_radius;
        bomb_flash_add(p, r);
        offer(Sfx_Event::Blast_Mortar, p);
        fuel_touch(p, r, Kill_Source::Battleship);
        sank |= bridge_blast(p, r, bridge_blast_damage(k.battleship_damage), Kill_Source::Battleship);
    }
    if (!u.ship_blasts.empty()) battle_extras.units_recount_due = true;
    u.ship_blasts.clear();
    u.ship_blast_radii.clear();
    // Tank shells never light fuel.
    std::vector<V2>& tanks = vehicles.tank_blasts;
    for (V2 p : tanks) {
        bomb_flash_add(p, k.tank_blast_radius);
        offer(Sfx_Event::Blast_Mortar, p);
        sank |= bridge_blast(p, k.tank_blast_radius, bridge_blast_damage(k.tank_damage), Kill_Source::Tank);
    }
    if (!tanks.empty()) battle_extras.units_recount_due = true;
    tanks.clear();
    return sank;
}

// The cap holds back new trails and never drops old ones: with 250 kept and 10 shells landed, the
// first 6 are added. The landed list is emptied even when trails are switched off or full, so no
// shell waits for the next tick.
void shell_trail_record() {
    Units& u = units;
    if (config.shell_trail_seconds > 0)
        for (const Mortar_Shell& s : u.landed_shells) {
            if (blast_effects.trails.size() >= SHELL_TRAILS_MAX) break;
            blast_effects.trails.push_back({s, 0});
        }
    u.landed_shells.clear();
}

bool zombie_blasts_step() {
    std::vector<V2>& list = units.explosive_blasts;
    if (list.empty()) return false;
    for (V2 p : list) {
        bomb_flash_add(p, config.explosive_blast_radius);
        offer(Sfx_Event::Blast_Mortar, p);
    }
    list.clear();
    battle_extras.units_recount_due = true;
    return false;
}

bool mine_blasts_step() {
    std::vector<V2>& list = units.mine_blasts;
    if (list.empty()) return false;
    // A negative radius in the settings counts as 0; the blasts still flash and sound.
    const f32 r = std::max((f32)config.mine_blast_radius, 0.0f);
    bool sank = false;
    for (V2 p : list) {
        bomb_flash_add(p, r);
        ground_vehicles_blast(p, r, std::max((f32)config.mine_damage, 0.0f));
        offer(Sfx_Event::Blast_Mine, p);
        fuel_touch(p, r, Kill_Source::Mine);
        sank |= bridge_blast(p, r, bridge_blast_damage(config.mine_damage), Kill_Source::Mine);
    }
    list.clear();
    battle_extras.units_recount_due = true;
    return sank;
}
