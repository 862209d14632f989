#include "abilities/actions.h"

#include <algorithm>
#include <cmath>

#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "abilities/tick_extras.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "input/world_press.h"
#include "sim/specials.h"

i64 actions_applied = 0;
bool actions_replaying = false;

bool applying_recorded() { return actions_replaying || replay_applying; }

namespace {

// The strike kinds and their variants; -1 for a kind that is no strike.
int strike_variant_of(u8 kind) {
    switch (kind) {
        case 1: return (int)Bomb_Variant::Blast;
        case 2: return (int)Bomb_Variant::Fire;
        case 3: return (int)Bomb_Variant::Gas;
        case 11: return (int)Bomb_Variant::Missile;
        case 15: return (int)Bomb_Variant::Cure;
        case 17: return (int)Bomb_Variant::Nuke;
        case 20: return (int)Bomb_Variant::Cluster;
        case 21: return (int)Bomb_Variant::AC130;
        default: return -1;
    }
}

// Officers or decoys over the recorded spots, cut to the charges left.
void spray_drop_apply(const Replay_Action& a) {
    const bool decoy = a.kind == Replay_Kind::Decoys;
    f32& stock = stage_globals.stock[(size_t)(decoy ? Stock_Item::Decoy : Stock_Item::Police)];
    const i64 n = std::min<i64>((i64)a.points.size(), (i64)std::floor(stock + 0.0001f));
    if (n < 1) return;
    stock = std::max(stock - (f32)n, 0.0f);
    const std::span<const V2> spots(a.points.data(), (size_t)n);
    const Squad_Mode mode = a.extra == 1 ? Squad_Mode::Guard : Squad_Mode::Seek;
    launch_airdrop(decoy ? Drop_Decoy : Drop_Officers, spots, spots.front(), spots.back(), {0, 0}, (i64)mode);
}

// A ground vehicle on its recorded landing point (the bulldozer with its route end).
void ground_drop_apply(const Replay_Action& a) {
    Stock_Item item = Stock_Item::APC;
    u8 kind = Drop_Apc;
    switch (a.kind) {
        case Replay_Kind::Bus: item = Stock_Item::Bus, kind = Drop_Bus; break;
        case Replay_Kind::Dozer: item = Stock_Item::Dozer, kind = Drop_Dozer; break;
        case Replay_Kind::Tank: item = Stock_Item::Tank, kind = Drop_Tank; break;
        default: break;
    }
    const V2 p = replay_unpack(a.point_a);
    if (!place_check(p, item, 0)) return;
    const V2 aim = kind == Drop_Dozer ? replay_unpack(a.point_b) : V2{0, 0};
    launch_airdrop(kind, {&p, 1}, p, p, aim, (i64)Squad_Mode::Seek);
    battle_extras.battle_ability_used = true;
}

}  // namespace

void replay_action_apply(const Replay_Action& a) {
    actions_applied++;
    switch (a.kind) {
        case Replay_Kind::Paratroopers: case Replay_Kind::Decoys: spray_drop_apply(a); return;
        case Replay_Kind::Apc: case Replay_Kind::Bus: case Replay_Kind::Dozer: case Replay_Kind::Tank:
            ground_drop_apply(a);
            return;
        default: break;
    }
    const int v = strike_variant_of((u8)a.kind);
    if (v < 0) return;
    // The recorded variant and seed go to the launcher itself, so a replayed
    // or partner's strike leaves the player's armed strike tool as it is.
    const bool was = actions_replaying;
    actions_replaying = true;
    launch_bomber(replay_unpack(a.point_a), replay_unpack(a.point_b), (Bomb_Variant)v, a.extra);
    actions_replaying = was;
}
