// The stat panel's fills for called-in vehicles (one in focus, or a group
// under the click cycle), gunship runs, C4 charge groups, the hazard rows of
// chemical and napalm charges, and bridge spans with their health.
#include <gtest/gtest.h>

#include <string>

#include "../planning/placement_fixture.h"
#include "abilities/strikes.h"
#include "core/frame_text.h"
#include "hud/statpanel.h"
#include "hud/statpanel_fills.h"
#include "hud/statpanel_rows.h"
#include "input/selection.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "state/input_state.h"
#include "sim/placed_units.h"
#include "sim/vehicles.h"
#include "support/test_paths.h"

namespace {

// Fills vehicle, strike, unit and building records by hand, builds a panel from them and compares
// its rows with language entries and config values. Two routes lead to a panel: statp_build
// chooses the subject from the selection and game status and also lays the panel out, while
// statp_fill_focus fills the rows for one given reference. Group lines are also checked on their
// own through group_line. The records, the selection and config are shared globals, so a later
// step in a test sees what an earlier one left, and several tests rely on that to change one
// condition at a time.
std::string s(std::string_view v) { return std::string(v); }

// Starts each test in battle, because a vehicle group yields no panel in planning. Rows are looked
// up by their label rather than by index, so most checks do not depend on row order.
struct Vehicle_Panels : Placement_Board {
    static void SetUpTestSuite() {
        // The folder is built from the source directory, so the texts load whatever the working
        // directory is. lang_discover must come after it, as it reads the folder just set.
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
    }
    static void TearDownTestSuite() { lang_table.folder = "lang"; }
    void SetUp() override {
        // The base set-up runs first, so the window size, battle state and emptied lists set below
        // are what the test sees. Tests then refer to records by list position, which holds only
        // because the lists start empty.
        Placement_Board::SetUp();
        app_set_headless_size(1280, 800);
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Playing;
        selection = Selection{};
        input = Input_State{};
        vehicles_clear();
        strikes = Strikes{};
        frame_text_reset();
    }
    void TearDown() override {
        selection = Selection{};
        vehicles_clear();
        strikes = Strikes{};
        Placement_Board::TearDown();
    }
    // Compares the displayed text, not the key, and returns the first match, so a repeated label
    // hides later rows. It gives -1 when there is no match; a caller that casts the result
    // straight to an index needs the row to be present.
    static i64 find(const Stat_Panel& p, std::string_view label) {
        for (i64 i = 0; i < p.row_count; i++)
            if (p.rows[(size_t)i].label == label) return i;
        return -1;
    }
    // Takes a language key and translates it before searching. A missing row gives "(none)", which
    // keeps it apart from a row whose value is empty and lets tests assert that a row is absent.
    static std::string row(const Stat_Panel& p, std::string_view key) {
        const i64 i = find(p, lang_get(key));
        return i < 0 ? "(none)" : s(p.rows[(size_t)i].value);
    }
    // Returns a reference to the run inside strikes.runs, so changing it later in a test changes
    // what the next panel reads. References to a gunship carry this serial, not the run's position
    // in the list.
    static Bomber_Run& gunship(i64 serial, u8 phase) {
        Bomber_Run& r = strikes.runs.emplace_back();
        r.variant = Bomb_Variant::AC130;
        r.serial = serial;
        r.phase = phase;
        return r;
    }
};

TEST_F(Vehicle_Panels, TwentyHelicoptersListFourteenThenMore) {
    for (i64 i = 0; i < 20; i++) {
        Vehicle& v = vehicles.list.emplace_back();
        v.alive = true;
        v.pos = {100.0f + (f32)i, 100};
        // The reference holds the helicopter's position in vehicles.list, here equal to i because
        // the fixture cleared the list.
        selection.refs.push_back({Deploy_Kind::Heli, i});
    }
    // One that went off the map to rearm is no candidate.
    vehicles.list.emplace_back().alive = true;
    // A rearm time above zero is enough to exclude it although it is alive: 21 references are
    // selected, but 20 are counted.
    vehicles.list.back().rearm_t = 5;
    selection.refs.push_back({Deploy_Kind::Heli, 20});
    ASSERT_EQ(sel_multi_count(), 20);
    Stat_Panel p;
    ASSERT_TRUE(statp_build(&p));
    EXPECT_EQ(p.title, lang_get("statpanel.title_deploy_group"));
    EXPECT_EQ(p.header_rgba[0], config.col_heli[0]);
    EXPECT_EQ(p.header_rgba[2], config.col_heli[2]);
    // Heading, 14 helicopters, "more", heading, kills.
    ASSERT_EQ(p.row_count, 18);
    EXPECT_EQ(p.row_kind[0], ROW_HEADING);
    // Row 0 is the heading, so the helicopters take rows 1 to 14. Row 15 then stands for the
    // remaining 20 - 14 = 6, row 16 is the second heading and row 17 holds the kills, which makes
    // 18.
    for (i64 i = 1; i <= 14; i++) EXPECT_EQ(p.rows[(size_t)i].label, lang_get("statpanel.title_heli"));
    EXPECT_EQ(s(p.rows[15].label), s(lang_fill("statpanel.group_more", {{"n", "6"}})));
    EXPECT_TRUE(p.rows[15].value.empty());
    EXPECT_EQ(p.row_kind[16], ROW_HEADING);
    EXPECT_EQ(row(p, "statpanel.kills"), "0");
    // In planning there is no group.
    game_status.game_state = Game_State::Planning;
    EXPECT_FALSE(statp_build(&p));
}

TEST_F(Vehicle_Panels, GunshipLinesFollowTheRunAndEndedRunsAddNothing) {
    gunship(3, 1).kills = 7;
    gunship(4, 2).kills = 5;
    struct Case {
        i64 serial;
        f32 rearm;
        const char* status;
        i64 kills;
    };
    // Phase 1 reads as circling. In phase 2 the rearm setting decides the wording: 30 seconds
    // gives the resupply text, 0 the returning text. Serial 9 matches no run, so its status is
    // empty and its kills are 0.
    const Case cases[] = {{3, 30, "statpanel.status_circling", 7},
                          {4, 30, "statpanel.status_to_resupply", 5},
                          {4, 0, "statpanel.status_returning", 5},
                          {9, 30, nullptr, 0}};
    for (const Case& c : cases) {
        config.ac130_rearm_seconds = c.rearm;
        const Group_Line g = group_line({Deploy_Kind::AC130, c.serial});
        // The label is a language key still to be translated, while the status is already
        // translated text. The label is set even for the serial without a run.
        EXPECT_EQ(g.label, "statpanel.title_ac130");
        EXPECT_EQ(s(g.status), c.status ? s(lang_get(c.status)) : "") << c.serial;
        EXPECT_EQ(g.kills, c.kills);
        EXPECT_FALSE(g.alert);
    }
}

TEST_F(Vehicle_Panels, GunshipFocusPanel) {
    Bomber_Run& r = gunship(2, 1);
    // 45 ticks appear as 1.5 seconds below, so the panel counts 30 ticks to a second.
    r.orbit_ticks = 45;
    r.salvo_left = 0;
    r.reloading = true;
    r.orbit_radius = 120;
    r.kills = 11;
    // A salvo count of 0 is shown as 1 in the barrage row.
    config.ac130_salvo_count = 0;
    Stat_Panel p;
    statp_fill_focus(&p, {Deploy_Kind::AC130, 2});
    EXPECT_EQ(p.title, lang_get("statpanel.title_ac130"));
    EXPECT_EQ(p.header_rgba[0], config.col_ac130[0]);
    EXPECT_EQ(row(p, "statpanel.status"), s(lang_get("statpanel.status_circling")));
    EXPECT_EQ(row(p, "statpanel.time_left"), s(statp_seconds(1.5f)));
    EXPECT_EQ(row(p, "statpanel.barrage"), "1");
    EXPECT_EQ(row(p, "statpanel.next_barrage"), s(lang_get("statpanel.reloading")));
    EXPECT_EQ(row(p, "statpanel.circle"), s(statp_meters(120)));
    EXPECT_EQ(row(p, "statpanel.kills"), "11");
    EXPECT_EQ(p.row_kind[(size_t)find(p, lang_get("statpanel.damage"))], ROW_BAR);
    EXPECT_EQ(p.row_kind[(size_t)find(p, lang_get("statpanel.blast"))], ROW_TEXT);
    // Shots left in the salvo: firing; inbound: no time left, ready.
    r.salvo_left = 3;
    // The reloading flag is still set here, so this also shows that shots left in the salvo take
    // precedence over it.
    Stat_Panel f;
    statp_fill_focus(&f, {Deploy_Kind::AC130, 2});
    EXPECT_EQ(row(f, "statpanel.next_barrage"), s(lang_get("statpanel.firing")));
    r.phase = 0;
    // Only the phase has changed: 45 orbit ticks, 3 shots and the reloading flag remain. Flying in
    // overrides them, which drops the time row and shows the next barrage as ready.
    Stat_Panel in;
    statp_fill_focus(&in, {Deploy_Kind::AC130, 2});
    EXPECT_EQ(row(in, "statpanel.status"), s(lang_get("statpanel.status_flying_in")));
    EXPECT_EQ(row(in, "statpanel.time_left"), "(none)");
    EXPECT_EQ(row(in, "statpanel.next_barrage"), s(lang_get("statpanel.ready")));
    // A run that has ended leaves the panel empty.
    Stat_Panel gone;
    statp_fill_focus(&gone, {Deploy_Kind::AC130, 8});
    EXPECT_EQ(gone.row_count, 0);
    EXPECT_TRUE(gone.title.empty());
    // A kind outside the four leaves it empty too.
    statp_fill_focus(&gone, {(Deploy_Kind)7, 0});
    EXPECT_EQ(gone.row_count, 0);
}

TEST_F(Vehicle_Panels, HelicopterFocusShowsItsGunFromTheSettings) {
    vehicles.list.emplace_back().alive = true;
    // Goes through the selection's focus and statp_build, unlike the gunship test, which calls the
    // fill directly.
    selection.focus = {Deploy_Kind::Heli, 0};
    config.heli_fire_rate = 4;
    config.heli_damage = 12.5f;
    Stat_Panel p;
    ASSERT_TRUE(statp_build(&p));
    EXPECT_EQ(p.title, lang_get("statpanel.title_heli"));
    EXPECT_EQ(row(p, "statpanel.fire_rate"), s(lang_fill("statpanel.per_second", {{"n", "4"}})));
    // The helicopter's fire rate gets a bar but its damage is plain text, the reverse of what one
    // might expect from the gunship, whose damage is a bar.
    EXPECT_EQ(p.row_kind[(size_t)find(p, lang_get("statpanel.fire_rate"))], ROW_BAR);
    EXPECT_EQ(row(p, "statpanel.damage"), "12.5");
    EXPECT_EQ(p.row_kind[(size_t)find(p, lang_get("statpanel.damage"))], ROW_TEXT);
    EXPECT_EQ(row(p, "statpanel.reach"), s(statp_meters(config.heli_leash_radius)));
    // A positive width shows that statp_build has also placed the panel, not just filled its rows.
    EXPECT_GT(p.x1, p.x0);
}

TEST_F(Vehicle_Panels, ChargeGroupsTellNapalmApart) {
    lay({});
    for (Charge ch : {Charge::Plain, Charge::Chemical, Charge::Napalm}) {
        append_unit({50.0f + (f32)ch * 10, 50}, Kind::C4, 1);
        // The charge is set by the unit's index, the last one appended, whereas the selection
        // stores its id. The two must not be swapped.
        set_unit_charge(units.count - 1, ch);
        selection.units.push_back(units.ids[(size_t)units.count - 1]);
    }
    Stat_Panel p;
    ASSERT_TRUE(statp_build(&p));
    EXPECT_EQ(p.charge_count, 3);
    EXPECT_EQ(p.charge_total, 1);
    EXPECT_EQ(p.title, lang_get("statpanel.title_charge_group"));
    // The chemical charge counts as a plain one here.
    EXPECT_EQ(row(p, "statpanel.title_c4_group"), "2");
    EXPECT_EQ(row(p, "statpanel.title_napalm_group"), "1");
    // A mixed group shows both sets of figures: blast for the plain and chemical charges, the fire
    // patch for the napalm one.
    EXPECT_NE(row(p, "statpanel.blast"), "(none)");
    EXPECT_EQ(row(p, "statpanel.fire_patch"), s(statp_meters(config.napalm_radius)));
    EXPECT_EQ(p.fire_tool, Tool::Detonate);
    EXPECT_EQ(p.header_rgba[0], config.col_c4[0]);
    // Every charge napalm: no blast rows, the napalm colour.
    for (i64 u = 0; u < units.count; u++) set_unit_charge(u, Charge::Napalm);
    // The selection still holds the same three ids; only their charges changed. With no other
    // charge left, the separate counts give way to a single row of 3.
    Stat_Panel n;
    ASSERT_TRUE(statp_build(&n));
    EXPECT_EQ(n.title, lang_get("statpanel.title_napalm_group"));
    EXPECT_EQ(row(n, "statpanel.charges"), "3");
    EXPECT_EQ(row(n, "statpanel.blast"), "(none)");
    EXPECT_EQ(row(n, "statpanel.damage"), "(none)");
    EXPECT_EQ(n.header_rgba[0], config.col_napalm[0]);
}

TEST_F(Vehicle_Panels, ChemicalMineShowsItsGasInsteadOfBlast) {
    lay({});
    append_unit({50, 50}, Kind::Mine, 1);
    set_unit_charge(0, Charge::Chemical);
    selection.units.push_back(units.ids[0]);
    Stat_Panel p;
    ASSERT_TRUE(statp_build(&p));
    // The gas radius and duration come from the mine's own settings. The fuse row stays, while the
    // blast and kills rows are left out.
    EXPECT_EQ(row(p, "statpanel.gas_cloud"), s(statp_meters(config.chem_mine_gas_radius)));
    EXPECT_EQ(row(p, "statpanel.lasts"), s(statp_seconds(config.chem_mine_gas_seconds)));
    EXPECT_EQ(row(p, "statpanel.fuse"), s(statp_seconds(config.mine_fuse_seconds)));
    EXPECT_EQ(row(p, "statpanel.blast"), "(none)");
    EXPECT_EQ(row(p, "statpanel.kills"), "(none)");
}

TEST_F(Vehicle_Panels, BridgeHealthFromItsEntryOrItsSize) {
    lay({});
    // Maximum health is length times its rate plus width times its rate, kept within the limits:
    // 200 * 2 + 10 * 15 = 550, which lies between 100 and 2500.
    config.bridge_hp_per_length = 2;
    config.bridge_hp_per_width = 15;
    config.bridge_hp_min = 100;
    config.bridge_hp_max = 2500;
    selection.bridge_cell = 5;
    // The health list is searched by this key, not by the cell: the entry added below carries 4
    // and is found although the cell is 5.
    selection.bridge_key = 4;
    selection.bridge_size[0] = 200;
    selection.bridge_size[1] = 10;
    // Not in the health list: full, from its size.
    EXPECT_EQ(bridge_span_max_hp(), 550);
    Stat_Panel p;
    ASSERT_TRUE(statp_build(&p));
    EXPECT_TRUE(p.is_bridge);
    EXPECT_EQ(p.title, lang_get("statpanel.bridge"));
    EXPECT_EQ(row(p, "statpanel.health"), "550/550");
    EXPECT_EQ(p.header_rgba[0], config.col_bridge[0]);
    // A damaged span reads its entry; health below 0 shows as 0.
    buildings.bridge_hp.push_back({4, 120, 600});
    Stat_Panel d;
    statp_build(&d);
    // The entry's own maximum of 600 replaces the 550 worked out from the size.
    EXPECT_EQ(row(d, "statpanel.health"), "120/600");
    buildings.bridge_hp.back().hp = -20;
    Stat_Panel z;
    statp_build(&z);
    EXPECT_EQ(row(z, "statpanel.health"), "0/600");
    // A tiny span keeps the floor; a floor below 2 counts as 1.
    buildings.bridge_hp.clear();
    selection.bridge_size[0] = selection.bridge_size[1] = 0;
    // A size of 0 by 0 works out to 0 health, so the minimum of 100 applies.
    EXPECT_EQ(bridge_span_max_hp(), 100);
    config.bridge_hp_min = -3;
    EXPECT_EQ(bridge_span_max_hp(), 1);
}

TEST_F(Vehicle_Panels, FullPanelDropsLaterRowsNeverOverwrites) {
    Stat_Panel p;
    for (i64 i = 0; i < STATP_ROWS - 1; i++) tooltip_add_line(&p, "statpanel.value", "x");
    // One slot is free, so the gas cloud row takes it and whatever follows is dropped. The count
    // stops at STATP_ROWS and row 0 keeps its label.
    statp_hazard_rows(&p, Charge::Chemical);
    EXPECT_EQ(p.row_count, STATP_ROWS);
    EXPECT_EQ(p.rows[STATP_ROWS - 1].label, lang_get("statpanel.gas_cloud"));
    EXPECT_EQ(p.rows[0].label, lang_get("statpanel.value"));
}

TEST_F(Vehicle_Panels, GroundVehiclePanelsByKind) {
    struct Case {
        Apc_Kind kind;
        const char* title;
        bool coloured;
    };
    const Case cases[] = {{Apc_Kind::APC, "statpanel.title_apc", true},
                          {Apc_Kind::Bus, "statpanel.title_bus", true},
                          {Apc_Kind::Tank, "statpanel.title_tank", false},
                          {Apc_Kind::Dozer, "statpanel.title_bulldozer", false}};
    for (const Case& c : cases) {
        // Emptying the list on each pass puts the new vehicle at position 0, where the focus
        // points.
        vehicles_clear();
        Apc& a = vehicles.apcs.emplace_back();
        a.alive = true;
        a.kind = c.kind;
        a.kills = 9;
        // The four ground vehicles share this deploy kind; the record's own kind field selects the
        // title and rows.
        selection.focus = {Deploy_Kind::Apc, 0};
        Stat_Panel p;
        ASSERT_TRUE(statp_build(&p));
        EXPECT_EQ(p.title, lang_get(c.title));
        // An alpha of 0 means the fill set no header colour, as for the tank and the bulldozer.
        EXPECT_EQ(p.header_rgba[3] > 0, c.coloured) << c.title;
    }
    // A tank's figures are text rows; an APC's damage, rate and range are bars.
    config.tank_min_range = 30;
    config.tank_range = 250;
    Stat_Panel t;
    Apc tank;
    tank.kind = Apc_Kind::Tank;
    tank.alive = true;
    vehicles.apcs = {tank};
    statp_fill_focus(&t, {Deploy_Kind::Apc, 0});
    for (const char* k : {"statpanel.damage", "statpanel.fire_rate", "statpanel.blast", "statpanel.range"})
        EXPECT_EQ(t.row_kind[(size_t)find(t, lang_get(k))], ROW_TEXT) << k;
    EXPECT_EQ(row(t, "statpanel.range"), s(statp_meters_range(30, 250)));
    Apc apc;
    apc.alive = true;
    // A magazine of -1 marks a reload in progress, so the first ammunition cell shows the
    // reloading text instead of a count.
    apc.mag = -1;
    vehicles.apcs = {apc};
    Stat_Panel a;
    statp_fill_focus(&a, {Deploy_Kind::Apc, 0});
    for (const char* k : {"statpanel.damage", "statpanel.fire_rate", "statpanel.range"})
        EXPECT_EQ(a.row_kind[(size_t)find(a, lang_get(k))], ROW_BAR) << k;
    EXPECT_EQ(row(a, "statpanel.guns"), "4");
    EXPECT_EQ(s(a.ammo_cells[0].value), s(lang_get("statpanel.reloading")));
    // A bus counts its riders against the capacity, or alone with none set.
    Apc bus;
    bus.alive = true;
    bus.kind = Apc_Kind::Bus;
    bus.carried = 12;
    bus.landed = 30;
    // The leaving flag gives the full status, not the rider count: only 12 of 40 seats are taken
    // here.
    bus.leaving = true;
    vehicles.apcs = {bus};
    config.bus_capacity = 40;
    Stat_Panel b;
    statp_fill_focus(&b, {Deploy_Kind::Apc, 0});
    EXPECT_EQ(row(b, "statpanel.civ_aboard"), "12/40");
    EXPECT_EQ(row(b, "statpanel.civ_saved"), "30");
    EXPECT_EQ(row(b, "statpanel.status"), s(lang_get("statpanel.status_full")));
    config.bus_capacity = 0;
    Stat_Panel b0;
    statp_fill_focus(&b0, {Deploy_Kind::Apc, 0});
    EXPECT_EQ(row(b0, "statpanel.civ_aboard"), "12");
    // A bulldozer pushing a building says so whatever its route.
    Apc dozer;
    dozer.alive = true;
    dozer.kind = Apc_Kind::Dozer;
    // Routing and pushing are both set, so the status shows which one takes precedence.
    dozer.routing = true;
    dozer.pushing = 4;
    dozer.levelled = 3;
    vehicles.apcs = {dozer};
    Stat_Panel d;
    statp_fill_focus(&d, {Deploy_Kind::Apc, 0});
    EXPECT_EQ(row(d, "statpanel.status"), s(lang_get("statpanel.status_pushing")));
    EXPECT_EQ(row(d, "statpanel.levelled"), "3");
}

TEST_F(Vehicle_Panels, GroupLinesOfGroundVehicles) {
    config.apc_magazine = 100;
    config.apc_max_reloads = 10;
    Apc a;
    a.alive = true;
    a.mag = 40;
    // 2 of 10 reloads is 20 %, under the 30 % at which ammunition warns; 7 used would leave
    // exactly 30 % and raise nothing.
    a.mags_used = 8;  // 2 of 10 reloads left: low
    a.kills = 5;
    Apc bus;
    bus.alive = true;
    bus.kind = Apc_Kind::Bus;
    bus.carried = 7;
    bus.kills = 3;
    // Copies the first APC, including its 5 kills and low reloads, so parking is the only
    // difference between the two lines.
    Apc parked = a;
    parked.parked = true;
    vehicles.apcs = {a, bus, parked};
    const Group_Line g = group_line({Deploy_Kind::Apc, 0});
    EXPECT_EQ(g.label, "statpanel.title_apc");
    EXPECT_TRUE(g.alert);
    EXPECT_EQ(g.kills, 5);
    std::string_view want;
    // The expected text comes from the same helper the panels use, with 40 rounds of 100 and 8 of
    // 10 reloads used.
    group_ammo_text(40, 8, 100, 10, &want);
    EXPECT_EQ(s(g.status), s(want));
    // Buses add no kills; their line is the riders.
    config.bus_capacity = 0;
    const Group_Line gb = group_line({Deploy_Kind::Apc, 1});
    EXPECT_EQ(gb.kills, 0);
    EXPECT_EQ(s(gb.status), "7");
    EXPECT_FALSE(gb.alert);
    const Group_Line gp = group_line({Deploy_Kind::Apc, 2});
    EXPECT_EQ(s(gp.status), s(lang_get("statpanel.status_rearming")));
    EXPECT_TRUE(gp.alert);
    // The group's kill total counts every valid candidate.
    selection.refs = {{Deploy_Kind::Apc, 0}, {Deploy_Kind::Apc, 1}, {Deploy_Kind::Apc, 2}};
    Stat_Panel p;
    ASSERT_TRUE(statp_build(&p));
    // 5 from the APC and 5 from the parked one; the bus has 3 of its own, but they are left out.
    EXPECT_EQ(row(p, "statpanel.kills"), "10");
    // Row 0 is the heading, so row 1 is the low APC and row 2 the bus. A line's alert becomes the
    // warning mark on its value.
    EXPECT_TRUE(p.value_warn[1]);
    EXPECT_FALSE(p.value_warn[2]);
    // Unlimited reloads never raise the alert through ammunition.
    config.apc_max_reloads = -1;
    // Still 8 magazines used, as in the first check, but with a limit of -1 there is no share left
    // to compare.
    EXPECT_FALSE(group_line({Deploy_Kind::Apc, 0}).alert);
}

}  // namespace
