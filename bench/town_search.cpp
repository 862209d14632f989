// The place search runs on the frame thread at every keystroke (the typed
// text read into a query, then searched) and walks the whole towns table: one search over a 300,000-row table (with a world index
// of 100,000 rows beside it) must stay well inside a frame. The texts are the
// keystrokes of typing a name, a typo, a qualified name and a text that
// matches nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "config/config.h"
#include "map/town_query.h"
#include "map/town_search.h"
#include "map/towns.h"

namespace {

constexpr const char* SYLLABLES[] = {"ber", "lin", "neu", "bran", "den", "burg", "ham", "stadt", "dorf", "wald",
                                     "ka",  "ro",  "mi",  "sa",   "to",  "ve",   "lo",  "nia",   "ter", "hof"};
constexpr const char* KINDS[] = {"city", "town", "village", "hamlet", "district"};

struct Rng {
    u64 s = 0x9E3779B97F4A7C15ull;
    u32 next(u32 n) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return (u32)((s >> 33) % n);
    }
};

std::string name_of(Rng& r) {
    std::string n;
    const u32 parts = 2 + r.next(3);
    for (u32 i = 0; i < parts; i++) n += SYLLABLES[r.next(20)];
    n[0] = (char)(n[0] - 'a' + 'A');
    if (r.next(5) == 0) n = "Bad " + n;
    return n;
}

void load_tables() {
    static bool done = false;
    if (done) return;
    done = true;
    Rng r;
    std::string towns_tsv, world_tsv;
    for (int i = 0; i < 300000; i++) {
        const std::string region = "Region " + std::to_string(r.next(40));
        towns_tsv += std::string(KINDS[r.next(5)]) + "\t" + name_of(r) + "\t\tR" + std::to_string(r.next(40)) + "\t" +
                     region + "\tCounty\t52.1\t13.2\t52\t13\t52.2\t13.4\t12\t3000\t" + std::to_string(r.next(100000)) +
                     "\t0\t-1\n";
    }
    towns_tsv += "town\tNeubrandenburg\t\tMV\tMecklenburg-Vorpommern\tSeenplatte\t53.5\t13.2\t53.4\t13.1\t53.6\t13.3\t85\t6000\t63000\t0\t-1\n";
    for (int i = 0; i < 100000; i++)
        world_tsv += std::string(i % 2 ? "FR" : "GB") + "\t" + std::to_string(i) + "\t" + KINDS[r.next(5)] + "\t" +
                     name_of(r) + "\t\tRegion\t0\t" + std::to_string(r.next(1000000)) + "\n";
    towns.index = town_parse("DE", std::move(towns_tsv));
    towns.state = Towns_State::Ready;
    towns.world = world_parse(world_tsv);
    towns.world_state = Towns_State::Ready;
    config.custom_match_step = 10;
}

constexpr const char* TYPED[] = {"ne", "neub", "neubrand", "Neubrandenburg", "Nuebrandenburg", "Neubrandenburg, MV",
                                 "qxzv"};

void BM_TownsSearchAll(benchmark::State& state) {
    load_tables();
    const char* typed = TYPED[state.range(0)];
    state.SetLabel(typed);
    for (auto _ : state) {
        const Town_Query q = town_query_key(typed, 0);
        towns_search_all(q, typed);
        benchmark::DoNotOptimize(town_results.count);
    }
}
BENCHMARK(BM_TownsSearchAll)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace
