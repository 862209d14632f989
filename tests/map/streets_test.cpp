// Street names, postal codes and the cross-street search.
#include <gtest/gtest.h>

#include "map/geodata.h"
#include "map/postal.h"
#include "map/streets.h"

namespace {

// Checks the chain a typed street name goes through: street_normalize folds both spellings,
// street_match scores the two folded forms, and suggest picks names from a list by them.
TEST(Streets, NormalFormsAndScores) {
    // The pairs pin the folding rules: case and accents go, a hyphen becomes a blank while an
    // apostrophe just vanishes, "the" and "of" are dropped, and street types shrink even inside a
    // word, so "Hauptstraße" ends as "hauptstr".
    const std::pair<const char*, const char*> norms[] = {
        {"Rue St-Denis", "rue st denis"},     {"Saint Denis Street", "st denis st"},
        {"Hauptstraße", "hauptstr"},           {"The Avenue of the Americas", "ave americas"},
        {"Friedrich-Engels-Ring", "friedrich engels ring"}, {"Stargarder Strasse", "stargarder str"},
        {"O'Connell  St.", "oconnell st"},     {"Ærøvej", "aerovej"},
    };
    for (auto [in, want] : norms) EXPECT_EQ(street_normalize(in), want) << in;
    struct Case {
        const char* q;
        const char* c;
        i64 score;
    };
    // Equal normal forms score 100: "Main St" and "Main Street" both become "main st". Lesser
    // matches rank below that, and "Ok" gets 0 against "Oakland" where "Oak" gets 65.
    const Case cases[] = {
        {"Main St", "Main Street", 100},          {"5th Ave", "Fifth Avenue", 100},
        {"Broadway", "Broadway Avenue", 78},      {"Martin Luther King", "Martin Luther King Jr Blvd", 76},
        {"Brodway", "Broadway", 65},              {"Elm", "Elmwood Dr", 63},
        {"Oak", "Oakland", 65},                   {"Ok", "Oakland", 0},
        {"Stargarder Str", "Stargarder Straße", 100}, {"MainSt", "Main Street", 95}, {"Mainstreet", "Main St", 63},
        {"", "Main St", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(street_match(street_normalize(c.q), street_normalize(c.c)), c.score) << c.q << " / " << c.c;
    // Nine letters apart in length, yet the result is 99 and not 9, so a large value means "too
    // far" and is no true count.
    EXPECT_EQ(edit_distance("abc", "abcdefghijkl"), 99);
    // Swapping two neighbouring letters counts as one edit; plain insert, delete and replace would
    // need two.
    EXPECT_EQ(edit_distance("abcd", "abdc"), 1);
    EXPECT_EQ(street_display("Straße"), "Strasse");
    // The literal is split because a hex escape takes in every hex digit after it, and the "a" of
    // "apkova" is one.
    EXPECT_EQ(street_display("\xC4\x8C" "apkova"), "Capkova");
    EXPECT_EQ(street_display("Ærø"), "AEro");

    std::vector<std::string> names = {"Main Street", "Mian Street", "Elm Road"};
    std::vector<std::string> nf;
    // Built in the order of names, so the same index means the same street in both vectors.
    for (auto& n : names) nf.push_back(street_normalize(n));
    std::vector<i64> none(3, 0);
    std::vector<std::string> list;
    suggest(names, nf, "ma", none, &list);
    EXPECT_TRUE(list.empty());
    suggest(names, nf, street_normalize("Main St"), none, &list);
    EXPECT_EQ(list, (std::vector<std::string>{"Main Street", "Mian Street"}));
    // The list is not cleared here and goes in still holding the two names from the call before.
    suggest(names, nf, "x", std::vector<i64>{0, 0, 5}, &list);
    EXPECT_EQ(list.size(), 3u);
}

TEST(Postal, ParseAndFind) {
    const std::string text =
        "# key\tdisplay\tname\n"
        "SW1A\tSW1A\tWestminster\t51.5\t-0.14\t51.49\t-0.15\t51.51\t-0.13\t1.5\t900\t12000\n"
        "10115\t10115\tBerlin\t52.53\t13.38\t52.52\t13.37\t52.54\t13.39\t2.4\t1200\r\n"
        "10117\t10117\tBerlin\tnan\t1e999\t0\t0\t0\t0\t2\t3\n"
        "75000\t75000\tParis\t48.8\t2.3\t48.8\t2.3\t48.9\t2.4\t100\t9000\n"
        "10000\t10000\tNowhere\t0\t0\t0\t0\t0\t0\t1\t1\n"
        "short\tline\n"
        "\n"
        "1010x\t\t\t1\t2\t3\t4\t5\t6\t7\t8\t9\textra\n";
    Postal_Index idx = postal_parse("DE", text);
    // Six of the rows count: the # line, the two-field row and the blank one are skipped, while a
    // thirteenth field does no harm. Entries keep the order of the text, which the indexes below
    // rely on.
    ASSERT_EQ(idx.entries.size(), 6u);
    EXPECT_EQ(idx.entries[0].population, 12000);
    EXPECT_EQ(idx.entries[1].population, 0);  // 11 fields
    EXPECT_EQ(idx.entries[2].lat, 0);        // not finite: 0
    EXPECT_EQ(idx.entries[2].lon, 0);
    struct Case {
        const char* typed;
        const char* key;  // nullptr: not found
    };
    // 75011 falls back to 75000, but 10999 must not fall back to 10000, so rounding every code
    // down to its thousands would break this table.
    const Case cases[] = {
        {"10115", "10115"}, {"DE-10115", "10115"}, {"d 10115", "10115"}, {"SW1A 1AA", "SW1A"},
        {"75011", "75000"}, {"10999", nullptr},    {"1010", "1010X"},   {"12", nullptr}, {"", nullptr},
    };
    idx.entries[5].key = "1010X";
    for (const Case& c : cases) {
        const Postal_Area* a = postal_find(idx, c.typed);
        // A null result becomes "(none)" on both sides, so a miss compares and prints as text
        // instead of being dereferenced.
        EXPECT_EQ(a ? a->key : std::string("(none)"), c.key ? c.key : "(none)") << c.typed;
    }
    EXPECT_EQ(postal_normalize("DE", "de-10115"), "10115");
    EXPECT_EQ(postal_normalize("US", "U12"), "12");

    std::string a, b;
    struct Split {
        const char* text;
        const char* a;
        const char* b;
    };
    // A slash wins over earlier ampersands, the first " and " splits when there are two, and
    // hyphens inside a name never split.
    const Split splits[] = {
        {"Main St & 2nd Ave", "Main St", "2nd Ave"},
        {" Broadway / 42nd ", "Broadway", "42nd"},
        {"Rue A et Rue B", "Rue A", "Rue B"},
        {"A & B & C / D", "A & B & C", "D"},
        // The blank after " and " is trimmed off the right part, which then holds no " and ".
        {"Elm Road and  and Oak", "Elm Road", "and Oak"},
        {"Friedrich-Engels-Ring & Stargarder Str", "Friedrich-Engels-Ring", "Stargarder Str"},
    };
    for (const Split& s : splits) {
        ASSERT_TRUE(cross_split(s.text, &a, &b)) << s.text;
        EXPECT_EQ(a, s.a);
        EXPECT_EQ(b, s.b);
    }
    EXPECT_FALSE(cross_split("Main Street", &a, &b));
    // A separator alone is not enough: an empty left part is refused as well.
    EXPECT_FALSE(cross_split("& B", &a, &b));
}

// Streets of one tile: a shared node, a near miss and a same-named pair.
Geo_Accum crossing_streets(bool shared_node) {
    Btl_Tile t;
    t.streets = {"Main Street", "2nd Avenue", "Side Road"};
    // Street numbers count from 1 into t.streets, so 1 is "Main Street". Points are longitude
    // first, then latitude.
    auto road = [&](u64 id, u32 street, std::vector<Geo_Point> pts) {
        Btl_Ring r;
        r.pts = std::move(pts);
        r.road_id = id;
        r.street = street;
        t.layers[GEO_ROADS].push_back(r);
    };
    road(1, 1, {{0, 0}, {1000, 0}, {2000, 0}});
    if (shared_node) road(2, 2, {{1000, -1000}, {1000, 0}, {1000, 1000}});
    else road(2, 2, {{1500, 300}, {1500, 1000}});  // ends 300 microdegrees (33 m) short
    // Side Road meets Main Street at longitude 0, giving the search a second crossing that it must
    // not return for 2nd Avenue.
    road(3, 3, {{0, -5}, {0, 5}});
    Geo_Accum acc;
    // The tile goes through its encoded form, so the search sees decoded data. ASSERT macros need
    // a void function, hence abort.
    if (!btl_decode(btl_encode(t), &acc, true)) abort();
    return acc;
}

TEST(Postal, CrossingSearch) {
    Cross c;
    Geo_Accum shared = crossing_streets(true);
    ASSERT_TRUE(geo_find_cross(shared, "Main St", "2nd Ave", 0, 0, &c));
    EXPECT_EQ(c.lon, 1000);
    EXPECT_EQ(c.lat, 0);
    EXPECT_EQ(shared.streets[c.street_a], "Main Street");
    EXPECT_EQ(shared.streets[c.street_b], "2nd Avenue");
    // Both names match fully, and the two scores of 100 add up.
    EXPECT_EQ(c.score, 200);
    // Named the other way round: the match to A still comes first.
    ASSERT_TRUE(geo_find_cross(shared, "2nd Ave", "Main St", 0, 0, &c));
    EXPECT_EQ(shared.streets[c.street_a], "2nd Avenue");
    Geo_Accum near = crossing_streets(false);
    ASSERT_TRUE(geo_find_cross(near, "Main St", "2nd Ave", 0, 0, &c));
    EXPECT_EQ(c.score, 180);  // a near miss scores 20 less
    EXPECT_EQ(c.lon, 1500);
    // Main Street runs at latitude 0 and the other road ends at 300, so the midpoint is 150.
    EXPECT_EQ(c.lat, 150);  // halfway across the gap
    // Both spellings name the same street, which does not count as crossing itself.
    EXPECT_FALSE(geo_find_cross(shared, "Main St", "Main Street", 0, 0, &c));
    EXPECT_FALSE(geo_find_cross(shared, "Elm", "2nd Ave", 0, 0, &c));
}

}  // namespace
