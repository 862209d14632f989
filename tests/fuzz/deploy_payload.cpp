// Fuzz target: a co-op Deploy payload from a hostile partner. The bytes are
// read as the lockstep reads a fired command; a payload that holds together
// is made safe and applied as the partner's action in a running battle.
// Nothing may crash, allocate past the announced and present points, or leave
// a point (listed or packed) that is not finite or lies off the map.
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "abilities/actions.h"
#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "coop/lockstep.h"
#include "core/game_status.h"
#include "install/install.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        config_defaults(config);
        install_world.world_size = {500, 500};
        return true;
    }();
    (void)once;
    Replay_Action a;
    if (!deploy_read(std::span<const u8>(data, size), &a)) return 0;
    if (a.points.size() > REPLAY_MAX_POINTS || DEPLOY_HEADER + 8 * a.points.size() > size) abort();
    if (!replay_action_sanitize(&a)) return 0;
    // Nothing that rides along into the battle's list may be off the map:
    // neither the listed points nor the two packed ones (0 when unread).
    std::vector<V2> all = a.points;
    all.push_back(replay_unpack(a.point_a));
    all.push_back(replay_unpack(a.point_b));
    for (V2 p : all)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 0 || p.y < 0 || p.x > 500 || p.y > 500) abort();
    game_status = Game_Status{};
    game_status.game_state = Game_State::Playing;
    stage_globals = Stage_Globals{};
    stage_globals.stock.fill(3);
    replay_action_apply(a);
    replay_pending_apply(a);
    clear_bomber();
    clear_para_drops();
    replay_list_clear(&replay_battle);
    return 0;
}
