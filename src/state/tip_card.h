// The DEBRIEF card's state: the tips chosen for the last run, the one on
// display, what the player has dealt with, the SHOW glow, and the battle's
// speed nudge. Filled by the restart tips (tips/restart_tips.h), drawn by the
// card (tips/debrief_card.h); a stage restart clears what shows.
// Entry points: Tip_Id, Tip_Card, tip_card, tip_card_clear, retry_nudge.
#pragma once
#include <array>

#include "core/base.h"
#include "core/vec2.h"

enum class Tip_Id : u8 {
    No_Cover, Dead_Zone, Gun_Lost, Fortify, Zone_Too_Big, Unused_Ability, Unspent_Money, Unspent_SP,
    Other_Units, Battle_Abilities, Save_Civilians, Add_Gates, Explosives, Special_Buildings, Swimmers, Breach_Won,
};
constexpr i64 TIP_ID_COUNT = 16;
constexpr i64 TIP_CARD_MAX = 3;
constexpr size_t TIP_TEXT_BYTES = 320;

struct Tip_Entry {
    Tip_Id tip = Tip_Id::No_Cover;
    std::array<char, TIP_TEXT_BYTES> text{};  // NUL-terminated, cut on a character boundary
    bool has_spot = false;
    V2 spot = {0, 0};      // map coordinates
    bool dealt = false;    // the re-test found it dealt with
    i64 baseline = 0;
    f32 threshold = 0;
};

struct Tip_Card {
    bool shown = false;
    i64 count = 0;   // 0..3
    i64 index = 0;   // the tip on display
    std::array<Tip_Entry, TIP_CARD_MAX> entries{};
    f32 recheck_timer = 0;
    Tip_Id lead_tip = Tip_Id::No_Cover;
    i64 lead_repeats = 0;
    f32 slow_seconds = 0;   // this battle's seconds at 1x or slower
    f32 nudge_timer = 0;    // seconds the speed nudge still shows
    bool nudge_shown = false;
    V2 glow_spot = {0, 0};  // map coordinates
    f32 glow_timer = 0;
};
extern Tip_Card tip_card;

// Hides the card and stops its glow and the speed nudge (a stage restart,
// restart tips switched off); the lead rotation is kept.
void tip_card_clear();

// Seconds the RETRY tile still pulses blue.
extern f32 retry_nudge;
