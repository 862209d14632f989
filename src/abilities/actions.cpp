#include "abilities/actions.h"

#include <algorithm>
#include <cmath>

#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "abilities/tick_extras.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "config/config.h"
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

f32 ability_arrival_seconds(i64 kind) {
    const Config& c = config;
    const f32 F = std::max(c.aircraft_flyin_seconds, 0.0f), T = std::max(c.bomber_fall_seconds, 0.0f);
    // Dropped: the fly-in and the shortest parachute descent, unless the kind sets its own.
    auto dropped = [&](f32 A) { return A > 0 ? std::max(A, 2.2f) : F + 2.2f; };
    auto bombed = [&](f32 A) { return A > 0 ? std::max(A, T) : F + T; };
    switch (kind) {
        case 0: return dropped(c.police_arrival_seconds);
        case 7: return dropped(c.decoy_arrival_seconds);
        case 8: return dropped(c.apc_arrival_seconds);
        case 10: return dropped(c.bus_arrival_seconds);
        case 13: return dropped(c.dozer_arrival_seconds);
        case 14: return dropped(c.tank_arrival_seconds);
        case 1: return bombed(c.bomber_arrival_seconds);
        case 2: return bombed(c.firebomb_arrival_seconds);
        case 3: return bombed(c.stungas_arrival_seconds);
        case 15: return bombed(c.cure_arrival_seconds);
        case 20: return bombed(c.cluster_arrival_seconds);
        case 4: return std::max(c.heli_arrival_seconds, 0.0f);
        case 5: return std::max(c.callarms_arrival_seconds, 0.0f);
        case 9: return std::max(c.rally_arrival_seconds, 0.0f);
        case 12: return std::max(c.medevac_arrival_seconds, 0.0f);
        case 18: return std::max(c.demolition_arrival_seconds, 0.0f);
        case 19: return std::max(c.seek_destroy_arrival_seconds, 0.0f);
        case 11: return std::max(c.missile_flight_seconds, 0.0f);
        case 17: return std::max(c.nuke_delay_seconds, 0.0f);
        case 21: return c.ac130_arrival_seconds > 0 ? c.ac130_arrival_seconds : F;
        default: return 0;
    }
}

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
