// Perks: up to three roguelike bonuses in the loadout's PERKS row, kept with
// the map's progress for the whole campaign. Each perk comes with a campaign
// and is unlocked by beating it; while that campaign is played its own perk
// (the home perk) always fills the first slot. A perk fought with is locked
// in its slot until the campaign starts over. Every reader of a perk goes
// through perk_slots (the home rule is applied there); the effects live where
// they act (zone limit, stock unlock times, simulation parameters, topple gas,
// bridge health, officer blasts).
// Entry points: perk_slots, perk_slotted, perk_slot_of, perk_home_campaign_index,
// perk_available, perk_text, perk_campaign_name, perk_slot_pick,
// perk_slot_toggle, perk_lock_flash, perk_slots_lock, perks_on_campaign_won,
// perk_slots_read, perk_host_slots_take, cmd_perk.
// Frame thread only.
#pragma once
#include <array>
#include <span>
#include <string>

#include "core/base.h"
#include "core/perks.h"

struct Admin_Args;

typedef std::array<Perk_Slot, 3> Perk_Slots;

struct Perk_State {
    Perk_Slots host{};       // a co-op guest's copy of the host's slots, as last received
    bool host_known = false; // the host's slots have arrived
};
extern Perk_State perk_state;

// The perk of the campaign being played (the first in Perk order whose
// campaign key equals the campaign's name), or -1: none in the daily
// challenge or outside a campaign.
i64 perk_home_campaign_index();
// The three slots after the home rule; a co-op guest gets the host's.
Perk_Slots perk_slots();
// The perk sits in a filled slot.
bool perk_slotted(Perk p);
// The slot (0..2) whose filled entry holds the perk, else -1.
i64 perk_slot_of(Perk p);
// The perk may be picked: unlocked, or the unlock order is not in force, or the sandbox.
bool perk_available(Perk p);
// The perk's description, its numbers filled in.
std::string perk_text(Perk p);
// A locked perk's card line: "Beat <campaign> to unlock it", or the plain locked text.
std::string perk_campaign_name(Perk p);
// The loadout picker's pick of a perk into slot 0..2; false (told why) when refused.
bool perk_slot_pick(i64 slot, Perk p);
// Empties a slot; false (told why, or silently for an empty slot) when refused.
bool perk_slot_toggle(i64 slot);
// Why the home perk cannot move (loadout flash and deny sound).
void perk_lock_flash();
// READY: every filled slot is locked except slot 1 holding the home perk.
void perk_slots_lock();
// The battle's end: a won last stage unlocks the campaign's perk; a first
// win of a stage grants the next unlock of the order.
void perks_on_campaign_won(bool won);

// Slots from their stored bytes (perk, filled, locked per slot): a perk
// outside 0..7 leaves its slot empty, and a perk is held at most once.
Perk_Slots perk_slots_read(std::span<const u8> bytes);
// A co-op guest takes the host's slots (checked as perk_slots_read).
void perk_host_slots_take(std::span<const u8> bytes);

// Console "perk" [n].
void cmd_perk(const Admin_Args& a);
