// Delete and refund: the money each kind of placement gives back, the order
// of a selection's refund, the Delete key's dialog and evacuation zones, and
// REFUND ALL (officers stay; a co-op host keeps the guest's things and the
// zones the guest's gates need).
#include <gtest/gtest.h>

#include <algorithm>

#include "menus/confirm.h"
#include "platform/app.h"
#include "../planning/placement_fixture.h"
#include "config/keybinds.h"
#include "coop/coop_owned.h"
#include "state/coop_state.h"
#include "input/refund.h"
#include "state/selection.h"
#include "lang/lang.h"
#include "planning/unit_price.h"
#include "state/input_state.h"
#include "sim/evac.h"
#include "sim/traps.h"
#include "sim/vehicles.h"
#include "world/safezone_records.h"
#include "zones/gate.h"
#include "zones/zone_prices.h"

namespace {

// Puts units, zones, gates, traps and evacuation zones on a two-building board, removes them
// through refund_selection, refund_all or delete_pressed, and compares the money in stage_globals
// with values read beforehand. Placing, refund and dialog work on the same globals, so the order
// inside a test matters: place, pay for the land, read the value, then refund. Refund_Board fixes
// the prices and the camera so that expected sums can be worked out by hand. Units are tracked by
// id, but zones and evacuation zones by index, which shifts when an earlier entry goes.
const Bldg_Spec B0 = {{140, 140}, {160, 160}};
const Bldg_Spec B1 = {{220, 220}, {240, 240}};

struct Refund_Board : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        config.barricade_cost = 0.75f;
        config.safezone_start_fee = 100;
        config.wall_start_fee = 25;
        config.safezone_land_cost = 0.5f;
        config.gate_cost = 50;
        config.gate_width = 20;
        config.cost_oil = 3;
        config.cost_spike = 2;
        game_status.app_mode = App_Mode::Play;
        camera.centre = {200, 200};
        // screen() has this camera written into its numbers: two UI units per metre around (200,
        // 200), which lies at (640, 400), the middle of the window. A change here must be made
        // there too.
        camera.zoom = camera.zoom_target = 2;
        camera_window = Camera_Window{1280, 800, 1};
        selection = Selection{};
        input = Input_State{};
        vehicles_clear();
        coop_state = Coop_State{};
        gate_plan = Gate_Plan{};
        binds_reset_defaults();
        lay({B0, B1});
    }
    void TearDown() override {
        selection = Selection{};
        coop_state = Coop_State{};
        gate_plan = Gate_Plan{};
        vehicles_clear();
        Placement_Board::TearDown();
    }
    static V2 screen(V2 w) { return {640 + 2 * (w.x - 200), 400 - 2 * (w.y - 200)}; }
    // Returns the id, read from the last live row. A unit's row can change when others are
    // removed, so tests hold on to the id.
    static i64 unit(V2 at, Kind k) {
        append_unit(at, k, 1);
        units_recount();
        return units.ids[(size_t)units.count - 1];
    }
    // Returns the index of the zone just added, good only until a zone before it is removed. Two
    // corners make a standalone wall line, which sits in the same list as the areas.
    static i64 ring(std::vector<V2> corners, std::vector<u8> levels = {}) {
        safezone_add(corners, levels, true);
        return (i64)zone_state.zones.size() - 1;
    }
    static std::vector<V2> square(f32 x0, f32 y0, f32 x1, f32 y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
    // The land the zones stand on, paid as a lasso pays it.
    static void pay_land() {
        safezone_refresh();
        zone_land_settle();
    }
    static void key_down(i32 key) {
        App_Event e{};
        e.type = App_Event_Type::Key_Down;
        e.key_code = key;
        modal_key(&e);
    }
};

TEST_F(Refund_Board, RefundAllGivesTheBoardValueBackAndKeepsOfficers) {
    ring(square(100, 100, 300, 300), {2, 1, 1, 1});
    ring({{20, 350}, {120, 350}});  // a standalone wall line
    pay_land();
    ASSERT_TRUE(gate_add({200, 100}));
    unit(centre(B0), Kind::Sniper);
    unit(centre(B1), Kind::Mortar);
    const i64 officer = unit({250, 150}, Kind::Police);
    ASSERT_TRUE(evac_place_hold(&buildings, {60, 60}, {80, 60}, 100, 1, 40));
    trap_paint_set(3, 3, Trap_Area::Spikes);
    trap_paint_set(4, 3, Trap_Area::Oil);

    const f32 value = board_value_total();
    const f32 before = stage_globals.money;
    ASSERT_GT(value, 0);
    // Zones, units, the evacuation zone and the trap cells; the gate goes
    // (refunded) with the wall it stood on.
    EXPECT_EQ(refund_all(), 2 + 2 + 1 + 2);
    // The officer stays and yet the whole value comes back, so officers add nothing to
    // board_value_total.
    EXPECT_NEAR(stage_globals.money - before, value, 0.05);
    ASSERT_EQ(units.count, 1);
    EXPECT_EQ(units.ids[0], officer);
    EXPECT_TRUE(zone_state.zones.empty());
    EXPECT_TRUE(gate_plan.gate_spots.empty());
    EXPECT_TRUE(buildings.evac_zones.empty());
    EXPECT_TRUE(units.trap_paint.empty());
    EXPECT_EQ(units.trap_paint_n[(size_t)Trap_Area::Oil], 0);
    EXPECT_TRUE(selection.units.empty() && selection.zones.empty());

    // An empty board: nothing refunded, nothing said.
    hud_flash = Hud_Flash{};
    // The officer is still standing, so a board with officers alone counts as having nothing to
    // refund.
    refund_all_answer();
    EXPECT_TRUE(flash_text().empty());
}

// Zones are removed from a list by index, so the highest must go first. Here 2 and 5 are selected
// out of 0 to 5: taking 2 first would leave five zones and turn 5 into an index past the end. The
// repeated 5 must be paid and counted once.
TEST_F(Refund_Board, SelectionRefundsEachZoneOnceHighestFirstAndRisingPrices) {
    for (int i = 0; i < 6; ++i) ring(square(10 + 60 * (f32)i, 10, 50 + 60 * (f32)i, 50));
    pay_land();
    const std::vector<V2> kept0 = zone_state.zones[0].corners, kept1 = zone_state.zones[3].corners;
    // Two mortars whose price rose with each one on the board.
    config.cost_increase[(size_t)Stock_Item::Mortar] = 40;
    const f32 first_price = stock_price(Stock_Item::Mortar);
    selection.units = {unit(centre(B0), Kind::Mortar), unit(centre(B1), Kind::Mortar)};
    stock_counts_drop();
    const f32 steps = escalate_total();
    ASSERT_GT(steps, 0);
    const f32 values = unit_value(0) + unit_value(1);
    const f32 zone_money = zone_value(2) + zone_value(5);
    selection.zones = {2, 5, 5};
    const f32 before = stage_globals.money;
    const Refund_Result r = refund_selection();
    EXPECT_EQ(r.count, 4);
    EXPECT_TRUE(r.units_removed);
    EXPECT_EQ(units.count, 0);
    // unit_value leaves out the rise in price, so the steps are added on their own; the refund
    // must pay both parts as well as the two zones.
    EXPECT_NEAR(stage_globals.money - before, values + steps + zone_money, 0.5);
    stock_counts_drop();
    EXPECT_FLOAT_EQ(stock_price(Stock_Item::Mortar), first_price);
    ASSERT_EQ(zone_state.zones.size(), 4u);
    EXPECT_EQ(zone_state.zones[0].corners, kept0);
    // Zones 0, 1, 3 and 4 remain, so the former zone 3 now sits at index 2.
    EXPECT_EQ(zone_state.zones[2].corners, kept1);
    EXPECT_TRUE(selection.zones.empty() && selection.units.empty());

    // A selected gate and a helicopter waiting on the board.
    ASSERT_TRUE(gate_add({30, 10}));
    vehicles.list.push_back(Vehicle{.pos = {5, 5}, .rearm_t = 0, .alive = true});
    // Gates are selected by a number counted from 1, so 1 is the first entry of gate_spots.
    selection.gate = 1;
    // Index 3 names no helicopter and must be passed over without being counted: the gate and
    // helicopter 0 make 2.
    selection.helis = {0, 3};
    const f32 money = stage_globals.money;
    EXPECT_EQ(refund_selection().count, 2);
    EXPECT_FALSE(vehicles.list[0].alive);
    EXPECT_TRUE(gate_plan.gate_spots.empty());
    // The whole sum is gate_cost; the helicopter brings in nothing.
    EXPECT_FLOAT_EQ(stage_globals.money - money, 50);
}

TEST_F(Refund_Board, EvacuationZonesRenumberAndGoUnderTheCursor) {
    for (f32 x : {40.0f, 120.0f, 360.0f}) ASSERT_TRUE(evac_place_hold(&buildings, {x, 40}, {x + 10, 40}, 100, 1, 30));
    selection.evacs = {0, 2};
    remove_evac_zone(1);
    // With zone 1 removed, zone 2 slides down to index 1, and the selection must follow it or it
    // would name an entry that is gone.
    EXPECT_EQ(selection.evacs, (std::vector<i64>{0, 1}));
    selection.evacs = {1, 0, 7};
    // Taken ahead of the refused refund as well, so the 60 below (two zones at 30 each) also shows
    // that the dropped list paid nothing.
    const f32 before = stage_globals.money;
    EXPECT_EQ(refund_selection().count, 0);  // the highest, 7, is no zone: the list is dropped
    EXPECT_EQ(buildings.evac_zones.size(), 2u);
    selection.evacs = {1, 0};
    EXPECT_EQ(refund_selection().count, 2);
    EXPECT_TRUE(buildings.evac_zones.empty());
    EXPECT_FLOAT_EQ(stage_globals.money - before, 60);

    // Nothing selected: the Delete key takes the evacuation zone under the cursor at once.
    ASSERT_TRUE(evac_place_hold(&buildings, {200, 200}, {210, 200}, 100, 1, 30));
    input.mouse_pos = screen({203, 200});
    delete_pressed();
    EXPECT_TRUE(buildings.evac_zones.empty());
    EXPECT_EQ(flash_text(), lang_get("hud.evac_refunded"));
    EXPECT_FALSE(confirm_modal.open);
}

TEST_F(Refund_Board, DeleteKeyAsksBeforeAZoneGoesAndAnswersYes) {
    ring(square(100, 100, 300, 300));
    pay_land();
    input.mouse_pos = screen({200, 200});
    // In battle nothing happens.
    game_status.game_state = Game_State::Playing;
    delete_pressed();
    EXPECT_FALSE(confirm_modal.open);
    game_status.game_state = Game_State::Planning;
    // Nothing under the cursor: nothing.
    input.mouse_pos = screen({20, 380});
    delete_pressed();
    EXPECT_FALSE(confirm_modal.open);

    input.mouse_pos = screen({200, 200});
    // This press only selects the zone and opens the dialog; the zone and the money stay as they
    // are until the dialog is answered.
    delete_pressed();
    ASSERT_TRUE(confirm_modal.open);
    EXPECT_EQ(confirm_modal.title, lang_get("confirm.delete_zone.title"));
    // The dialog takes the key bound to Refund as its yes, which is why a press of Delete confirms
    // it below.
    EXPECT_EQ(confirm_modal.yes_bind, Bind::Refund);
    EXPECT_EQ(selection.zones, std::vector<i64>{0});
    EXPECT_EQ(zone_state.zones.size(), 1u);
    const f32 value = zone_value(0), before = stage_globals.money;
    key_down(APP_KEY_DELETE);
    EXPECT_FALSE(confirm_modal.open);
    EXPECT_TRUE(zone_state.zones.empty());
    EXPECT_NEAR(stage_globals.money - before, value, 0.05);
    EXPECT_EQ(flash_text(), lang_get("hud.deleted_refunded"));

    // A selected unit alone goes without a question.
    selection.units = {unit(centre(B0), Kind::Sniper)};
    delete_pressed();
    EXPECT_FALSE(confirm_modal.open);
    EXPECT_EQ(units.count, 0);
}

TEST_F(Refund_Board, DialogNamesWhatIsSelected) {
    ring(square(10, 10, 50, 50));
    ring(square(60, 10, 100, 50));
    ring({{10, 300}, {100, 300}});
    ring({{10, 320}, {100, 320}});
    struct Case {
        std::vector<i64> zones;
        bool unit;
        std::string_view title_sv, body_sv;
    };
    // Zones 0 and 1 have four corners, 2 and 3 are wall lines. The title follows the mix: one,
    // several with the count filled in, or both kinds together. The body has fewer forms: one wall
    // and two walls share a text, and a mix uses the text for several zones.
    const Case cases[] = {
        {{2}, false, lang_get("confirm.delete_wall.title"), lang_get("confirm.delete_wall.body")},
        {{2, 3}, false, lang_fill("confirm.delete_walls.title", {{"n", "2"}}), lang_get("confirm.delete_wall.body")},
        {{0, 2}, false, lang_get("confirm.delete_zones_walls.title"), lang_get("confirm.delete_zones.body")},
        {{1}, false, lang_get("confirm.delete_zone.title"), lang_get("confirm.delete_zone.body")},
        {{0, 1}, false, lang_fill("confirm.delete_zones.title", {{"n", "2"}}), lang_get("confirm.delete_zones.body")},
        {{0}, true, lang_get("confirm.delete_zone.title"), lang_get("confirm.delete_zone.body_more")},
    };
    for (const Case& c : cases) {
        confirm_modal = Confirm_Modal{};
        selection = Selection{};
        selection.zones = c.zones;
        // No unit 7 is on the board; a unit list that is not empty is enough to switch to the
        // body_more text.
        if (c.unit) selection.units = {7};
        delete_confirm_open();
        ASSERT_TRUE(confirm_modal.open);
        EXPECT_EQ(confirm_modal.title, c.title_sv);
        EXPECT_EQ(confirm_modal.body, c.body_sv);
    }
    confirm_modal = Confirm_Modal{};
    selection = Selection{};
    delete_confirm_open();
    EXPECT_FALSE(confirm_modal.open);
}

TEST_F(Refund_Board, CoopHostRefundAllKeepsTheGuestsThings) {
    const i64 host_zone = ring(square(100, 100, 300, 300));
    const i64 guest_zone = ring(square(320, 320, 380, 380));
    ring(square(10, 10, 60, 60));  // the host's own, refunded
    pay_land();
    ASSERT_TRUE(gate_add({200, 100}));  // the guest's gate on the host's wall
    const i64 host_unit = unit(centre(B0), Kind::Sniper);
    const i64 guest_unit = unit(centre(B1), Kind::Sniper);
    const i64 officer = unit({250, 150}, Kind::Police);
    ASSERT_TRUE(evac_place_hold(&buildings, {350, 30}, {360, 30}, 100, 1, 30));
    trap_paint_set(3, 3, Trap_Area::Spikes);

    Coop_State& c = coop_state;
    c.phase = Coop_Phase::Connected;
    c.side = Side::Host;
    c.peer_name = "Robin";
    // A non-zero offset catches a comparison that skips the conversion: world (200, 100) has to be
    // listed as (1200, 100).
    install_world.crop_offset = {1000, 0};  // the lists are in board coordinates
    const V2 off = install_world.crop_offset;
    // The unit's entry is off by 0.3 m on both axes, about 0.42 m in all, and must still match.
    c.owned_spots = {{centre(B1) + off + V2{0.3f, 0.3f}, Coop_Spot_Kind::Unit},
                     {V2{200, 100} + off, Coop_Spot_Kind::Gate},
                     {V2{350, 30} + off, Coop_Spot_Kind::Evac}};
    // Corner counts cut the flat owned_zone_points list into zones: the single 4 claims four
    // points, the corners of the guest's square.
    c.owned_zone_counts = {4};
    for (V2 p : zone_state.zones[(size_t)guest_zone].corners) c.owned_zone_points.push_back(p + off);
    (void)host_zone;
    (void)host_unit;

    refund_all_answer();
    // Counts what the host could not get back because of the guest, here the zone under the gate.
    // The guest's own things are not in this number.
    EXPECT_EQ(refund_all_kept, 1);
    EXPECT_EQ(flash_text(), lang_fill("coop.flash.refund_kept_one", {{"name", "Robin"}}));
    // The guest's unit, zone, evacuation zone and gate stay, the officer too,
    // and the host zone the guest's gate stands on; traps have no owner and stay.
    std::vector<i64> ids(units.ids.begin(), units.ids.begin() + units.count);
    std::sort(ids.begin(), ids.end());
    std::vector<i64> want = {guest_unit, officer};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(ids, want);
    ASSERT_EQ(zone_state.zones.size(), 2u);
    EXPECT_EQ(zone_state.zones[0].corners, square(100, 100, 300, 300));
    EXPECT_EQ(zone_state.zones[1].corners, square(320, 320, 380, 380));
    EXPECT_EQ(gate_plan.gate_spots.size(), 1u);
    EXPECT_EQ(buildings.evac_zones.size(), 1u);
    EXPECT_EQ(units.trap_paint.size(), 1u);

    // The guest side: only what the lists name is its own.
    c.side = Side::Guest;
    EXPECT_TRUE(coop_spot_mine(centre(B1), Coop_Spot_Kind::Unit));
    EXPECT_FALSE(coop_spot_mine(centre(B1) + V2{0.3f, 0.81f}, Coop_Spot_Kind::Unit));  // 0.51 m from the spot
    // The kind has to match too: this spot is listed for a unit, not for a gate.
    EXPECT_FALSE(coop_spot_mine(centre(B1), Coop_Spot_Kind::Gate));
    EXPECT_TRUE(coop_zone_mine(1));
    // Carrying the guest's gate does not make this zone the guest's; ownership goes by the listed
    // corners.
    EXPECT_FALSE(coop_zone_mine(0));
}

}  // namespace
