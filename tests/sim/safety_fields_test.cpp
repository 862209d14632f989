// The fields that lead civilians to safety: evacuation corridors and holds,
// the home and refuge fields, and the gate and field look-ups the move pass
// makes on them.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "sim/evac.h"
#include "sim/field_steps.h"
#include "sim/homefield.h"
#include "sim/params.h"
#include "sim/safety_samples.h"
#include "sim/specials.h"
#include "zone_world.h"

namespace {

struct SafetyFields : ::testing::Test {
    Buildings b;
    Specials s;
    Params p{};
    void TearDown() override { buildings_free(&b); }
    void lay(Zone_Layout z = {}) { zone_world_lay(&b, z); }
    i64 cell(i64 x, i64 y) const { return y * b.cols + x; }
    // Ticks of the prepare half-step's driving of one field.
    void drive(Home_Field* f, bool refuge, i64 ticks = 1) {
        for (i64 t = 0; t < ticks; t++) home_field_step(f, refuge, &b, refuge ? nullptr : &s, &p);
    }
    u16 home_dist(const Home_Field& f, i64 x, i64 y) const {
        i64 e = home_buf_entry(f.front, &b, x, y);
        return e < 0 ? FIELD_BLOCKED : f.front.dist[(size_t)e];
    }
    u16 evac_dist(i64 zone, i64 x, i64 y) const {
        const Evac_Field& f = b.evac_fields[(size_t)zone];
        if (x < f.x0 || y < f.y0 || x >= f.x0 + f.w || y >= f.y0 + f.h) return FIELD_BLOCKED;
        return f.dist[(size_t)((y - f.y0) * f.w + (x - f.x0))];
    }
    // Walks a unit 1 m a step along a direction source until `done` or `steps` run out.
    template <class Dir, class Done>
    bool walk(V2 at, i64 steps, Dir dir, Done done) {
        for (i64 k = 0; k < steps; k++) {
            if (done(at)) return true;
            Way w = dir(at);
            if (!w.found) return false;
            at = at + w.dir;
        }
        return done(at);
    }
};

// Standing in the gate (the move step's crossing takes it from there) or past it.
bool at_gate(V2 p) { return p.y >= 40 && p.x > 31 && p.x < 51; }

TEST_F(SafetyFields, HomeFieldNeedsAUsableGateAndACircle) {
    struct Case {
        const char* what;
        Zone_Layout z;
        f32 broadcast;
        bool built;
    } cases[] = {
        {"gate lure", {}, 0, true},
        {"no safe zone", {.zone = false}, 0, false},
        {"zone breached behind its gate", {.breach_all = true}, 0, false},
        {"no lure, no broadcast", {.lure_radius = 0}, 0, false},
        {"no lure, a broadcast site", {.lure_radius = 0}, 50, true},
    };
    for (const Case& c : cases) {
        lay(c.z);
        s = Specials{};
        s.broadcast.push_back(Site{{80, 10}, 5});
        p.broadcast_radius = c.broadcast;
        drive(&s.home, false);
        EXPECT_EQ(s.home.built, c.built) << c.what;
    }
    // No gate at all.
    lay();
    b.gates.clear();
    s = Specials{};
    drive(&s.home, false);
    EXPECT_FALSE(s.home.built);
}

TEST_F(SafetyFields, HomeFieldLeadsInThroughTheGate) {
    lay();
    drive(&s.home, false);
    ASSERT_TRUE(s.home.built);
    // Seeds one cell outside the gate (row 19); straight steps cost 2.
    EXPECT_EQ(home_dist(s.home, 20, 19), 0);
    EXPECT_EQ(home_dist(s.home, 20, 15), 8);
    EXPECT_EQ(home_dist(s.home, 16, 18), 2);
    // Wall and zone ground are blocked.
    EXPECT_EQ(home_dist(s.home, 5, 20), FIELD_BLOCKED);
    EXPECT_EQ(home_dist(s.home, 20, 30), FIELD_BLOCKED);
    for (V2 from : {V2{3, 3}, V2{97, 20}, V2{41, 30}}) {
        EXPECT_TRUE(walk(from, 200, [&](V2 at) {
            Field_Way w = home_field_dir(&b, &s.home, at);
            return Way{w.found, w.dir};
        }, at_gate)) << from.x << "," << from.y;
    }
    // Inside the zone the field gives nothing.
    EXPECT_FALSE(home_field_dir(&b, &s.home, {41, 60}).found);
    // Once the part behind the gate is breached, the cells lead nowhere.
    Safe_Cells& sc = b.safe;
    std::fill(sc.calm.begin(), sc.calm.end(), 0);
    EXPECT_FALSE(home_field_dir(&b, &s.home, {41, 30}).found);
}

TEST_F(SafetyFields, HomeRebuildIsBudgetedWhileAnOlderFieldServes) {
    lay();
    drive(&s.home, false);
    ASSERT_TRUE(s.home.built);
    EXPECT_EQ(s.home.phase, 0);
    u64 sig = s.home.sig;
    drive(&s.home, false, 5);
    EXPECT_EQ(s.home.sig, sig);
    EXPECT_EQ(s.home.phase, 0);  // unchanged inputs start nothing
    // A broadcast site changes the inputs: the search runs on its budget while
    // the old field is read.
    s.broadcast.push_back(Site{{90, 10}, 5});
    p.broadcast_radius = 100;
    drive(&s.home, false);
    EXPECT_NE(s.home.phase, 0);
    EXPECT_TRUE(s.home.built);
    EXPECT_TRUE(home_field_dir(&b, &s.home, {41, 30}).found);
    i64 ticks = 1;
    while (s.home.phase != 0 && ticks < 100) drive(&s.home, false), ticks++;
    EXPECT_GE(ticks, 2);
    EXPECT_TRUE(s.home.built);
    // A gate re-marking unpublishes at once and rebuilds unbudgeted.
    b.gate_gen += 1;
    drive(&s.home, false);
    EXPECT_EQ(s.home.phase, 0);
    EXPECT_TRUE(s.home.built);
    EXPECT_EQ(s.home.gen, b.gate_gen);
}

TEST_F(SafetyFields, RefugeLeadsFromTheBreachedPartToTheCalmOne) {
    Zone_Layout z;
    z.inner_wall = true;
    lay(z);
    drive(&s.refuge, true);
    EXPECT_FALSE(s.refuge.built);  // nothing breached
    EXPECT_EQ(s.refuge.sig, 1u);
    z.breach_east = true;
    lay(z);
    drive(&s.refuge, true);
    ASSERT_TRUE(s.refuge.built);
    // From the breached part into the inner gate (x 60..62).
    EXPECT_TRUE(walk({90, 90}, 200, [&](V2 at) {
        Refuge_Way w = refuge_field_dir(&b, &s.refuge, at);
        return Way{w.found, w.dir};
    }, [](V2 at) { return at.x < 62; }));
    Refuge_Way w = refuge_field_dir(&b, &s.refuge, {90, 69});
    ASSERT_TRUE(w.found);
    EXPECT_NEAR(w.approach.x, 65, 1e-4);  // four metres before the gate, breached side
    EXPECT_NEAR(w.approach.y, 69, 1e-4);
    // The calm part is not part of the field.
    EXPECT_FALSE(refuge_field_dir(&b, &s.refuge, {20, 69}).found);
    // Mended: the refuge field goes away.
    z.breach_east = false;
    lay(z);
    drive(&s.refuge, true);
    EXPECT_FALSE(s.refuge.built);
}

TEST_F(SafetyFields, GateTargetsAndLure) {
    lay();
    // Within the gate's span: two cells through the wall; beside it: four metres in front.
    struct Case {
        V2 at;
        V2 aim;
    } cases[] = {{{41, 20}, {41, 45}}, {{35, 30}, {41, 45}}, {{33, 30}, {41, 37}}, {{70, 30}, {41, 37}}, {{5, 38}, {41, 37}}};
    for (const Case& c : cases) {
        Way w = gate_inward_target_dir(&b, 0, c.at);
        ASSERT_TRUE(w.found);
        V2 d = c.aim - c.at;
        f32 l = std::sqrt(v2_len2(d));
        EXPECT_NEAR(w.dir.x, d.x / l, 1e-5) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(w.dir.y, d.y / l, 1e-5) << c.at.x << "," << c.at.y;
    }
    // The lure: the nearest gate in reach, seen from outside, with its zone standing.
    struct Lure {
        V2 at;
        bool found;
        V2 aim;
    } lures[] = {{{41, 20}, true, {41, 45}}, {{90, 35}, true, {41, 37}}, {{41, 60}, false, {}}, {{41, -200}, false, {}}};
    for (const Lure& c : lures) {
        Way w = gate_lure_dir(&b, c.at);
        EXPECT_EQ(w.found, c.found) << c.at.x << "," << c.at.y;
        if (!c.found) continue;
        V2 d = c.aim - c.at;
        f32 l = std::sqrt(v2_len2(d));
        EXPECT_NEAR(w.dir.x, d.x / l, 1e-5);
        EXPECT_NEAR(w.dir.y, d.y / l, 1e-5);
    }
    std::vector<u64> calm = b.safe.calm;
    std::fill(b.safe.calm.begin(), b.safe.calm.end(), 0);
    EXPECT_FALSE(gate_lure_dir(&b, {41, 20}).found);  // nothing stands behind it
    b.safe.calm = calm;
    b.cells[(size_t)b.gate_list[0].cell] = Cell_Open;
    EXPECT_FALSE(gate_lure_dir(&b, {41, 20}).found);  // its wall broke
    b.cells[(size_t)b.gate_list[0].cell] = Cell_Wall;

    // The gate in line: through-direction away from the unit's side.
    Gate_In_Line g = gate_in_line(&b, {45, 38}, 6);
    EXPECT_EQ(g.gate, 0);
    EXPECT_EQ(g.through, (V2{0, 1}));
    g = gate_in_line(&b, {45, 44}, 6);
    EXPECT_EQ(g.through, (V2{0, -1}));
    EXPECT_EQ(gate_in_line(&b, {45, 30}, 6).gate, -1);  // 11 m off the wall
    EXPECT_EQ(gate_in_line(&b, {57, 41}, 6).gate, 0);      // 16 m along: half the gate + reach
    EXPECT_EQ(gate_in_line(&b, {57.5f, 41}, 6).gate, -1);

    std::vector<Site> sites = {{{10, 10}, 5}};
    EXPECT_TRUE(broadcast_site_near(sites, {10, 30}, 15));
    EXPECT_FALSE(broadcast_site_near(sites, {10, 30.5f}, 15));
    EXPECT_FALSE(broadcast_site_near(sites, {10, 10}, 0));
}

TEST_F(SafetyFields, DescentTiesTakeTheEarlierStep) {
    lay();
    // A hand-made evacuation field: the cell (10, 10) at 6 with four lower
    // neighbours, two pairs of equals.
    b.evac_fields.resize(1);
    Evac_Field& f = b.evac_fields[0];
    f.x0 = 8, f.y0 = 8, f.w = 5, f.h = 5, f.built = true;
    f.dist.assign(25, FIELD_UNREACHED);
    auto at = [&](i64 x, i64 y) -> u16& { return f.dist[(size_t)((y - 8) * 5 + (x - 8))]; };
    at(10, 10) = 6;
    at(11, 10) = 4, at(9, 10) = 4, at(10, 11) = 3, at(10, 9) = 3;
    Way w = evac_field_dir(&b, 0, {21, 21});
    ASSERT_TRUE(w.found);
    EXPECT_NEAR(w.dir.y, 1.0f, 1e-5);  // +y before -y
    at(10, 11) = 4;
    w = evac_field_dir(&b, 0, {21, 21});
    EXPECT_NEAR(w.dir.y, -1.0f, 1e-5);  // now -y is the only lowest
    // A diagonal counts only between two open edge cells.
    at(11, 11) = 0;
    at(10, 9) = 5;
    w = evac_field_dir(&b, 0, {21, 21});
    EXPECT_GT(w.dir.x, 0.5f);
    EXPECT_GT(w.dir.y, 0.5f);
    at(10, 11) = FIELD_BLOCKED;
    w = evac_field_dir(&b, 0, {21, 21});
    EXPECT_NEAR(w.dir.x, 1.0f, 1e-5);
    // Distance 0 with no gate: nothing.
    at(10, 10) = 0;
    EXPECT_FALSE(evac_field_dir(&b, 0, {21, 21}).found);
}

TEST_F(SafetyFields, ZonePlacement) {
    lay();
    EXPECT_FALSE(evac_place_corridor(&b, {10, 10}, {10.5f, 10.5f}, 20, 1));
    EXPECT_FALSE(evac_place_hold(&b, {10, 10}, {10.5f, 10}, 50, 4, 1));
    EXPECT_EQ(b.evac_active, 0);
    ASSERT_TRUE(evac_place_corridor(&b, {10, 10}, {10, 30}, 0.2f, 5));
    const Evac_Zone& c = b.evac_zones[0];
    EXPECT_EQ(c.half_width, 0.5f);
    EXPECT_EQ(c.length, 20);
    EXPECT_EQ(c.dir, (V2{0, 1}));
    ASSERT_TRUE(evac_place_hold(&b, {60, 60}, {60, 90}, 20, 0.5f, 5));
    const Evac_Zone& h = b.evac_zones[1];
    EXPECT_EQ(h.radius, 20);     // clamped to the largest radius
    EXPECT_EQ(h.attract_r, 20);  // at least the radius
    EXPECT_EQ(b.evac_active, 2);
    // The cover grid: near the hold and along the corridor's run-on, not elsewhere.
    auto covered = [&](V2 p) {
        i64 cx = (i64)std::floor((p.x - b.evac_cx0) / 16), cy = (i64)std::floor((p.y - b.evac_cy0) / 16);
        if (cx < 0 || cy < 0 || cx >= b.evac_cw || cy >= b.evac_ch) return false;
        return b.evac_cover[(size_t)(cy * b.evac_cw + cx)] != 0;
    };
    EXPECT_TRUE(covered({60, 60}));
    EXPECT_TRUE(covered({10, 80}));  // 50 m past the tip
    EXPECT_FALSE(covered({60, 10}));
}

TEST_F(SafetyFields, CorridorSeedsItsTipBand) {
    struct Case {
        i64 block_rows;  // rows of building ending at the tip (y 30)
        bool built;
    } cases[] = {{0, true}, {6, true}, {12, true}, {25, false}};
    for (const Case& c : cases) {
        lay({.zone = false});
        for (i64 y = std::max<i64>(15 - c.block_rows, 0); y < 15; y++)
            for (i64 x = 0; x < b.cols; x++) zone_cell(&b, x, y, Cell_Building);
        ASSERT_TRUE(evac_place_corridor(&b, {50, 0}, {50, 30}, 20, 1));
        evac_field_update(&b);
        ASSERT_EQ(b.evac_fields.size(), 1u);
        EXPECT_EQ(b.evac_fields[0].built, c.built) << c.block_rows;
        EXPECT_EQ(b.evac_fields[0].gate, -1);
        b.evac_zones.clear();
    }
}

TEST_F(SafetyFields, CorridorLeadsToAGateUpTo30MetresPastItsTip) {
    struct Case {
        f32 tip_y;
        i64 gate;
        f32 length;
    } cases[] = {{11, 0, 43}, {10, -1, 8}};
    for (const Case& c : cases) {
        lay();
        ASSERT_TRUE(evac_place_corridor(&b, {41, 2}, {41, c.tip_y}, 20, 1));
        evac_field_update(&b);
        const Evac_Field& f = b.evac_fields[0];
        ASSERT_TRUE(f.built);
        EXPECT_EQ(f.gate, c.gate) << c.tip_y;
        EXPECT_FLOAT_EQ(f.length, c.length);
        if (c.gate < 0) continue;
        EXPECT_EQ(evac_dist(0, 20, 20), FIELD_BLOCKED);  // the field ends at the gate of a zone
        EXPECT_EQ(evac_dist(0, 20, 19), 0);
        EXPECT_TRUE(walk({35, 4}, 200, [&](V2 at) { return evac_field_dir(&b, 0, at); }, at_gate));
    }
}

TEST_F(SafetyFields, HoldOutsideNeverLeadsOutOfAStandingZone) {
    for (bool breached : {false, true}) {
        lay({.breach_all = breached});
        ASSERT_TRUE(evac_place_hold(&b, {41, 20}, {41, 30}, 50, 4, 1));
        evac_field_update(&b);
        ASSERT_TRUE(b.evac_fields[0].built);
        // A cell in the zone behind the gate.
        EXPECT_EQ(evac_dist(0, 20, 25) != FIELD_UNREACHED, breached);
    }
    // A hold inside the zone draws outsiders in through the gate.
    lay();
    ASSERT_TRUE(evac_place_hold(&b, {41, 70}, {41, 80}, 50, 4, 1));
    evac_field_update(&b);
    ASSERT_TRUE(b.evac_fields[0].built);
    EXPECT_TRUE(walk({10, 20}, 200, [&](V2 at) { return evac_field_dir(&b, 0, at); },
                     [](V2 at) { return at.y > 60 && std::fabs(at.x - 41) < 12; }));
}

TEST_F(SafetyFields, EvacFieldsRebuildOnlyWhatChanged) {
    lay();
    ASSERT_TRUE(evac_place_corridor(&b, {41, 2}, {41, 11}, 20, 1));
    ASSERT_TRUE(evac_place_hold(&b, {80, 10}, {80, 15}, 50, 4, 1));
    evac_field_update(&b);
    ASSERT_TRUE(b.evac_fields[0].built && b.evac_fields[1].built);
    // Marks in each field's window tell whether it was rebuilt.
    auto mark = [&]() {
        for (Evac_Field& f : b.evac_fields) f.dist[0] = 12345;
    };
    auto kept = [&](i64 z) { return b.evac_fields[(size_t)z].dist[0] == 12345; };
    mark();
    evac_field_update(&b);
    EXPECT_TRUE(kept(0) && kept(1));
    // A broken wall cell next to the hold: the hold stays, the corridor far
    // from it too.
    b.broken_cells.push_back({cell(45, 20), 1});
    evac_field_update(&b);
    EXPECT_TRUE(kept(0));
    EXPECT_TRUE(kept(1));
    // A fallen bridge cell in the hold's window rebuilds the hold only.
    b.bridge_gaps.push_back(cell(40, 5));
    evac_field_update(&b);
    EXPECT_TRUE(kept(0));
    EXPECT_FALSE(kept(1));
    mark();
    // A broken cell in the corridor's band rebuilds it.
    b.broken_cells.push_back({cell(20, 10), 2});
    evac_field_update(&b);
    EXPECT_FALSE(kept(0));
    EXPECT_TRUE(kept(1));
    mark();
    // Deleting a zone rebuilds every field.
    b.evac_zones.erase(b.evac_zones.begin());
    evac_cover_build(&b);
    evac_field_update(&b);
    ASSERT_EQ(b.evac_fields.size(), 1u);
    EXPECT_FALSE(kept(0));
    // The last zone gone: every field freed.
    b.evac_zones.clear();
    evac_cover_build(&b);
    evac_field_update(&b);
    EXPECT_TRUE(b.evac_fields.empty());
    EXPECT_EQ(b.evac_field_sig, 0u);
}

TEST_F(SafetyFields, FieldWindowsAreClippedToTheGrid) {
    lay({.zone = false});
    ASSERT_TRUE(evac_place_hold(&b, {3, 3}, {3, 13}, 50, 4, 1));
    evac_field_update(&b);
    const Evac_Field& f = b.evac_fields[0];
    ASSERT_TRUE(f.built);
    EXPECT_EQ(f.x0, 0);
    EXPECT_EQ(f.y0, 0);
    EXPECT_LE(f.x0 + f.w, b.cols);
    EXPECT_LE(f.y0 + f.h, b.rows);
}

}  // namespace
