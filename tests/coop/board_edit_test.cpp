// The board texts' comparison and search: edits as the difference of two
// texts, lines matched field by field within 0.05, zone and spot readers,
// the host's board marking the guest's lines "g ", and the trespass checks
// that keep each player's hands off the other's share; who owns a spot or a
// zone ring by distance, the map's offset added.
#include <algorithm>

#include "coop/coop_board.h"
#include "coop/coop_owned.h"
#include "coop/coop_trespass.h"
#include "coop_fixture.h"
#include "install/install.h"
#include "zones/safezone.h"

namespace {

const std::string HEAD = [] {
    std::string s = "money = 1153138688\n";
    for (int k = 0; k < LOADOUT_ITEM_COUNT; k++) s += "item = " + std::to_string(k) + " 0\n";
    return s;
}();

std::string blob(std::initializer_list<const char*> lines) {
    std::string s = HEAD;
    for (const char* l : lines) s += std::string(l) + "\n";
    return s;
}

// A host zone square at the origin and a guest zone square 8 m east of it.
const char* HOST_ZONE = "p zone = 4 0.000 0.000 20.000 0.000 20.000 20.000 0.000 20.000 1 1 1 1";
const char* GUEST_ZONE = "p zone = 4 28.000 0.000 48.000 0.000 48.000 20.000 28.000 20.000 1 1 1 1";

}  // namespace

TEST(Coop_Board_Edit, DiffCarriesValuesAndLineChangesOnly) {
    EXPECT_EQ(coop_plan_diff(blob({"p mine = 1.000 2.000"}), blob({"p mine = 1.000 2.000"})), HEAD);
    // Two equal mines, one taken away: one removal.
    EXPECT_EQ(coop_plan_diff(blob({"p mine = 1.000 2.000", "p mine = 1.000 2.000"}), blob({"p mine = 1.000 2.000"})),
              HEAD + "- p mine = 1.000 2.000\n");
    // A move is a removal of the old line and an addition of the new one;
    // the new text's money and items are carried whole.
    std::string moved = blob({"p sniper = 5.000 5.000 1.00000 0.00000 1"});
    moved.replace(moved.find("item = 4 0"), 10, "item = 4 7");
    const std::string d = coop_plan_diff(blob({"p sniper = 1.000 1.000 1.00000 0.00000 1"}), moved);
    EXPECT_NE(d.find("item = 4 7\n"), std::string::npos);
    EXPECT_NE(d.find("\n- p sniper = 1.000 1.000"), std::string::npos);
    EXPECT_NE(d.find("\n+ p sniper = 5.000 5.000"), std::string::npos);
    EXPECT_LT(d.find("\n- p"), d.find("\n+ p"));
    const Coop_Board b = coop_board_parse(d);
    EXPECT_TRUE(b.money_set);
    EXPECT_EQ(b.items[4], 7);
    EXPECT_TRUE(b.lines.empty());  // "- p" and "+ p" lines are no plan lines
}

TEST(Coop_Board_Edit, LinesMatchFieldByFieldWithinFiveCentimetres) {
    const std::vector<std::string> list = {"p mortar = 10.000 10.000 1", "p sniper = 10.000 10.000 1.00000 0.00000 1"};
    struct Case {
        const char* line;
        i64 found;
    };
    const Case cases[] = {
        {"p sniper = 10.000 10.000 1.00000 0.00000 1", 1},
        {"p sniper = 10.040 9.960 1.00000 0.00000 1", 1},
        {"p sniper = 10.060 10.000 1.00000 0.00000 1", -1},
        {"p mine = 10.000 10.000", -1},                      // another kind at the same place
        {"p sniper = 10.000 10.000 1.00000 0.00000 1 far", -1},  // another field count
        {"p sniper = nan 10.000 1.00000 0.00000 1", -1},
        {"no equals sign", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(coop_line_find(list, c.line), c.found) << c.line;
}

TEST(Coop_Board_Edit, ZoneAndSpotReaders) {
    std::vector<i64> counts = {9};
    std::vector<V2> points = {{7, 7}};
    EXPECT_TRUE(coop_line_zone("p zone = 2 0 0 10 0 1 1", &counts, &points));  // a wall line, 7 fields
    EXPECT_EQ(counts, (std::vector<i64>{9, 2}));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].x, 10.0f);
    for (const char* bad : {"p zone = 201 0 0", "p zone = 3 0 0 1 1 2", "p zone = 2 0 0 x 0 1 1", "p zone = 2 0 0 inf 0 1 1",
                            "p gate = 1 2", "p zone = 0"}) {
        EXPECT_FALSE(coop_line_zone(bad, &counts, &points)) << bad;
        EXPECT_EQ(counts.size(), 2u);
        EXPECT_EQ(points.size(), 3u);
    }
    struct Case {
        const char* line;
        bool ok;
        V2 at;
    };
    const Case cases[] = {
        {"p evac = 3 12.5 7.25 1 1", true, {12.5f, 7.25f}},
        {"p zone = 4 1 2 3 4 5 6 7 8 1 1 1 1", true, {1, 2}},
        {"p mine = -4.5 6", true, {-4.5f, 6}},
        {"p mine = 4.5", false, {0, 0}},
        {"p mine = 4.5 nan", false, {0, 0}},
        {"p mine 4.5 6", false, {0, 0}},
    };
    for (const Case& c : cases) {
        V2 p{99, 99};
        EXPECT_EQ(coop_line_spot(c.line, &p), c.ok) << c.line;
        EXPECT_EQ(p.x, c.at.x) << c.line;
        EXPECT_EQ(p.y, c.at.y) << c.line;
    }
}

struct Coop_Board_Owned : Coop_Test {};

TEST_F(Coop_Board_Owned, HostBoardMarksEachOwnedLineOnce) {
    const std::string b = blob({"p mine = 1.000 1.000", "p mine = 1.000 1.000", "p mine = 2.000 2.000"});
    struct Case {
        std::vector<std::string> owned;
        i64 marked;
    };
    const Case cases[] = {
        {{}, 0},
        {{"p mine = 1.000 1.000"}, 1},
        {{"p mine = 1.000 1.000", "p mine = 1.000 1.000"}, 2},
        {{"p mine = 2.030 2.000"}, 1},  // within 0.05
        {{"p mine = 9.000 9.000"}, 0},
    };
    for (const Case& c : cases) {
        coop_state.guest_lines = c.owned;
        const std::string t = coop_board_text(b);
        i64 g = 0;
        for (size_t at = 0; (at = t.find("\ng mine = ", at)) != std::string::npos; at++) g++;
        EXPECT_EQ(g, c.marked) << t;
        EXPECT_EQ(coop_board_parse(t).lines.size(), (size_t)(3 - c.marked));
    }
    // Ownership re-anchors on the board's own text; a line no longer there goes.
    const std::vector<std::string> want = {"p mine = 2.030 2.000", "p mine = 1.000 1.000", "p mine = 1.000 1.000",
                                           "p mine = 1.000 1.000", "p gate = 5.000 5.000"};
    coop_owned_set_on(want, b);
    EXPECT_EQ(coop_state.guest_lines,
              (std::vector<std::string>{"p mine = 2.000 2.000", "p mine = 1.000 1.000", "p mine = 1.000 1.000"}));
    ASSERT_EQ(coop_state.owned_spots.size(), 3u);
    EXPECT_EQ(coop_state.owned_spots[0].kind, Coop_Spot_Kind::Unit);
    coop_state.guest_lines = {GUEST_ZONE, "p gate = 5 5", "p oil_slick = 1 1 3", "p evac = 2 8 9 1 1", "p pick = 3 4 1"};
    coop_owned_spots();
    EXPECT_EQ(coop_state.owned_zone_counts, (std::vector<i64>{4}));
    ASSERT_EQ(coop_state.owned_spots.size(), 4u);
    EXPECT_EQ(coop_state.owned_spots[0].kind, Coop_Spot_Kind::Gate);
    EXPECT_EQ(coop_state.owned_spots[1].kind, Coop_Spot_Kind::Trap);
    EXPECT_EQ(coop_state.owned_spots[2].kind, Coop_Spot_Kind::Evac);
    EXPECT_EQ(coop_state.owned_spots[2].pos.x, 8.0f);
    EXPECT_EQ(coop_state.owned_spots[3].kind, Coop_Spot_Kind::Pick);
}

TEST_F(Coop_Board_Owned, TrespassChecksBothSides) {
    const char* host_unit = "p mortar = 5.000 5.000 1";
    const char* guest_unit = "p mine = 40.000 5.000";
    struct Case {
        const char* name;
        Side side;
        std::string old_blob, new_blob;
        i64 result;
    };
    const Case cases[] = {
        {"guest refunds a host unit", Side::Guest, blob({host_unit, guest_unit}), blob({guest_unit}), 1},
        {"host refunds its own unit", Side::Host, blob({host_unit, guest_unit}), blob({guest_unit}), 0},
        {"host removes a guest unit", Side::Host, blob({host_unit, guest_unit}), blob({host_unit}), 1},
        {"guest moves its own unit", Side::Guest, blob({guest_unit}), blob({"p mine = 45.000 5.000"}), 0},
        {"host fortifies a guest zone", Side::Host, blob({GUEST_ZONE}),
         blob({"p zone = 4 28.000 0.000 48.000 0.000 48.000 20.000 28.000 20.000 2 1 1 1"}), 1},
        // 4.2 m inside the host zone's east wall, 12.2 m from the guest's west wall.
        {"guest gate on host walls alone", Side::Guest, blob({HOST_ZONE, GUEST_ZONE}),
         blob({HOST_ZONE, GUEST_ZONE, "p gate = 15.800 10.000"}), 2},
        // 4.2 m from the host's wall and 3.8 m from the guest's.
        {"guest gate on both players' walls", Side::Guest, blob({HOST_ZONE, GUEST_ZONE}),
         blob({HOST_ZONE, GUEST_ZONE, "p gate = 24.200 10.000"}), 0},
        {"the same, zones the other way", Side::Guest, blob({GUEST_ZONE, HOST_ZONE}),
         blob({GUEST_ZONE, HOST_ZONE, "p gate = 24.200 10.000"}), 0},
        {"guest gate on a wall it adds", Side::Guest, blob({HOST_ZONE}),
         blob({HOST_ZONE, "p zone = 2 16.000 0.000 16.000 20.000 1 1", "p gate = 15.800 10.000"}), 0},
        {"host gate on guest walls alone", Side::Host, blob({HOST_ZONE, GUEST_ZONE}),
         blob({HOST_ZONE, GUEST_ZONE, "p gate = 52.000 10.000"}), 2},
        {"gate touching no wall", Side::Guest, blob({HOST_ZONE}), blob({HOST_ZONE, "p gate = 80.000 80.000"}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coop_state.side = c.side;
        coop_state.guest_lines = {guest_unit, GUEST_ZONE};
        EXPECT_EQ(coop_plan_trespass(c.old_blob, c.new_blob), c.result);
    }
    // A two-corner wall line is one segment: no closing edge back.
    const std::vector<std::string_view> wall = {"p zone = 2 0 0 0 20 1 1"};
    const std::vector<std::string> none;
    EXPECT_TRUE(coop_gates_trespass("+ p gate = 4.0 10.0\n", wall, none, true));
    EXPECT_FALSE(coop_gates_trespass("+ p gate = 4.0 25.0\n", wall, none, true));
    EXPECT_FLOAT_EQ(coop_gate_reach(), 4.25f);
}

TEST_F(Coop_Board_Owned, OwnershipReachesHalfAMetre) {
    // Owned lines are in board coordinates: the world point plus the offset.
    install_world.crop_offset = {100, 0};
    coop_state.guest_lines = {"p mine = 110.000 10.000", "p gate = 130.000 10.000",
                              "p zone = 4 100.000 50.000 110.000 50.000 110.000 60.000 100.000 60.000 1 1 1 1"};
    coop_owned_spots();
    struct Case {
        const char* name;
        V2 at;
        Coop_Spot_Kind kind;
        bool guests;
    };
    const Case cases[] = {
        {"unit 0.49 m off", {10.49f, 10}, Coop_Spot_Kind::Unit, true},
        {"unit 0.51 m off", {10, 10.51f}, Coop_Spot_Kind::Unit, false},
        {"gate on the unit's spot", {10, 10}, Coop_Spot_Kind::Gate, false},
        {"gate 0.49 m off", {30, 9.51f}, Coop_Spot_Kind::Gate, true},
        {"gate 0.51 m off", {29.49f, 10}, Coop_Spot_Kind::Gate, false},
    };
    for (Side side : {Side::Host, Side::Guest}) {
        coop_state.side = side;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(coop_spot_mine(c.at, c.kind), c.guests == (side == Side::Guest));
        }
    }
    // A zone ring: every corner within 0.5 m, in order.
    zone_state = Zone_State{};
    const struct {
        f32 dx;
        bool guests;
    } rings[] = {{0.49f, true}, {0.51f, false}};
    for (const auto& r : rings) {
        zone_state.zones = {Safe_Zone{}};
        zone_state.zones[0].corners = {{r.dx, 50}, {10, 50}, {10, 60}, {0, 60}};
        EXPECT_EQ(coop_zone_guest(0), r.guests) << r.dx;
    }
    zone_state = Zone_State{};
    // Only the offset goes back: a fresh Install_World would free the
    // building table that the world's footprint views still point into.
    install_world.crop_offset = {0, 0};
}

TEST_F(Coop_Board_Owned, ZoneColourAndOwnerLabelFollowTheOwnedLines) {
    const f32 red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    std::copy(red, red + 4, config.col_coop_host);
    std::copy(blue, blue + 4, config.col_coop_guest);
    const u32 host_col = 0x000000ffu | (128u << 24), guest_col = 0x00ff0000u | (128u << 24);
    coop_state.guest_lines = {"p zone = 4 0.000 0.000 10.000 0.000 10.000 10.000 0.000 10.000 1 1 1 1",
                              "p mine = 40.000 5.000"};
    coop_owned_spots();
    zone_state = Zone_State{};
    zone_state.zones.resize(2);
    zone_state.zones[0].corners = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    zone_state.zones[1].corners = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 12}};  // four corners coincide
    struct Case {
        const char* name;
        Coop_Phase phase;
        Side side;
        u32 zone0, zone1;
    };
    const Case cases[] = {
        {"connected host", Coop_Phase::Connected, Side::Host, guest_col, host_col},
        {"connected guest", Coop_Phase::Connected, Side::Guest, guest_col, host_col},
        {"waiting host: its own colour", Coop_Phase::Waiting, Side::Host, host_col, host_col},
        {"waiting guest: its own colour", Coop_Phase::Waiting, Side::Guest, guest_col, guest_col},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coop_state.phase = c.phase;
        coop_state.side = c.side;
        EXPECT_EQ(coop_zone_owned(0, 0.5f), c.zone0);
        EXPECT_EQ(coop_zone_owned(1, 0.5f), c.zone1);
    }
    EXPECT_EQ(coop_zone_owned(0, 7.0f) >> 24, 255u);  // alpha past 1 packs as 255

    // The stat panel names the partner only for the partner's things.
    coop_state.peer_name = "Ada";
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Host;
    const Coop_Owner guests_zone = coop_owned_by({-1, -1, 0, -1});
    EXPECT_TRUE(guests_zone.object_theirs);
    EXPECT_FALSE(guests_zone.label.empty());
    const Coop_Owner own_zone = coop_owned_by({-1, -1, 1, -1});
    EXPECT_FALSE(own_zone.object_theirs);
    EXPECT_TRUE(own_zone.label.empty());
    coop_state.phase = Coop_Phase::Waiting;
    EXPECT_FALSE(coop_owned_by({-1, -1, 0, -1}).object_theirs);  // no session: nothing happens
    zone_state = Zone_State{};
}
