// Town keys, the towns table and world index parsers, and their loaders.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "config/config.h"
#include "map/countries.h"
#include "map/town_keys.h"
#include "map/towns.h"
#include "platform/threads.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

TEST(TownKeys, Folding) {
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"Saint-\xC3\x89tienne", "st tienne"},  // "saint" shortened; both bytes of the accent end a word
        {"ST. LOUIS", "st louis"},
        {"St Louis", "st louis"},
        {"Mount Pleasant", "mt pleasant"},
        {"Fort Worth", "ft worth"},
        {"Sainte-Foy", "ste foy"},
        {"Fortune Mountain", "fortune mountain"},  // only whole words are shortened
        {"D\xC3\xBCsseldorf", "d sseldorf"},
        {"Duesseldorf", "dusseldorf"},
        {"Muenchen", "munchen"},
        {"Koeln", "koln"},
        {"Goethe", "gothe"},
        {"Israel", "isral"},
        {"Aegean", "aegean"},  // an "ae" at a word's start stays
        {"O'Fallon", "ofallon"},
        {"  New   York  ", "new york"},
        {"-- . ,", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(town_key(c.text), c.key) << c.text;
    // Keys of several texts written back to back: the caller separates them.
    std::string buf = "x";
    town_key_append(&buf, "Ab Cd");
    EXPECT_EQ(buf, "xab cd");
}

namespace {

// A towns line of 17 fields with the given overrides (field index, text).
std::string town_line(std::initializer_list<std::pair<int, const char*>> set = {}) {
    std::string f[19] = {"town", "Name", "", "BB", "Brandenburg", "Sub", "53.5", "13.2", "53.4", "13.1",
                         "53.6", "13.3", "12.5", "2000", "1000", "5", "-1"};
    int n = 17;
    for (auto [i, t] : set) {
        f[i] = t;
        n = std::max(n, i + 1);
    }
    std::string line;
    for (int i = 0; i < n; i++) line += (i ? "\t" : "") + f[i];
    return line + "\n";
}

}  // namespace

TEST(TownsTable, LinesAndFields) {
    std::string text = "# a comment\n\n";
    text += town_line({{1, "Kept"}});                          // 0
    text += "town\tShort\t\t\t\t\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\n";  // 16 fields: skipped
    text += town_line({{1, "Aliased"}, {17, "Nbg|Vier Tore"}});  // 1
    text += town_line({{1, "Extra"}, {17, "Al"}, {18, "ignored"}});  // 2
    for (auto bad : {std::pair<int, const char*>{6, "90.5"}, {7, "-181"}, {8, "nan"}, {12, "1e10"}, {13, "inf"},
                     {9, "0x10"}, {10, ""}, {11, "5 "}, {0, "City"}, {0, "metropolis"}, {1, ""}})
        text += town_line({bad});
    std::string crlf = town_line({{1, "Clamped"}, {12, "-3"}, {13, "5000000"}, {14, ""}, {15, "x"}, {17, "Cl"}});  // 3
    text += crlf.insert(crlf.size() - 1, "\r");
    text += town_line({{0, "district"}, {1, "Child"}, {16, "0"}, {3, "MV"}});  // 4
    Towns_Index idx = town_parse("DE", text);
    ASSERT_EQ(idx.rows.size(), 5u);
    EXPECT_EQ(idx.country, "DE");
    EXPECT_EQ(idx.rows[0].name, "Kept");
    EXPECT_EQ(idx.rows[0].kind, Place_Kind::Town);
    EXPECT_DOUBLE_EQ(idx.rows[0].lat, 53.5);
    EXPECT_EQ(idx.rows[0].population, 1000);
    EXPECT_EQ(idx.rows[0].bonus, 5);
    EXPECT_TRUE(idx.rows[0].aliases.empty());
    EXPECT_EQ(idx.rows[1].aliases, "Nbg|Vier Tore");
    EXPECT_EQ(idx.rows[1].alias_keys, "nbg|vier tore");
    EXPECT_EQ(idx.rows[2].aliases, "Al");  // the 19th field is ignored
    EXPECT_EQ(idx.rows[3].name, "Clamped");
    EXPECT_EQ(idx.rows[3].area_km2, 0.f);
    EXPECT_EQ(idx.rows[3].radius, 2000000.f);
    EXPECT_EQ(idx.rows[3].population, 0);
    EXPECT_EQ(idx.rows[3].bonus, 0);
    EXPECT_EQ(idx.rows[3].aliases, "Cl");  // the carriage return dropped
    EXPECT_EQ(idx.rows[4].kind, Place_Kind::District);
    EXPECT_EQ(idx.rows[4].parent, 0);
    EXPECT_EQ(idx.rows[4].name_key, "child");
    EXPECT_EQ(idx.rows[4].region_keys, "brandenburg");
}

TEST(TownsTable, KeysAndParents) {
    std::string text;
    text += town_line({{1, "Saint-Denis"}, {2, "Sankt Denis"}, {4, "Île-de-France|Ile de France"}, {16, "0"}});
    text += town_line({{1, "Two"}, {4, "Île-de-France|Ile de France"}, {16, "-5"}});
    text += town_line({{1, "Three"}, {4, ""}, {16, "5"}});  // past the kept rows
    text += town_line({{1, "Four"}, {16, "0"}});
    text += town_line({{1, "Five"}, {16, "7"}});            // 7 in a file of 7 kept rows
    text += town_line({{1, "Six"}, {16, "none"}});
    text += town_line({{1, "Seven"}, {16, "5"}});
    Towns_Index idx = town_parse("FR", text);
    ASSERT_EQ(idx.rows.size(), 7u);
    const Town_Row& r = idx.rows[0];
    EXPECT_EQ(r.name_key, "st denis");
    EXPECT_EQ(r.alt_key, "sankt denis");
    EXPECT_EQ(r.region_keys, "le de france|ile de france");
    // One region text, one copy of its keys.
    EXPECT_EQ(idx.rows[1].region_keys.data(), r.region_keys.data());
    EXPECT_TRUE(idx.rows[2].region_keys.empty());
    const i64 parents[] = {-1, -1, 5, 0, -1, -1, 5};
    for (size_t i = 0; i < 7; i++) EXPECT_EQ(idx.rows[i].parent, parents[i]) << i;
    // The views survive the index being moved.
    Towns_Index moved = std::move(idx);
    EXPECT_EQ(moved.rows[0].name, "Saint-Denis");
    EXPECT_EQ(moved.rows[0].name_key, "st denis");
    town_index_free(&moved);
    EXPECT_TRUE(moved.rows.empty());
}

TEST(WorldIndex, Rows) {
    std::string long_name(256, 'a');
    std::string text = "# country\trow\n";
    text += "DE\t0\ttown\tNeubrandenburg\tNB\tMecklenburg\t63000\t70000\tNbg|Vier-Tore-Stadt\n";  // 0
    text += "DE\t3\tcity\tBerlin\t\tBerlin\t-4\t99999999999\n";                                // 1
    text += "FR\t1073741824\tvillage\tYport\t\tMecklenburg\t\t\n";                             // 2
    text += "uk\t0\ttown\tLower\t\t\t0\t0\n";
    text += "XX\t0\ttown\tNowhere\t\t\t0\t0\n";
    text += "DE\t1073741825\ttown\tTooFar\t\t\t0\t0\n";
    text += "DE\t-1\ttown\tNegative\t\t\t0\t0\n";
    text += "DE\t0\tmegacity\tKind\t\t\t0\t0\n";
    text += "DE\t0\ttown\t" + long_name + "\t\t\t0\t0\n";
    text += "DE\t0\ttown\t" + long_name.substr(1) + "\t\t\t0\t0\n";  // 3: 255 bytes
    text += "DE\t0\ttown\t---\t\t\t0\t0\n";                          // an empty key: dropped
    text += "DE\t0\ttown\tShort\t\t\t0\n";                           // 7 fields
    World_Index w = world_parse(text);
    ASSERT_EQ(w.rows.size(), 4u);
    const World_Row& nb = w.rows[0];
    EXPECT_EQ(std::string_view(&w.text[nb.text_off], nb.name_len), "Neubrandenburg");
    EXPECT_EQ(std::string_view(&w.text[nb.text_off + nb.name_len], nb.alt_len), "NB");
    EXPECT_EQ(std::string_view(&w.text[nb.text_off + nb.name_len + nb.alt_len], w.alias_len[0]), "Nbg|Vier-Tore-Stadt");
    EXPECT_EQ(std::string_view(&w.text[nb.region_off], nb.region_len), "Mecklenburg");
    EXPECT_EQ(w.rows[2].region_off, nb.region_off);  // one copy of a region text
    EXPECT_EQ(nb.importance, 70000u);
    EXPECT_EQ(w.population[0], 63000u);
    EXPECT_EQ(w.population[1], 0u);
    EXPECT_EQ(w.rows[1].importance, 1u << 30);
    EXPECT_EQ(w.rows[2].row, 1u << 30);
    EXPECT_EQ(nb.name_key_len, 14);
    EXPECT_EQ(nb.alt_key_len, 2);
    EXPECT_EQ(w.rows[1].alt_key_len, 0);
    EXPECT_EQ(w.rows[3].name_key_len, 255);
    EXPECT_EQ(w.keys.substr(0, w.key_start[1]), "neubrandenburg\nnb\nnbg\nvier tore stadt\n");
    EXPECT_EQ(w.keys.substr(w.key_start[1], w.key_start[2] - w.key_start[1]), "berlin\n");
    EXPECT_EQ(nb.name_mask, world_letter_mask("neubrandenburg"));
    EXPECT_EQ(world_letter_mask("a0 z9\n"), (1u << 0) | (1u << 26) | (1u << 25) | (1u << 27));
    EXPECT_EQ(w.byte_count[(unsigned char)'\n'], 4u + 1 + 1 + 1);
    EXPECT_EQ(nb.country[0], 'D');
    EXPECT_TRUE(w.has_country[('D' - 'A') * 26 + ('E' - 'A')]);
    EXPECT_TRUE(w.has_country[('F' - 'A') * 26 + ('R' - 'A')]);
    EXPECT_FALSE(w.has_country[('G' - 'A') * 26 + ('B' - 'A')]);
    // Three German places to one French: the index covers Germany first.
    EXPECT_TRUE(world_has_country(w, country_index("FR")));
    EXPECT_FALSE(world_has_country(w, country_index("US")));
    EXPECT_FALSE(world_has_country(w, -1));
    EXPECT_EQ(world_main_country(w), country_index("DE"));
    EXPECT_EQ(world_main_country(World_Index{}), -1);
    // A tie goes to the country that comes first in the table.
    const World_Index tie = world_parse("FR\t0\ttown\tLyon\t\t\t0\t0\nDE\t0\ttown\tUlm\t\t\t0\t0\n");
    EXPECT_EQ(world_main_country(tie), std::min(country_index("FR"), country_index("DE")));
}

namespace {

struct Towns_Fixture : ::testing::Test {
    Temp_Dir dir;
    Config saved = config;
    i64 saved_search = country_search;
    void SetUp() override {
        towns_reset();
        config.custom_data_url = dir.path;
        country_search = country_index("DE");
        put_file(dir.path + "/towns/DE.tsv.gz", geo_gzip(town_line({{1, "Neubrandenburg"}})));
        put_file(dir.path + "/towns/FR.tsv.gz", geo_gzip(town_line({{1, "Lyon"}}) + town_line({{1, "Paris"}})));
        put_file(dir.path + "/towns/GB.tsv.gz", "not gzip");
        put_file(dir.path + "/towns-world.tsv.gz", geo_gzip("DE\t0\ttown\tNeubrandenburg\t\t\t1\t1\n"));
    }
    void TearDown() override {
        settle();
        towns_reset();
        config = saved;
        country_search = saved_search;
    }
    static void towns_reset() {
        town_index_free(&towns.index);
        world_index_free(&towns.world);
        towns.state = towns.world_state = Towns_State::None;
        towns.screen_open = false;
    }
    // Waits for the running loaders and takes them over.
    static void settle() {
        for (int i = 0; i < 4 && (towns.job || towns.world_job); i++) {
            ASSERT_TRUE(wait_for([] { return (!towns.job || towns.job->done.load()) &&
                                             (!towns.world_job || towns.world_job->done.load()); },
                                 10));
            custom_towns_poll();
            custom_world_poll();
        }
    }
};

}  // namespace

TEST_F(Towns_Fixture, LoadAndStates) {
    custom_world_want();
    EXPECT_TRUE(towns.screen_open);
    EXPECT_EQ(towns.state, Towns_State::Loading);
    EXPECT_EQ(towns.world_state, Towns_State::Loading);
    ASSERT_TRUE(wait_for([] { return towns.job->done.load() && towns.world_job->done.load(); }, 10));
    EXPECT_TRUE(custom_towns_poll());
    EXPECT_TRUE(custom_world_poll());
    EXPECT_EQ(towns.state, Towns_State::Ready);
    EXPECT_EQ(towns.index.country, "DE");
    ASSERT_EQ(towns.index.rows.size(), 1u);
    EXPECT_EQ(towns.index.rows[0].name, "Neubrandenburg");
    EXPECT_EQ(towns.world_state, Towns_State::Ready);
    EXPECT_EQ(towns.world.rows.size(), 1u);
    // Wanting a table that is Ready starts nothing.
    custom_towns_want();
    EXPECT_EQ(towns.job, nullptr);

    // A country the data has no table for is Missing, and not asked again.
    country_search = country_index("NL");
    custom_towns_want();
    settle();
    EXPECT_EQ(towns.state, Towns_State::Missing);
    custom_towns_want();
    EXPECT_EQ(towns.job, nullptr);
    // A damaged table fails, and is fetched again the next time.
    country_search = country_index("GB");
    custom_towns_want();
    settle();
    EXPECT_EQ(towns.state, Towns_State::Failed);
    custom_towns_want();
    EXPECT_NE(towns.job, nullptr);
    settle();

    // Closing the screen frees a Ready world index.
    world_index_release();
    EXPECT_EQ(towns.world_state, Towns_State::None);
    EXPECT_TRUE(towns.world.rows.empty());

    // No data location: Off, and no thread.
    config.custom_data_url = "  ";
    custom_world_want();
    EXPECT_EQ(towns.state, Towns_State::Off);
    EXPECT_EQ(towns.job, nullptr);
    EXPECT_EQ(towns.world_job, nullptr);
}

TEST_F(Towns_Fixture, CountryChangedOrScreenClosedWhileLoading) {
    custom_world_want();
    country_search = country_index("FR");
    world_index_release();  // closed while the world index loads
    EXPECT_NE(towns.world_job, nullptr);
    ASSERT_TRUE(wait_for([] { return towns.job->done.load() && towns.world_job->done.load(); }, 10));
    // The German table arrives for a search now in France: France is asked for.
    EXPECT_FALSE(custom_towns_poll());
    EXPECT_EQ(towns.index.country, "DE");
    ASSERT_NE(towns.job, nullptr);
    EXPECT_EQ(towns.job->country, "FR");
    // The world index arrives for a closed screen: freed at once.
    EXPECT_FALSE(custom_world_poll());
    EXPECT_EQ(towns.world_state, Towns_State::None);
    EXPECT_TRUE(towns.world.rows.empty());
    settle();
    EXPECT_EQ(towns.index.country, "FR");
    EXPECT_EQ(towns.index.rows.size(), 2u);
}

TEST_F(Towns_Fixture, MissingWorldIndexAndRefusedThreads) {
    std::remove((dir.path + "/towns-world.tsv.gz").c_str());
    custom_world_want();
    settle();
    EXPECT_EQ(towns.world_state, Towns_State::Missing);
    world_index_release();
    custom_world_want();  // Missing is never fetched again
    EXPECT_EQ(towns.world_job, nullptr);
    EXPECT_EQ(towns.world_state, Towns_State::Missing);

    // A loader that gets no thread ends Failed at once, and nothing waits on it.
    towns_reset();
    thread_start_refusals = 2;
    custom_world_want();
    thread_start_refusals = 0;
    EXPECT_EQ(towns.job, nullptr);
    EXPECT_EQ(towns.world_job, nullptr);
    EXPECT_EQ(towns.state, Towns_State::Failed);
    EXPECT_EQ(towns.world_state, Towns_State::Failed);
}
