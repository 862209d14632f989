#include "input/coop_refund.h"

#include <string>
#include "state/coop_state.h"
#include "core/game_status.h"
#include "input/refund.h"
#include "lang/lang.h"
#include "state/flash.h"

// The hand-over of money to even up the two players' shares needs both
// balances, which the shared board does not carry yet: nothing is handed.
void refund_all_coop() {
    if (game_status.game_state != Game_State::Planning) return;
    const i64 n = refund_all();
    const i64 kept = refund_all_kept;
    if (n == 0 && kept == 0) return;
    if (kept == 0) flash_raise(lang_get("hud.refund_all.done"), false);
    else if (kept == 1) flash_template("coop.flash.refund_kept_one", {{"name", coop_state.peer_name}});
    else flash_template("coop.flash.refund_kept", {{"n", std::to_string(kept)}, {"name", coop_state.peer_name}});
}
