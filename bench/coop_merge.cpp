// The host's merge of a batch of guest edits into a large shared board: 50
// edits, each moving one of the guest's mines, into a board of 5,000 plan
// lines of which the guest owns half. The host merges a batch in one frame,
// so this bounds the hitch that frame takes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "config/config.h"
#include "coop/coop_board.h"
#include "coop/coop_plan.h"
#include "state/coop_state.h"

namespace {

std::string mine_line(int i, f32 dx) {
    char b[64];
    snprintf(b, sizeof b, "p mine = %.3f %.3f", (f64)(i % 100) * 7.0 + (f64)dx, (f64)(i / 100) * 7.0);
    return b;
}

}  // namespace

static void BM_CoopHostMerge5000Lines50Edits(benchmark::State& state) {
    config_defaults(config);
    coop_state = Coop_State{};
    coop_state.side = Side::Host;
    std::string board = "money = " + std::to_string(coop_money_bits(1000)) + "\n";
    for (int k = 0; k < LOADOUT_ITEM_COUNT; k++) board += "item = " + std::to_string(k) + " 0\n";
    Coop_Merge base;
    for (int i = 0; i < 5000; i++) {
        const std::string l = mine_line(i, 0);
        board += l + "\n";
        if (i % 2 == 1) base.owned.push_back(l);
    }
    base.board = board;
    std::vector<std::string> edits;
    for (int e = 0; e < 50; e++) {
        const int i = 1 + e * 98;  // a guest's mine, spread over the board
        edits.push_back("money = " + std::to_string(coop_money_bits(500)) + "\n- " + mine_line(i, 0) + "\n+ " +
                        mine_line(i, 2.5f) + "\n");
    }
    for (auto _ : state) {
        Coop_Merge m = base;
        i64 taken = 0;
        for (const std::string& e : edits) taken += coop_plan_merge(&m, e);
        if (taken != 50) state.SkipWithError("an edit was refused");
        benchmark::DoNotOptimize(m.board.data());
    }
    coop_state = Coop_State{};
}
BENCHMARK(BM_CoopHostMerge5000Lines50Edits)->Unit(benchmark::kMillisecond);
