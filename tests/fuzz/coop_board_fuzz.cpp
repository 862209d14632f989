// Fuzz target: a co-op board text, edit or start block as a peer sends it.
// The readers never fail and keep their limits (counts by index 0..18 only,
// zones of 2..200 corners, finite positions), money they accept is a finite
// amount, the diff of a text with itself holds no line change, and the
// host's merge of the text as a guest edit either refuses it or leaves a
// board that reads back; the claims check refuses it with a reason or finds
// its money within the stage's and its counts within their caps; its gift
// and gtook, taken as the other player's beside its money, leave the money
// finite and within the stage's and give nothing the second time.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/plan.h"
#include "campaign/stage.h"
#include "coop/coop_board.h"
#include "coop/coop_claims.h"
#include "coop/coop_log.h"
#include "coop/coop_plan.h"
#include "state/coop_state.h"
#include "coop/coop_trespass.h"
#include "install/install.h"
#include "planning/loadout_levels.h"
#include "planning/stage_scale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const std::string_view text((const char*)data, size);
    Plan_Snapshot s;
    Coop_Plan_Values v;
    const bool ok = coop_plan_read(text, &s, &v);
    if (ok != v.money_set) abort();
    f32 m = 0;
    for (u32 bits : {v.money, v.gmoney, v.gift, v.gtook})
        if (coop_money_of(bits, &m) && !(std::isfinite(m) && std::fabs(m) < 1e12f)) abort();
    i64 sum = 0;
    for (i64 n : s.zone_sizes) {
        if (n < 2 || n > 200) abort();
        sum += n;
    }
    if ((size_t)sum != s.zone_corners.size()) abort();

    const Coop_Board b = coop_board_parse(text);
    for (std::string_view l : b.lines)
        if (!l.starts_with("p ")) abort();
    std::vector<i64> counts;
    std::vector<V2> points;
    for (std::string_view l : b.lines) {
        const size_t had = points.size();
        if (coop_line_zone(l, &counts, &points)) {
            if (counts.back() < 1 || counts.back() > 200 || points.size() != had + (size_t)counts.back()) abort();
        } else if (points.size() != had) {
            abort();
        }
        V2 p;
        if (coop_line_spot(l, &p) && !(std::isfinite(p.x) && std::isfinite(p.y))) abort();
        if (coop_line_find(std::span<const std::string_view>(b.lines), l) < 0) abort();
    }
    for (const V2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) abort();
    if (coop_plan_diff(text, text).find("\n- ") != std::string::npos) abort();

    // The text as a guest's edit merged into a small host board.
    coop_state = Coop_State{};
    coop_state.guest_lines = {"p mine = 1.000 1.000", "p zone = 2 0 0 0 20 1 1"};
    Coop_Merge merge{"money = 0\np mine = 1.000 1.000\np zone = 2 0 0 0 20 1 1\np mortar = 9 9 1\n",
                     coop_state.guest_lines, {}};
    if (coop_plan_merge(&merge, text)) {
        Plan_Snapshot after;
        Coop_Plan_Values av;
        if (!coop_plan_read(merge.board, &after, &av)) abort();
        for (i64 n : merge.items)
            if (n < 0) abort();
    }
    (void)coop_plan_trespass(merge.board, text);

    // The text's numbers as a partner's claims, on a 500 m world.
    coop_log_hold();  // no log file
    install_world.world_size = {500, 500};
    const f64 limit = stage_grant_limit();
    std::string why;
    const bool fits = coop_claims_fit(text, &why);
    if (fits) {
        if (!coop_money_of(v.money, &m) || std::fabs((f64)m) > limit + 1 + limit * 1e-5) abort();
        for (u8 k = 0; k < LOADOUT_ITEM_COUNT; k++)
            if (v.items[k] < 0 || v.items[k] > loadout_item_cap(k)) abort();
    } else if (why.empty()) {
        abort();
    }

    // The money-share lines as the other player's, beside its money.
    coop_state = Coop_State{};
    f32 giver = 0;
    if (fits && coop_money_of(v.money, &giver)) {
        coop_state.guest_money = giver;
        coop_state.guest_money_set = true;
    }
    stage_globals.money = 0;
    coop_take_gift(b.gift, b.gift_set, b.gtook, b.gtook_set);
    const f32 once = stage_globals.money;
    if (!std::isfinite(once) || !std::isfinite(coop_state.gtook_peer) || once < 0) abort();
    if ((f64)once > limit + 1 + limit * 1e-5) abort();
    coop_take_gift(b.gift, b.gift_set, b.gtook, b.gtook_set);
    if (stage_globals.money != once) abort();
    coop_state = Coop_State{};
    return 0;
}
