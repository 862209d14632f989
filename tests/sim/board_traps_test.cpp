// Board state planning writes and the battle reads: painted trap cells and
// their counts, charge kinds by unit id, and the crowd thinned by a hash of
// the unit ids. Then blast kills on a hand-made scene: one blast and a batch,
// the shield, overlapping shells adding up, the kill credit and watch, the
// oil spark and the blast gas laid once per blast.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "config/config.h"
#include "sim/traps.h"
#include "sim/unit_blasts.h"
#include "sim/units.h"
#include "sim_fixture.h"

namespace {

struct BoardTest : PoolFixture {};

TEST_F(BoardTest, PaintCountsAndGeneration) {
    Units& u = units;
    u32 gen0 = u.trap_paint_gen;
    trap_paint_set(3, 4, Trap_Area::None);  // clearing an empty cell costs nothing
    EXPECT_EQ(u.trap_paint_gen, gen0);
    for (i32 k = 0; k < 10; k++) trap_paint_set(k, -2, Trap_Area::Oil);
    for (i32 k = 0; k < 4; k++) trap_paint_set(k, -2, Trap_Area::None);
    EXPECT_EQ(u.trap_paint_n[(size_t)Trap_Area::None], -6);
    EXPECT_EQ(u.trap_paint_n[(size_t)Trap_Area::Oil], 6);
    EXPECT_EQ(u.trap_paint.size(), 6u);
    u32 gen1 = u.trap_paint_gen;
    EXPECT_EQ(gen1, gen0 + 14);
    trap_paint_set(5, -2, Trap_Area::Spikes);  // spikes over oil
    EXPECT_EQ(u.trap_paint_n[(size_t)Trap_Area::Oil], 5);
    EXPECT_EQ(u.trap_paint_n[(size_t)Trap_Area::Spikes], 1);
    EXPECT_EQ(u.trap_paint_gen, gen1 + 1);
    trap_paint_set(5, -2, Trap_Area::Spikes);  // same kind: nothing
    EXPECT_EQ(u.trap_paint_gen, gen1 + 1);
    EXPECT_EQ(u.trap_paint.at(trap_paint_key(5, -2)), Trap_Area::Spikes);
}

TEST_F(BoardTest, ChargeKindsByIdAndColour) {
    config.col_chem_mine[0] = 155.0f / 255, config.col_chem_mine[1] = 232.0f / 255, config.col_chem_mine[2] = 2.0f;
    append_unit({10, 10}, Kind::Mine, 0);
    i64 id = units.ids[0];
    units.colors[0] = 7;
    set_charge(id, Tool::Mine);  // a plain mine gets no entry
    EXPECT_TRUE(units.charges.empty());
    EXPECT_EQ(units.colors[0], 7u);
    set_charge(id, Tool::ChemMine);
    EXPECT_EQ(units.charges.at(id), Charge::Chemical);
    EXPECT_EQ(units.colors[0], 155u | (232u << 8) | (255u << 16));
    set_charge(999, Tool::Napalm);  // no live unit: recorded, nothing recoloured
    EXPECT_EQ(units.charges.at(999), Charge::Napalm);
}

TEST_F(BoardTest, ThinningDropsTheSameCiviliansByIdAndKeepsEveryoneElse) {
    auto board = [] {
        units_reset();
        for (i64 k = 0; k < 400; k++) append_unit({(f32)(k % 20), (f32)(k / 20)}, Kind::Civilian, 0);
        for (Kind k : {Kind::Zombie, Kind::Police, Kind::Corpse, Kind::Mine, Kind::Sniper}) append_unit({5, 5}, k, 1);
        units.converting[3] = 1;
        units_recount();
    };
    board();
    EXPECT_EQ(thin_crowd(1000), 0);
    EXPECT_EQ(units.count, 405);
    i64 gone = thin_crowd(500);
    EXPECT_GT(gone, 150);
    EXPECT_LT(gone, 250);
    EXPECT_EQ(units.count, 405 - gone);
    EXPECT_EQ(units.removed_total, gone);
    EXPECT_EQ(units.n_civilian, 400 - gone);
    EXPECT_EQ(units.n_zombie + units.n_police + units.n_mine + units.n_sniper, 4);
    EXPECT_GE(unit_index(3), 0);  // being converted: stays
    std::vector<i64> kept;
    for (i64 i = 0; i < units.count; i++) {
        EXPECT_EQ(unit_index(units.ids[(size_t)i]), i);
        if (i > 0) {
            EXPECT_LT(units.ids[(size_t)(i - 1)], units.ids[(size_t)i]);  // order kept
        }
        kept.push_back(units.ids[(size_t)i]);
    }
    EXPECT_EQ(thin_crowd(500), 0);  // a thinned board loses nothing more
    board();
    thin_crowd(500);
    std::vector<i64> again(units.ids.begin(), units.ids.end());
    EXPECT_EQ(again, kept);
    // A keep from elsewhere is held to 10..1000: never an empty board.
    board();
    i64 at_floor = thin_crowd(-5);
    board();
    EXPECT_EQ(thin_crowd(10), at_floor);
    EXPECT_LT(at_floor, 400);
    board();
    EXPECT_EQ(thin_crowd(5000), 0);
}

struct BlastKillTest : PoolFixture {
    void SetUp() override {
        PoolFixture::SetUp();
        kind_colors[(u8)Kind::Corpse] = 0xFF222222u;
        units.zombie_shield = 20;
    }
    i64 put(V2 at, Kind k, f32 hp = 0) {
        append_unit(at, k, hp);
        units_recount();
        return units.ids.back();
    }
    Kind kind(i64 id) const { return units.kinds[(size_t)unit_index(id)]; }
    f32 hp(i64 id) const { return units.hp[(size_t)unit_index(id)]; }
};

TEST_F(BlastKillTest, OneBlastHitsByKindAndTheShield) {
    i64 z = put({10, 10}, Kind::Zombie, 50), tough = put({12, 10}, Kind::Zombie, 500);
    i64 sh = put({10, 12}, Kind::Zombie, 50), weak = put({10, 8}, Kind::Zombie, 50);
    units.ztypes[(size_t)unit_index(sh)] = units.ztypes[(size_t)unit_index(weak)] = Zombie_Type::Shielded;
    i64 civ = put({9, 10}, Kind::Civilian), sniper = put({11, 11}, Kind::Sniper), mine = put({10, 11}, Kind::Mine);
    i64 c4 = put({11, 9}, Kind::C4), out = put({20, 10}, Kind::Zombie, 1);
    Blast_Opts o;
    Blast_Out r = blast_kill({10, 10}, 5, 7, 60, o);
    EXPECT_EQ(kind(z), Kind::Corpse);
    EXPECT_EQ(hp(z), 7.0f);
    EXPECT_EQ(hp(tough), 440.0f);
    EXPECT_EQ(hp(sh), 10.0f);  // 60 less the shield 20
    EXPECT_EQ(kind(civ), Kind::Corpse);
    EXPECT_EQ(kind(sniper), Kind::Corpse);
    EXPECT_EQ(kind(mine), Kind::Mine);
    EXPECT_EQ(kind(c4), Kind::C4);
    EXPECT_EQ(kind(out), Kind::Zombie);
    EXPECT_EQ(r.zombies, 1);
    EXPECT_EQ(r.civilians, 1);
    EXPECT_EQ(r.others, 1);
    EXPECT_EQ(units.player_civ_kills, 1);
    EXPECT_EQ(units.total_zombie_deaths, 1);
    // Damage below the shield does nothing; 1e30 kills whatever the health.
    blast_kill({10, 10}, 5, 7, 15, o);
    EXPECT_EQ(hp(weak), 10.0f);
    blast_kill({10, 10}, 5, 7, 1e30f, o);
    EXPECT_EQ(kind(tough), Kind::Corpse);
    EXPECT_EQ(kind(weak), Kind::Corpse);
}

TEST_F(BlastKillTest, BatchAddsUpOverlapsAndCreditsTheKillingShell) {
    i64 z = put({50, 50}, Kind::Zombie, 50);
    i64 sniper = put({51, 50}, Kind::Sniper), officer = put({49, 50}, Kind::Police);
    i64 civ = put({50, 52}, Kind::Civilian);
    // Spread the table over several blocks, so the blocks' boxes matter.
    i64 far = -1;
    for (i64 k = 0; k < 2500; k++) {
        i64 id = put({200 + (f32)(k % 50), 200 + (f32)(k / 50)}, Kind::Zombie, 5);
        if (k == 20 * 50 + 20) far = id;  // at (220, 220)
    }
    std::vector<V2> pts = {{50, 50}, {51, 50}, {220, 220}};
    std::vector<i64> shooters = {101, 102, 103};
    std::vector<f32> dmg = {30, 30, 30};
    units.watch_on = true;
    units.watch_id = 103;
    Blast_Out r = blasts_kill(pts, 3, 4, 0, shooters, {}, dmg, true, false);
    EXPECT_EQ(kind(z), Kind::Corpse);  // 30 + 30 on health 50
    EXPECT_EQ(kind(sniper), Kind::Sniper);  // placed guns are never hit by a batch
    EXPECT_EQ(kind(officer), Kind::Police);
    EXPECT_EQ(kind(civ), Kind::Civilian);  // spared
    EXPECT_EQ(kind(far), Kind::Corpse);
    EXPECT_EQ(units.unit_kills.count(101), 0u);
    EXPECT_EQ(units.unit_kills.at(102), 1);  // the second shell killed it
    i64 watched = units.unit_kills.at(103);
    EXPECT_GT(watched, 20);
    EXPECT_EQ(r.zombies, watched + 1);
    EXPECT_EQ(units.watch_total, watched);
    EXPECT_EQ(units.watch_n, watched);
    // Watched kills are listed in table order.
    for (i64 k = 1; k < units.watch_n; k++) {
        V2 a = units.watch_kills[(size_t)(k - 1)], b = units.watch_kills[(size_t)k];
        EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x));
    }
}

TEST_F(BlastKillTest, OilSparkAndBlastGasOncePerBlast) {
    put({50, 50}, Kind::Zombie, 5);
    units.blast_gas_seconds = 6;
    units.blast_gas_world = {200, 200};
    units.hazards.spread.oil_cells = 4;
    std::vector<V2> one = {{50, 50}};
    Blast_Out r = blasts_kill(one, 20, 4, 100, std::vector<i64>{7}, {}, {}, true, false);
    EXPECT_EQ(r.zombies, 1);
    EXPECT_EQ(units.unit_kills.at(7), 1);
    ASSERT_EQ(units.hazards.spread.ignites.size(), 1u);
    EXPECT_TRUE(units.hazards.spread.ignites[0].oil_only);
    EXPECT_EQ(units.hazards.spread.ignites[0].source, Kill_Source::Oil);
    ASSERT_EQ(units.hazards.patches.size(), 1u);
    EXPECT_EQ(units.hazards.patches[0].radius, 20.0f);
    std::vector<V2> two = {{10, 10}, {90, 90}};
    blasts_kill(two, 5, 4, 100, {}, {}, {}, true, false);
    EXPECT_EQ(units.hazards.spread.ignites.size(), 3u);
    EXPECT_EQ(units.hazards.patches.size(), 3u);
    // Without oil on the map and without the perk, neither.
    units.hazards.spread.oil_cells = 0;
    units.blast_gas_seconds = 0;
    blasts_kill(one, 20, 4, 100, {}, {}, {}, true, false);
    EXPECT_EQ(units.hazards.spread.ignites.size(), 3u);
    EXPECT_EQ(units.hazards.patches.size(), 3u);
}

}  // namespace
