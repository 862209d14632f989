// Name matching, countries and labels, reading typed place texts, and the
// ranked place search over a small towns table and world index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "lang/lang.h"
#include "map/countries.h"
#include "map/town_keys.h"
#include "map/town_query.h"
#include "map/town_search.h"
#include "map/towns.h"
#include "support/test_paths.h"

// Drives the name matchers, the query reader and the ranked search with small input tables and
// exact expected results. The matcher tests call plain functions. The fixture tests write literal
// rows as tab-separated text, parse it into the global towns, pass a typed text through
// town_query_key and towns_search_all, and read the global town_results back as labels. Config,
// country_search and towns are shared by the whole process, so the fixture sets them before each
// test and puts them back after it. A table counts for the search only once its state is Ready,
// which the load helpers set.
TEST(TownMatch, Levels) {
    const struct {
        const char* needle;
        const char* hay;
        // 0 is the whole name, 1 its start, 2 the start of a later word, 3 inside a word, and -1
        // no match. Needles of two letters get no level 3: "ork" finds "york" but "or" does not.
        // "an" first occurs inside "san", so it gives -1 although "antonio" starts with it.
        int level;
    } cases[] = {
        {"york", "york", 0},          {"york", "yorkshire", 1}, {"york", "new york", 2},
        {"ork", "york", 3},           {"or", "york", -1},       {"an", "san antonio", -1},  // only the first occurrence
        {"ant", "san antonio", 2},    {"", "york", -1},         {"york", "", -1},
        {"yorks", "york", -1},        {"ny", "ny", 0},          {"ny", "new ny", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(town_name_find(c.needle, c.hay), c.level) << c.needle << " in " << c.hay;

    // The best level over the elements is returned: "nbg" equals the second element (0), although
    // it only starts the third (1).
    EXPECT_EQ(town_alias_find("nbg", "vier tore|nbg|nbgx", '|'), 0);
    // The two letters inside "xnb" count for nothing, so the start of "nbg" decides.
    EXPECT_EQ(town_alias_find("nb", "xnb|nbg", '|'), 1);
    // The separator is the caller's choice. "tore" is a later word of "vier tore" (2), which beats
    // its place inside "xtore" (3).
    EXPECT_EQ(town_alias_find("tore", "vier tore\nxtore\n", '\n'), 2);
    EXPECT_EQ(town_alias_find("x", "|a|", '|'), -1);  // empty elements match nothing

    EXPECT_TRUE(key_list_has("bayern", "bavaria|bayern"));
    EXPECT_TRUE(key_list_has("bavaria", "bavaria"));
    EXPECT_FALSE(key_list_has("bay", "bavaria|bayern"));  // whole elements only
    EXPECT_FALSE(key_list_has("bavaria bayern", "bavaria"));
    // An empty key is looked up like any other: it is found only where the list really holds an
    // empty element, as between the two bars of "a||b". town_alias_find differs here and skips
    // empty elements.
    EXPECT_FALSE(key_list_has("", "a|b"));
    EXPECT_TRUE(key_list_has("", "a||b"));
}

TEST(TownMatch, Typos) {
    const struct {
        // The needle's length sets the allowance. Three bytes get no typo at all, so "rom" misses
        // "rome" while "rome" finds "rom". From four bytes one edit is allowed, and a swap of two
        // neighbours counts as one, as in "pairs" and "paris". "berlin" would need two edits to
        // become "bern" and has only six bytes, so it fails.
        const char* needle;
        const char* hay;
        bool match;
    } cases[] = {
        {"londn", "london", true},         {"pairs", "paris", true},       {"lisbon", "lisboa", true},
        {"berlin", "bern", false},         {"rom", "rome", false},         {"rome", "rom", true},
        {"rome", "rome", true},            {"rome", "", false},            {"munchen", "munich", false},
        {"frankfurt", "frnakfurt", true},  {"amsterdam", "amstredma", true},  // 2 edits for 8 bytes or more
        {"amsterdam", "amstrdm", true},    {"amsterdam", "amstr", false},   // lengths 3 apart
        {"abcdefgh", "abcdxyzh", false},   {"abcd", "abdc", true},          {"abcd", "bacd e", false},
    };
    // The histogram is made from the needle alone and handed in, so it must belong to the same
    // needle as the first argument.
    for (const auto& c : cases)
        EXPECT_EQ(town_typo_match(c.needle, c.hay, town_histogram(c.needle)), c.match) << c.needle << " ~ " << c.hay;
}

TEST(TownMatch, FoldedEquality) {
    // Case is folded by character and not by byte: the Kelvin sign takes three bytes and still
    // equals the one-byte "k". In these literals a hex escape takes in every hex digit that
    // follows it, so the next letter must not be one of a to f.
    EXPECT_TRUE(text_equal_fold("Il", "IL"));
    EXPECT_TRUE(text_equal_fold("\xC3\x89vora", "\xC3\xA9VORA"));  // É / é
    EXPECT_TRUE(text_equal_fold("\xE2\x84\xAA", "k"));              // the Kelvin sign
    EXPECT_TRUE(text_equal_fold("\xD0\x9C\xD0\xBE", "\xD0\xBC\xD0\x9E"));  // Мо / мО
    EXPECT_FALSE(text_equal_fold("IL", "ILL"));
    // Only case is folded. An accent still makes a different letter.
    EXPECT_FALSE(text_equal_fold("e", "\xC3\xA9"));
}

namespace {

// One row of the towns table, with its fields in column order. The defaults let a test write only
// the leading fields it cares about.
struct Place {
    const char* kind;
    const char* name;
    const char* alt = "";
    const char* region_code = "";
    const char* region_names = "";
    const char* subregion = "";
    i64 population = 0;
    // The parent is the zero-based position of another row in the same list, or -1 for none.
    i64 parent = -1;
    // Null leaves the alias column out, so the line ends after its 17 required fields. Any other
    // text becomes the 18th.
    const char* aliases = nullptr;
};

std::string towns_text(std::initializer_list<Place> places) {
    std::string t;
    for (const Place& p : places) {
        // The columns that no test varies are constants: every row has the same centre, bounds,
        // area, radius and a bonus of 0. Differences in rank therefore come from kind, population
        // and the match itself.
        t += std::string(p.kind) + "\t" + p.name + "\t" + p.alt + "\t" + p.region_code + "\t" + p.region_names + "\t" +
             p.subregion + "\t50\t10\t49\t9\t51\t11\t10\t3000\t" + std::to_string(p.population) + "\t0\t" +
             std::to_string(p.parent);
        if (p.aliases) t += std::string("\t") + p.aliases;
        t += "\n";
    }
    return t;
}

// One row of the world index. The field order differs from the columns: region and importance come
// before alt here, while the written line has alt, region, population, importance.
struct World_Place {
    const char* country;
    const char* kind;
    const char* name;
    const char* region = "";
    i64 importance = 0;
    const char* alt = "";
    const char* aliases = nullptr;
};

std::string world_text(std::initializer_list<World_Place> places) {
    std::string t;
    for (const World_Place& p : places) {
        // Row number and population are written as 0, so importance is the only size a world row
        // carries in these tests.
        t += std::string(p.country) + "\t0\t" + p.kind + "\t" + p.name + "\t" + p.alt + "\t" + p.region + "\t0\t" +
             std::to_string(p.importance);
        if (p.aliases) t += std::string("\t") + p.aliases;
        t += "\n";
    }
    return t;
}

struct Search_Fixture : ::testing::Test {
    // Both copies are taken when gtest constructs the fixture, which is before SetUp overwrites
    // the globals.
    Config saved = config;
    i64 saved_search = country_search;
    // Runs once for all tests of the fixture. Country names come from the language files, so the
    // folder is given as a path in the source tree and does not depend on the working directory.
    static void SetUpTestSuite() {
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
    }
    static void TearDownTestSuite() { lang_table.folder = "lang"; }
    void SetUp() override {
        // With a step above zero, match level and importance are weighed against each other, so a
        // big place can pass a better match. Tests that want plain level order set it to 0
        // themselves.
        config.custom_match_step = 10;
        // Index 0 is the United States. It stays the searched country even where a test loads the
        // table of another one.
        country_search = 0;
    }
    void TearDown() override {
        // The tables outlive a test because towns is global. Without this, the next test would
        // search the rows of the last one.
        town_index_free(&towns.index);
        world_index_free(&towns.world);
        towns.state = towns.world_state = Towns_State::None;
        config = saved;
        country_search = saved_search;
    }
    // Replaces the towns table and leaves the world index alone, so a test can call it again
    // halfway. References into the old rows end here.
    static void load_towns(std::string_view code, std::string text) {
        towns.index = town_parse(code, std::move(text));
        towns.state = Towns_State::Ready;
    }
    static void load_world(const std::string& text) {
        towns.world = world_parse(text);
        towns.world_state = Towns_State::Ready;
    }
    // The listed places as labels, world rows marked "w:".
    static std::vector<std::string> listed(std::string_view typed) {
        std::vector<std::string> out;
        for (i64 i = 0; i < town_results.count; i++) {
            // The row number points into the world index or the towns table depending on the
            // source, so the source must be checked before a label is made.
            const Town_Result& r = town_results.items[(size_t)i];
            out.push_back(r.source == Town_Source::World ? "w:" + world_label(r.row, typed) : town_label(r.row, typed));
        }
        return out;
    }
    // Goes the full way from typed text to labels. The results stay in town_results afterwards, so
    // a test can also look at the count or the text there.
    static std::vector<std::string> search(std::string_view typed, i64 saved_country = 0) {
        towns_search_all(town_query_key(typed, saved_country), typed);
        return listed(typed);
    }
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(Search_Fixture, CountryNames) {
    const i64 fr = country_index("FR");
    EXPECT_EQ(country_label(fr), "France");
    EXPECT_EQ(country_label(0), "United States");
    EXPECT_EQ(country_example(0), "10001");
    EXPECT_EQ(country_example(country_index("GB")), "SW1A 1AA");
    // The example is a place name here, where the other two are postal codes.
    EXPECT_EQ(country_example(country_index("BO")), "La Paz");
    for (i64 i = 0; i < COUNTRY_COUNT; i++) {
        // country_label falls back to the code when a name is missing, so a label equal to the
        // code shows the gap.
        EXPECT_NE(country_label(i), country_code(i)) << "no English name for " << country_code(i);
        EXPECT_FALSE(country_example(i).empty()) << country_code(i);
    }
    EXPECT_EQ(country_index("ZZ"), -1);

    const struct {
        const char* text;
        // Says whether two-letter codes count as names: "fr" finds France only when this is true.
        // Case never matters in these rows, but outer spaces do, so "Germany " finds nothing and a
        // caller has to trim.
        bool codes;
        const char* code;  // nullptr: none
    } cases[] = {
        {"france", false, "FR"},       {"FRANCE", false, "FR"},      {"fr", false, nullptr},
        {"fr", true, "FR"},            {"England", false, "GB"},     {"holland", false, "NL"},
        {"f", true, nullptr},          {"", true, nullptr},          {"u.s.a.", false, "US"},
        {"Georgia", false, "GE"},      {"Viet Nam", false, "VN"},    {"United Kingdom", false, "GB"},
        {"Cote d'Ivoire", false, "CI"}, {"Atlantis", true, nullptr}, {"Germany ", false, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(country_find(c.text, c.codes), c.code ? country_index(c.code) : -1) << c.text << " " << c.codes;
}

TEST_F(Search_Fixture, LabelFallsBackToCode) {
    auto& texts = lang_table.texts;
    auto it = texts.find("country.FR");
    ASSERT_NE(it, texts.end());
    // This must be a copy, because the next line overwrites the live entry that later tests also
    // read. The check in between is an EXPECT, which carries on after a failure, so the old text
    // is put back either way.
    std::string was = *it->second;
    *it->second = "country.FR";
    EXPECT_EQ(country_label(country_index("FR")), "FR");
    *it->second = was;
}

TEST_F(Search_Fixture, TownLabels) {
    // Row 1 names row 0 as its parent, so the order of the rows matters. The American labels below
    // show the region's code, while the French ones show the first of its names.
    load_towns("US", towns_text({
                         {"city", "New York", "", "NY", "New York"},
                         {"district", "Brooklyn", "", "NY", "New York", "Kings", 2500000, 0},
                         {"city", "Mumbai", "Bambai", "MH", "Maharashtra", "", 0, -1, "Bombay|Mumbay Town"},
                         {"city", "Washington", "", "", "Washington"},
                     }));
    EXPECT_EQ(town_label(0, "new york"), "New York, NY");
    // A district's label puts the parent's name between its own name and the region.
    EXPECT_EQ(town_label(1, "brooklyn"), "Brooklyn, New York, NY");
    // The brackets hold the alias when it matches the typed text better than the name does, and
    // otherwise the alt name.
    EXPECT_EQ(town_label(2, "bombay"), "Mumbai (Bombay), MH");
    EXPECT_EQ(town_label(2, "mumbai"), "Mumbai (Bambai), MH");  // the name matches at least as well
    // Only the part before the comma is compared: "mumbay t" starts the alias "Mumbay Town" and
    // does not occur in "mumbai".
    EXPECT_EQ(town_label(2, "mumbay t, MH"), "Mumbai (Mumbay Town), MH");
    EXPECT_EQ(town_label(2, ""), "Mumbai (Bambai), MH");
    EXPECT_EQ(town_label(3, "wash"), "Washington");

    load_towns("FR", towns_text({
                         {"city", "Lyon", "", "ARA", "Auvergne-Rh\xC3\xB4ne-Alpes|Auvergne Rhone Alpes"},
                         {"city", "Monaco", "", "MC", "Monaco"},
                         {"city", "Nice", "", "PAC", ""},
                     }));
    EXPECT_EQ(town_label(0, "lyon"), "Lyon, Auvergne-Rh\xC3\xB4ne-Alpes");
    EXPECT_EQ(town_label(1, "monaco"), "Monaco");  // a region equal to the name shows once
    EXPECT_EQ(town_label(2, "nice"), "Nice, PAC");  // no region names: the code

    load_world(world_text({
        {"IN", "city", "Mumbai", "Maharashtra", 1, "Bambai", "Bombay"},
        {"SG", "city", "Singapore", "Singapore", 1},
    }));
    // Spaces around the typed part are dropped, and the text after the comma plays no part in the
    // choice of alias.
    EXPECT_EQ(world_label(0, " bombay, x "), "Mumbai (Bombay), Maharashtra");
    EXPECT_EQ(world_label(0, "mumbai"), "Mumbai (Bambai), Maharashtra");
    EXPECT_EQ(world_label(1, "sing"), "Singapore");
    // Shown aliases and their keys are two parallel lists with separators of their own. The
    // position of the best key picks the text to show, so both lists need the same order and
    // count.
    EXPECT_EQ(town_alias_hit("bomb", "mumbai", "", "Bombay|Bom", "bombay\nbom", '\n'), "Bombay");
    EXPECT_EQ(town_alias_hit("bom", "mumbai", "", "Bombay|Bom", "bombay\nbom", '\n'), "Bom");  // whole beats start
    EXPECT_EQ(town_alias_hit("mum", "mumbai", "", "Mumbo", "mumbo", '\n'), "");               // a tie keeps the name
}

TEST_F(Search_Fixture, QueryTable) {
    const i64 us = country_index("US"), fr = country_index("FR"), ge = country_index("GE"), it = country_index("IT"),
              de = country_index("DE"), il = country_index("IL");
    load_towns("US", towns_text({{"city", "Springfield", "", "IL", "Illinois", "Sangamon"},
                                 {"city", "Atlanta", "", "GA", "Georgia", "Fulton"}}));
    const struct {
        const char* text;
        // The first goes in as the saved country and the second becomes country_search. The last
        // row passes -1 and 300, and the typed state code alone still settles the country.
        i64 saved, search;
        Towns_State world_state;
        i64 country;
        const char* place;
        // A second country to try, or -1 with an empty place. It can come from a code with two
        // meanings, as IL has, or from a saved country that differs from the searched one, as in
        // the "Nowhere" row.
        i64 other;
        const char* other_place;
        // False in the rows where the part after the last comma settles a region or country, true
        // where it does not.
        bool world;
        // Set only when the whole text is a country's name: "France" gives it, "Lyon, France" does
        // not. It is set for "Georgia" whether or not the world index is ready, although the
        // country searched differs.
        i64 named;
    } cases[] = {
        {"springfield", fr, fr, Towns_State::None, fr, "springfield", -1, "", true, -1},
        // A region code that is also a country's code: that country is the other one.
        {"Springfield, IL", fr, us, Towns_State::None, us, "Springfield, IL", il, "Springfield", false, -1},
        {"Springfield, Illinois", fr, us, Towns_State::None, us, "Springfield, Illinois", -1, "", false, -1},
        {"Paris, Texas, USA", fr, fr, Towns_State::None, us, "Paris, Texas", -1, "", false, -1},
        {"Lyon, France", us, us, Towns_State::None, fr, "Lyon", -1, "", false, -1},
        {"Georgia", us, us, Towns_State::None, ge, "Georgia", us, "Georgia", true, ge},
        {"Georgia", us, us, Towns_State::Ready, us, "Georgia", -1, "", true, ge},
        {"France", fr, fr, Towns_State::None, fr, "France", -1, "", true, fr},
        {"Atlanta, Georgia", us, us, Towns_State::None, us, "Atlanta, Georgia", ge, "Atlanta", false, -1},
        {"Rome, Lazio, Italy", us, us, Towns_State::None, it, "Rome, Lazio", -1, "", false, -1},
        {"Rome, Lazio, Nowhere", fr, de, Towns_State::None, de, "Rome, Nowhere", fr, "Rome, Nowhere", true, -1},
        {"Paris,", fr, fr, Towns_State::None, fr, "Paris,", -1, "", true, -1},
        {"Dallas, tx", fr, fr, Towns_State::None, us, "Dallas, tx", -1, "", false, -1},
        {"Boston, ma", -1, 300, Towns_State::None, us, "Boston, ma", country_index("MA"), "Boston", false, -1},
    };
    for (const auto& c : cases) {
        country_search = c.search;
        if (c.world_state == Towns_State::Ready) load_world(world_text({{"GE", "city", "Tbilisi"}}));
        else world_index_free(&towns.world);
        // An earlier row may have left the index loaded, so both the rows and the state are set
        // anew each time.
        towns.world_state = c.world_state;
        const Town_Query q = town_query_key(c.text, c.saved);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(q.country, c.country);
        EXPECT_EQ(q.place, c.place);
        EXPECT_EQ(q.other_country, c.other);
        EXPECT_EQ(q.other_place, c.other_place);
        EXPECT_EQ(q.world, c.world);
        EXPECT_EQ(q.named_country, c.named);
    }
    // First and last part remain, trimmed and joined by a comma and one space. A text of two parts
    // comes back unchanged, without the space added.
    EXPECT_EQ(drop_middle_parts("Paris, \xC3\x8Ele-de-France , France"), "Paris, France");
    EXPECT_EQ(drop_middle_parts("a,b"), "a,b");
}

TEST_F(Search_Fixture, PlaceAreaSplit) {
    load_towns("US", towns_text({{"city", "Springfield", "", "IL", "Illinois", "Sangamon"},
                                 {"city", "Fort Lee", "", "NJ", "New Jersey", "Bergen", 0, 0}}));
    const struct {
        const char* text;
        const char* place;
        // After a comma any text is a qualifier, and the last comma counts: "a, b, c" gives "a, b"
        // and "c". Without a comma the last word must be a known area such as "il", so "New York"
        // and "Bad Ems" stay whole. A lone " il" also stays a place, since nothing stands before
        // it.
        const char* qualifier;
    } cases[] = {
        {" Springfield il ", "Springfield", "il"}, {"Springfield , Ill ", "Springfield", "Ill"},
        {"Fort Lee NJ", "Fort Lee", "NJ"},         {"New York", "New York", ""},
        {"Bad Ems", "Bad Ems", ""},                {"a, b, c", "a, b", "c"},
        {" il", "il", ""},                         {"x  nj", "x", "nj"},
    };
    for (const auto& c : cases) {
        const Place_Split s = place_area_split(c.text);
        EXPECT_EQ(s.place, c.place) << c.text;
        EXPECT_EQ(s.qualifier, c.qualifier) << c.text;
    }
    // These refer into the loaded table and hold only until it is replaced or freed.
    const Town_Row& springfield = towns.index.rows[0];
    const Town_Row& fort_lee = towns.index.rows[1];
    // An empty key sets no limit. The others match from the start of a region or subregion name,
    // so "i" and "sang" are enough, but a key longer than the name fails.
    for (const char* k : {"", "il", "i", "illinois", "ill", "sang"}) EXPECT_TRUE(town_in_area(springfield, k)) << k;
    for (const char* k : {"ilx", "illinoisx", "nj", "sangamonx"}) EXPECT_FALSE(town_in_area(springfield, k)) << k;
    // Its own region and subregion do not start with "spring", so the match can only come from row
    // 0.
    EXPECT_TRUE(town_in_area(fort_lee, "spring"));  // its parent's name
}

TEST_F(Search_Fixture, RankedTownSearch) {
    load_towns("IT", towns_text({
                         {"hamlet", "Rom", "", "", "Sachsen"},
                         {"city", "Rome", "Roma", "RM", "Lazio", "", 2800000},
                         {"village", "Romano", "", "", "Lombardia"},
                         {"city", "York", "", "", "Yorkshire", "", 200000},
                         {"city", "New York", "", "", "New York", "", 8000000},
                         {"town", "Nyons", "", "", "Drome"},
                         {"village", "Lake Nyx", "", "", "Drome"},
                         {"village", "Danny", "", "", "Drome"},
                         {"city", "London", "", "", "England", "", 9000000},
                     }));
    // With the step at 10, the 2.8 million people of "Rome" outweigh the whole-name match of the
    // hamlet "Rom", which has no population.
    EXPECT_EQ(search("Rom"), (Strings{"Rome (Roma), Lazio", "Rom, Sachsen", "Romano, Lombardia"}));
    // New York is 40 times as important but matches at a later word: York first.
    EXPECT_EQ(search("York"), (Strings{"York, Yorkshire", "New York"}));
    // Two letters never match inside a name ("Danny").
    EXPECT_EQ(search("NY"), (Strings{"Nyons, Drome", "Lake Nyx, Drome"}));
    // One letter is too short to list anything, although several names start with it.
    EXPECT_EQ(search("r"), Strings{});
    EXPECT_EQ(search("Londn"), Strings{"London, England"});
    // The qualifier filters by region, which keeps Romano in Lombardia out.
    EXPECT_EQ(search("Rome, Lazio"), Strings{"Rome (Roma), Lazio"});
    // Out of the area by name, but a typo of a place in it.
    EXPECT_EQ(search("Rome, Sachsen"), Strings{"Rom, Sachsen"});
    // The results keep the text exactly as typed, with its capitals and comma.
    EXPECT_EQ(town_results.text, "Rome, Sachsen");

    // No ranking step: the level lists in order, whole names first in file order.
    config.custom_match_step = 0;
    EXPECT_EQ(search("Rom"), (Strings{"Rom, Sachsen", "Rome (Roma), Lazio", "Romano, Lombardia"}));
}

TEST_F(Search_Fixture, RegionList) {
    // Schwabing is a district whose parent is row 0, so Munich has to stay first in this list.
    std::string t = towns_text({{"city", "Munich", "", "BY", "Bavaria|Bayern", "", 1500000},
                                {"district", "Schwabing", "", "BY", "Bavaria|Bayern", "", 0, 0},
                                {"town", "Erding", "", "BY", "Bavaria|Bayern", "", 36000},
                                {"village", "Bavaria Hill", "", "BW", "Baden"},
                                {"city", "Berlin", "", "BE", "Berlin", "", 3600000}});
    load_towns("DE", t);
    // The region's places (no districts), ranked by importance; the place
    // named after it matches at its start.
    EXPECT_EQ(search("Bavaria"), (Strings{"Munich, Bavaria", "Erding, Bavaria", "Bavaria Hill, Baden"}));
    // The order stays the same without a ranking step: the region's own places still come first by
    // importance, then the name match.
    config.custom_match_step = 0;
    EXPECT_EQ(search("Bavaria"), (Strings{"Munich, Bavaria", "Erding, Bavaria", "Bavaria Hill, Baden"}));
    // A qualifier turns the region list off.
    EXPECT_EQ(search("Berlin, Berlin"), Strings{"Berlin"});
}

TEST_F(Search_Fixture, WorldSearchAndMerge) {
    load_towns("DE", towns_text({{"city", "Berlin", "", "BE", "Berlin", "", 3600000},
                                 {"town", "Neubrandenburg", "", "MV", "Mecklenburg", "", 63000}}));
    load_world(world_text({
        {"DE", "city", "Berlin", "Berlin", 3600000},
        {"FR", "city", "Paris", "Ile-de-France", 2100000},
        {"FR", "district", "Paris 11e", "Ile-de-France", 5000000},
        {"FR", "city", "Lyon", "Auvergne", 500000},
        {"FR", "city", "Marseille", "Provence", 870000},
        {"US", "city", "Paris", "Texas", 25000},
        {"GB", "city", "London", "England", 9000000, "", "Londinium"},
        {"GB", "town", "New Berlin", "Essex", 1000000000},
        {"US", "city", "New York", "New York", 8000000, "", "NYC|Big Apple"},
    }));
    // The loaded country's places come from its own table only; a world row
    // wins the merge only with a strictly higher score.
    EXPECT_EQ(search("Berlin"), (Strings{"w:New Berlin, Essex", "Berlin"}));
    // Level and importance both count. The whole match with 2.1 million leads, the district that
    // only starts with the text follows with 5 million, and the whole match with 25,000 comes
    // last.
    EXPECT_EQ(search("Paris"), (Strings{"w:Paris, Ile-de-France", "w:Paris 11e, Ile-de-France", "w:Paris, Texas"}));
    // The qualifier may be the start of a region name, for world rows as for the towns table.
    EXPECT_EQ(search("Paris, tex"), Strings{"w:Paris, Texas"});
    EXPECT_EQ(search("Londn"), Strings{"w:London, England"});
    EXPECT_EQ(search("londinium"), Strings{"w:London (Londinium), England"});
    EXPECT_EQ(search("Big App"), Strings{"w:New York (Big Apple)"});
    // The name does not contain "ny", so the hit comes from the start of the alias "NYC". The
    // region equals the name and is not repeated.
    EXPECT_EQ(search("NY"), Strings{"w:New York (NYC)"});
    // A country's name lists its main world rows first, districts left out.
    EXPECT_EQ(search("France"), (Strings{"w:Paris, Ile-de-France", "w:Lyon, Auvergne", "w:Marseille, Provence"}));
    // The world row is used here even though Germany is the loaded country. Neubrandenburg, which
    // only the towns table has, stays out.
    EXPECT_EQ(search("Germany"), Strings{"w:Berlin"});
    // Without world rows of the named country: the loaded table's cities and towns.
    load_world(world_text({{"FR", "city", "Lyon", "Auvergne", 500000}}));
    EXPECT_EQ(search("Germany"), (Strings{"Berlin", "Neubrandenburg, Mecklenburg"}));
}

TEST_F(Search_Fixture, CountryRowsLeaveRoomForMatches) {
    std::string w;
    // Nine French rows with importance from 100 down to 92, one more than the whole list can show.
    for (int i = 0; i < 9; i++) w += "FR\t0\tcity\tVille" + std::to_string(i) + "\t\t\t0\t" + std::to_string(100 - i) + "\n";
    w += "GB\t0\tcity\tFrance Town\t\t\t0\t1\n";
    w += "GB\t0\tcity\tFrancetown\t\t\t0\t2\n";
    w += "GB\t0\tcity\tFrancer\t\t\t0\t3\n";
    load_world(w);
    search("France");
    // The list holds eight. Six go to the country's rows, and two remain for places whose name
    // matches.
    ASSERT_EQ(town_results.count, 8);
    Strings got = listed("France");
    // The three British names all match at their start, so importance picks two: Francer with 3
    // and Francetown with 2. France Town with 1 drops out.
    EXPECT_EQ(got, (Strings{"w:Ville0", "w:Ville1", "w:Ville2", "w:Ville3", "w:Ville4", "w:Ville5", "w:Francer",
                            "w:Francetown"}));
    // The rows are still in memory, but the search goes by the state and must not read an index
    // that is not Ready.
    towns.world_state = Towns_State::Loading;
    EXPECT_EQ(search("France"), Strings{});
}
