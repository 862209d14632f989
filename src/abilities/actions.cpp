#include "abilities/actions.h"

#include "abilities/strikes.h"
#include "campaign/replay.h"

i64 actions_applied = 0;
bool actions_replaying = false;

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

}  // namespace

void replay_action_apply(const Replay_Action& a) {
    actions_applied++;
    const int v = strike_variant_of((u8)a.kind);
    if (v < 0) return;
    // The recorded variant and seed go to the launcher itself, so a replayed
    // or partner's strike leaves the player's armed strike tool as it is.
    const bool was = actions_replaying;
    actions_replaying = true;
    launch_bomber(replay_unpack(a.point_a), replay_unpack(a.point_b), (Bomb_Variant)v, a.extra);
    actions_replaying = was;
}
