// Two games in this one process, a host and a guest, joined by the real
// direct link on 127.0.0.1 and planning one shared board: the guest's own
// placements and loadout reach the host (and its start block), the host's
// board comes back with the guest's lines marked as the guest's, a change
// that takes away the other player's things is undone where it was made,
// and an edit the host cannot take is refused and answered with its board.
// A gift REFUND ALL hands over is taken; one the rules do not give, money
// the stage never granted and counts past their caps are refused whole,
// logged and told, and the session goes on.
// Each player's undo takes back its own last change only, money included,
// and sends the result without recording it; an undo that cannot put back
// what it removed is laid back whole. A lay keeps the selection within 1 m.
// A tower the guest placed is the guest's own on both machines: its upgrades
// count in the guest's skill points, the guest alone opens its upgrades page
// and refunds it, and on the host the panels name the guest as its owner.
#include <algorithm>
#include <limits>
#include <utility>

#include "../planning/placement_fixture.h"
#include "campaign/campaign.h"
#include "campaign/undo.h"
#include "coop/coop_board.h"
#include "coop/coop_plan.h"
#include "coop/coop_share.h"
#include "coop/coop_undo.h"
#include "coop_fixture.h"
#include "hud/selpanel.h"
#include "hud/statpanel.h"
#include "hud/statpanel_actions.h"
#include "state/flash.h"
#include "state/selection.h"
#include "input/toolbar.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "menus/loadout_picks.h"
#include "planning/ready.h"
#include "planning/tower_ups.h"
#include "platform/net.h"
#include "sim/units.h"
#include "support/wait_for.h"
#include "zones/safezone.h"
#include "support/install_reset.h"

namespace {

struct Game {
    Coop_State coop;
    Units u;
    Stage_Globals stage;
    Game_Status status;
    Campaign_Run run;
    Zone_State zones;
};

void swap_game(Game* g) {
    std::swap(coop_state, g->coop);
    std::swap(units, g->u);
    std::swap(stage_globals, g->stage);
    std::swap(game_status, g->status);
    std::swap(campaign_run, g->run);
    std::swap(zone_state, g->zones);
}

i64 mines() {
    i64 n = 0;
    for (i64 i = 0; i < units.count; i++) n += units.kinds[(size_t)i] == Kind::Mine;
    return n;
}

constexpr u8 HELI = (u8)Loadout_Item::Heli;

struct Plan_Share : ::testing::Test {
    Temp_Cwd cwd;
    Game host, guest;

    void SetUp() override {
        coop_log_reset();
        config_defaults(config);
        coop_config_layers_register();
        config.coop_bind_address = "127.0.0.1";
        confirm_modal = Confirm_Modal{};  // an open dialog holds the co-op frame back
        // The host starts richer: its share notice would open the one dialog
        // both games share here and hold both back. These tests are about the board.
        config.coop_share_notice_min = 1e9f;
        for (Game* g : {&host, &guest}) {
            swap_game(g);
            coop_state = Coop_State{};
            stage_globals = Stage_Globals{};
            game_status = Game_Status{};
            game_status.app_mode = App_Mode::Play;
            game_status.game_state = Game_State::Planning;
            campaign_run = Campaign_Run{};
            zone_state = Zone_State{};
            units_reset();
            swap_game(g);
        }
        in(&host, [] {
            stage_globals.money = 1000;
            append_unit({10, 10}, Kind::Mine, 0);
        });
        in(&guest, [] { stage_globals.money = 500; });
    }
    void TearDown() override {
        for (Game* g : {&host, &guest}) {
            swap_game(g);
            link_close();
            coop_state = Coop_State{};
            units_reset();
            zone_state = Zone_State{};
            swap_game(g);
        }
        units_reset();
        coop_log_reset();
    }
    template <class F>
    void in(Game* g, F f) {
        swap_game(g);
        f();
        swap_game(g);
    }
    void frames(i64 n) {
        // Both games share one configuration in this process: the host's
        // settings text, reloaded by the guest, would reload the host's too,
        // so the host holds it back.
        for (i64 i = 0; i < n; i++)
            for (Game* g : {&host, &guest})
                in(g, [] {
                    coop_state.rules_sent_once = true;
                    coop_state.rules_timer = 0;
                    coop_frame(1.0f / 60.0f);
                });
    }
    bool until(const std::function<bool()>& ok) {
        return wait_for(
            [&] {
                frames(4);
                return ok();
            },
            20);
    }
    std::string log_text() const {
        std::string s;
        if (!coop_log_path().empty()) file_read_all(coop_log_path(), &s);
        return s;
    }
    // The guest has taken the host's last board.
    bool guest_caught_up() const {
        return guest.coop.edit_acked == host.coop.edit_acked && guest.coop.board_number == host.coop.board_number &&
               !guest.coop.board_pending && host.coop.edit_queue.empty();
    }
    // A press on one machine: its plan is looked at on the next frame.
    void pressed(Game* g) {
        g->coop.look_now = true;
        g->coop.own_input = true;
    }
    void connect() {
        int probe = net_listen("127.0.0.1", 0);
        i64 port = net_local_port(probe);
        net_close(probe);
        std::string code;
        in(&host, [&] {
            link_tcp_host(port);
            code = coop_state.session_code;
        });
        in(&guest, [&] {
            link_set_join_code(code);
            link_tcp_up("127.0.0.1:" + std::to_string(port));
        });
        ASSERT_TRUE(until([&] { return host.coop.greeted && guest.coop.greeted; }));
        // The guest asks for the board, takes it and tells the host its money and loadout.
        ASSERT_TRUE(until([&] { return guest.coop.board_synced && host.coop.guest_money_set; }));
    }
};

}  // namespace

TEST_F(Plan_Share, GuestPlacementsAndLoadoutReachTheHost) {
    ASSERT_GE(loadout_item_cap(HELI), 2);
    connect();
    EXPECT_EQ(host.coop.guest_money, 500.0f);
    in(&guest, [] { EXPECT_EQ(mines(), 1); });  // the host's board laid
    EXPECT_EQ(guest.stage.money, 500.0f);        // the guest's money stays its own

    in(&guest, [] {
        append_unit({50, 50}, Kind::Mine, 0);
        campaign_run.loadout[HELI] = 2;
    });
    pressed(&guest);
    ASSERT_TRUE(until([&] {
        return host.coop.guest_items[HELI] == 2 && host.u.count == 2 && guest.coop.edit_acked == guest.coop.edit_number &&
               !guest.coop.board_pending;
    }));
    const std::vector<std::string> owned = {"p mine = 50.000 50.000"};
    EXPECT_EQ(host.coop.guest_lines, owned);
    EXPECT_EQ(guest.coop.guest_lines, owned);
    EXPECT_EQ(host.stage.money, 1000.0f);        // the merge keeps the host's own money
    EXPECT_EQ(host.run.loadout[HELI], 0);        // and the host's own loadout
    in(&host, [] {
        EXPECT_EQ(mines(), 2);
        const std::string block = coop_start_block();
        EXPECT_NE(block.find("\ng mine = 50.000 50.000\n"), std::string::npos) << block;
        EXPECT_NE(block.find("\np mine = 10.000 10.000\n"), std::string::npos) << block;
        EXPECT_NE(block.find("\ngitem = " + std::to_string(HELI) + " 2\n"), std::string::npos) << block;
        Plan_Snapshot s;
        Coop_Plan_Values v;
        ASSERT_TRUE(coop_plan_read(block, &s, &v));
        EXPECT_EQ(s.mines.size(), 2u);
        EXPECT_EQ(v.gitems[HELI], 2);
    });

    // The guest takes away the host's mine: undone on the guest, nothing sent.
    const u32 edits = guest.coop.edit_number;
    in(&guest, [] {
        for (i64 i = 0; i < units.count; i++)
            if (units.positions[(size_t)i].x == 10.0f) unit_remove(i);
        units_recount();
    });
    pressed(&guest);
    frames(3);
    in(&guest, [] { EXPECT_EQ(mines(), 2); });
    EXPECT_EQ(guest.coop.edit_number, edits);
    EXPECT_NE(log_text().find("a change of mine touched"), std::string::npos);

    // The guest takes away its own mine: the host's board loses it too.
    in(&guest, [] {
        for (i64 i = 0; i < units.count; i++)
            if (units.positions[(size_t)i].x == 50.0f) unit_remove(i);
        units_recount();
    });
    pressed(&guest);
    ASSERT_TRUE(until([&] { return host.u.count == 1 && host.coop.guest_lines.empty(); }));
    EXPECT_TRUE(guest.coop.guest_lines.empty());

    // READY pressed right after a change: the change goes first, so the host
    // has it by the time it hears the guest is ready.
    in(&guest, [] {
        append_unit({60, 60}, Kind::Mine, 0);
        ready_start();
        EXPECT_TRUE(coop_state.my_ready);
    });
    EXPECT_EQ(guest.coop.edit_number, edits + 2);
    ASSERT_TRUE(until([&] { return host.coop.peer_ready; }));
    EXPECT_EQ(host.u.count, 2);
}

TEST_F(Plan_Share, HostRefusesAnEditItCannotTake) {
    connect();
    // Edits no fair guest sends, each handed to the host as if it had come in.
    struct Case {
        const char* name;
        std::string edit;
    };
    const std::string money = "money = " + std::to_string(coop_money_bits(500)) + "\n";
    const Case cases[] = {
        {"takes away the host's mine", money + "- p mine = 10.000 10.000\n"},
        {"takes away a mine nobody has", money + "- p mine = 77.000 77.000\n"},
    };
    u32 number = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in(&host, [&] {
            coop_board_msg(Msg_Kind::Plan_Edit, {++number, 0, coop_stage_key(), false, c.edit});
            std::vector<u8> m = coop_state.send;
            coop_state.send.clear();
            coop_handle(m);
        });
        frames(2);
        in(&host, [] { EXPECT_EQ(mines(), 1); });
        EXPECT_NE(log_text().find("refused"), std::string::npos);
        EXPECT_EQ(host.coop.edit_acked, number);
        ASSERT_TRUE(until([&] { return guest_caught_up(); }));
        in(&guest, [] { EXPECT_EQ(mines(), 1); });
    }
    // A count past the loadout's cap is refused with the rest of its edit.
    const i64 cap = loadout_item_cap(HELI);
    in(&host, [&] {
        const std::string edit = money + "item = " + std::to_string(HELI) + " " + std::to_string(cap + 1) +
                                 "\n+ p mine = 30.000 30.000\n";
        coop_board_msg(Msg_Kind::Plan_Edit, {++number, 0, coop_stage_key(), false, edit});
        std::vector<u8> m = coop_state.send;
        coop_state.send.clear();
        coop_handle(m);
    });
    frames(2);
    EXPECT_EQ(host.coop.guest_items[HELI], 0);
    in(&host, [] { EXPECT_EQ(mines(), 1); });
    EXPECT_NE(log_text().find("plan edit " + std::to_string(number) + " refused: item"), std::string::npos);
}

// While a dialog (the share notice) holds the host's planning, the guest's
// edits wait to be merged; one whose claims do not fit is refused, logged and
// told as it arrives, and its number is acknowledged, in order, with the next
// board once the dialog is closed.
TEST_F(Plan_Share, AnEditIsJudgedWhenItArrivesWhilePlanningIsHeld) {
    connect();
    const std::string money = "money = " + std::to_string(coop_money_bits(500)) + "\n";
    const std::string edit = money + "item = " + std::to_string(HELI) + " " +
                             std::to_string(loadout_item_cap(HELI) + 1) + "\n+ p mine = 30.000 30.000\n";
    const u32 acked = host.coop.edit_acked;
    confirm_modal.open = true;
    in(&host, [&] {
        coop_board_msg(Msg_Kind::Plan_Edit, {3000, 0, coop_stage_key(), false, edit});
        std::vector<u8> m = coop_state.send;
        coop_state.send.clear();
        coop_handle(m);
    });
    frames(2);
    EXPECT_NE(log_text().find("plan edit 3000 refused: item"), std::string::npos) << log_text();
    EXPECT_EQ(host.coop.edit_acked, acked);  // held: not merged yet
    EXPECT_EQ(host.coop.edit_queue.size(), 1u);
    confirm_modal.open = false;
    ASSERT_TRUE(until([&] { return host.coop.edit_acked == 3000 && host.coop.edit_queue.empty(); }));
    in(&host, [] { EXPECT_EQ(mines(), 1); });
    EXPECT_EQ(host.coop.guest_items[HELI], 0);
}

TEST_F(Plan_Share, AGiftIsTakenAsTheRulesGiveItAndNoMore) {
    config.money_base = 100000;  // the stage's money holds both players' figures below
    connect();
    // A fair hand-over: the guest's REFUND ALL evens the two up and the host takes it.
    in(&guest, [] {
        stage_globals.money = 3000;
        coop_refund_all(1, 0);
    });
    const f32 hand = guest.coop.gift;
    ASSERT_GT(hand, 0);
    ASSERT_TRUE(until([&] { return host.coop.gtook == hand && guest.coop.gtook_peer == hand; }));
    EXPECT_EQ(host.stage.money, 1000 + hand);
    EXPECT_EQ(guest.stage.money, 3000 - hand);

    // Edits a partner's own game never sends, handed to the host as if they
    // had come in: each is refused whole, logged, and the host is told.
    auto bits = [](const char* key, f32 v) { return std::string(key) + " = " + std::to_string(coop_money_bits(v)) + "\n"; };
    const f32 guest_money = guest.stage.money;
    struct Case {
        const char* name;
        std::string edit;
        const char* why;
    };
    const Case cases[] = {
        {"a gift of 9e11 beside money that is no number",
         bits("money", std::numeric_limits<f32>::quiet_NaN()) + bits("gift", 9e11f) + "+ p mine = 40.000 40.000\n",
         "refused: money is no amount"},
        {"a gift of 9e11 beside fair money", bits("money", guest_money) + bits("gift", 9e11f),
         "refused: gift 899999989760 is past the stage's"},
        {"a second gift the guest's money cannot give", bits("money", guest_money) + bits("gift", hand + 500),
         "gift refused: a gift of 500 is more than REFUND ALL hands over"},
        {"money the stage never gave", bits("money", 5e6f) + bits("gift", hand + 500), "refused: money 5000000"},
    };
    u32 number = 2000;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const i64 units_before = host.u.count;
        in(&host, [&] {
            coop_board_msg(Msg_Kind::Plan_Edit, {++number, 0, coop_stage_key(), false, k.edit});
            std::vector<u8> m = coop_state.send;
            coop_state.send.clear();
            coop_handle(m);
        });
        frames(2);
        EXPECT_EQ(host.stage.money, 1000 + hand);
        EXPECT_EQ(host.u.count, units_before);
        EXPECT_EQ(host.coop.guest_money, guest_money);
        EXPECT_EQ(host.coop.edit_acked, number);
        EXPECT_NE(log_text().find(k.why), std::string::npos) << log_text();
        EXPECT_EQ(host.status.game_state, Game_State::Planning);
    }
    // The host was told, and the session goes on: the guest's next fair change arrives.
    // The log keeps the notice as the player read it, in whatever language
    // an earlier test left loaded, with the partner's name taken out.
    std::string said(lang_fill("coop.flash.claim_refused", {{"name", "<peer>"}}));
    if (size_t at = said.find("<peer>"); at != std::string::npos) said = said.substr(at + 6);
    EXPECT_NE(log_text().find(said), std::string::npos) << log_text();
    in(&guest, [] { append_unit({70, 70}, Kind::Mine, 0); });
    pressed(&guest);
    ASSERT_TRUE(until([&] { return host.coop.guest_lines.size() == 1 && guest_caught_up(); }));
    EXPECT_EQ(host.stage.money, 1000 + hand);

    // A host board handing the guest more than the stage holds is refused
    // by the guest whole: its money stays.
    const f32 guest_now = guest.stage.money;
    host.coop.gift = 9e11f;
    in(&host, [] { append_unit({20, 20}, Kind::Mine, 0); });
    pressed(&host);
    ASSERT_TRUE(until([&] { return log_text().find("refused: gift 899999989760") != std::string::npos; }));
    EXPECT_EQ(guest.stage.money, guest_now);
    EXPECT_EQ(guest.coop.gtook, 0);
    host.coop.gift = 0;
}

namespace {
// The same two games on a board with two buildings to stand towers on.
struct Plan_Share_Towers : Plan_Share {
    void SetUp() override {
        Plan_Share::SetUp();
        install_world_reset();
        building_classes = Building_Classes{};
        garrison_state = Garrison_State{};
        roof_state = Roof_State{};
        sim_lookups_install();
        board_lay({{{0, 20}, {20, 40}}, {{40, 40}, {60, 60}}});
    }
    void TearDown() override {
        Plan_Share::TearDown();
        selection = Selection{};
        ups_page = Ups_Page{};
        buildings_free(&buildings);
        buildings = Buildings{};
        install_world_reset();
    }
};
}  // namespace

TEST_F(Plan_Share_Towers, GuestTowersAreTheGuestsOwnOnBothSides) {
    const std::array<u8, 4> host_ups = {1, 0, 0, 0}, guest_ups = {2, 1, 0, 0};
    ASSERT_NE(tower_ups_sp(Kind::Sniper, host_ups), tower_ups_sp(Kind::Sniper, guest_ups));
    in(&host, [&] {
        append_unit({10, 30}, Kind::Sniper, 0);
        units.tower_ups[units.ids[(size_t)units.count - 1]] = host_ups;
    });
    connect();
    in(&guest, [&] {
        append_unit({50, 50}, Kind::Sniper, 0);
        units.tower_ups[units.ids[(size_t)units.count - 1]] = guest_ups;
        append_unit({60, 60}, Kind::Mine, 0);
    });
    pressed(&guest);
    ASSERT_TRUE(until([&] { return host.u.count == 4 && guest.coop.guest_lines.size() == 2 && !guest.coop.board_pending; }))
        << log_text();
    EXPECT_EQ(host.coop.guest_lines.size(), 2u);

    struct Side_Case {
        const char* name;
        Game* game;
        bool guest_side;
    };
    for (const Side_Case& c : {Side_Case{"host", &host, false}, Side_Case{"guest", &guest, true}}) {
        SCOPED_TRACE(c.name);
        in(c.game, [&] {
            auto id_at = [](V2 at) {
                for (i64 i = 0; i < units.count; i++)
                    if (units.positions[(size_t)i] == at) return units.ids[(size_t)i];
                return (i64)-1;
            };
            const i64 host_tower = id_at({10, 30}), guest_tower = id_at({50, 50}), guest_mine = id_at({60, 60});
            ASSERT_GE(host_tower, 0);
            ASSERT_GE(guest_tower, 0);
            ASSERT_GE(guest_mine, 0);
            EXPECT_EQ(units.tower_ups[guest_tower], guest_ups);
            EXPECT_EQ(statp_unit_mine(unit_index(guest_tower)), c.guest_side);
            EXPECT_EQ(statp_unit_mine(unit_index(host_tower)), !c.guest_side);
            // Each player pays for the upgrades of its own towers only.
            EXPECT_EQ(loadout_sp_spent(), tower_ups_sp(Kind::Sniper, c.guest_side ? guest_ups : host_ups));

            // The upgrades page opens for one's own tower; the partner's shows its owner.
            for (const i64 tower : {host_tower, guest_tower}) {
                const bool mine = (tower == guest_tower) == c.guest_side;
                selection = Selection{};
                selection.units = {tower};
                ups_page = Ups_Page{true, tower};
                Stat_Panel p;
                ASSERT_TRUE(statp_build(&p));
                EXPECT_EQ(p.upgrades_page, mine);
                EXPECT_EQ(p.owner_text.empty(), mine);
                // The planning bar offers a refund of one's own pieces only.
                layout_toolbar();
                const bool refund = std::any_of(bar_buttons.begin(), bar_buttons.end(), [](const Bar_Button& b) {
                    return !b.header && b.action == Bar_Action::Refund;
                });
                EXPECT_EQ(refund, mine);
            }
            // The guest's two units together: on the host they are the partner's.
            selection.units = {guest_tower, guest_mine};
            Sel_Panel sp;
            ASSERT_TRUE(selp_build(&sp));
            EXPECT_EQ(sp.owner_text.empty(), c.guest_side);
            // One unit of the host's among them gives the buttons back on the host.
            selection.units = {guest_tower, guest_mine, host_tower};
            ASSERT_TRUE(selp_build(&sp));
            EXPECT_TRUE(sp.owner_text.empty());
        });
    }
}

namespace {
i64 mine_at(V2 at) {
    for (i64 i = 0; i < units.count; i++)
        if (units.kinds[(size_t)i] == Kind::Mine && units.positions[(size_t)i] == at) return i;
    return -1;
}
}  // namespace

TEST_F(Plan_Share, EachPlayersUndoTakesBackItsOwnChangeOnly) {
    connect();
    in(&host, [] {
        append_unit({20, 20}, Kind::Mine, 0);
        stage_globals.money -= 30;
    });
    pressed(&host);
    frames(2);
    in(&guest, [] {
        append_unit({50, 50}, Kind::Mine, 0);
        stage_globals.money -= 50;
    });
    pressed(&guest);
    ASSERT_TRUE(until([&] { return host.u.count == 3 && guest.u.count == 3 && guest_caught_up(); })) << log_text();
    EXPECT_EQ(host.coop.undo_log.size(), 1u);
    EXPECT_EQ(guest.coop.undo_log.size(), 1u);  // taking the host's boards kept it

    // The guest's undo: its mine goes and its money comes back; the host's stays.
    in(&guest, [] {
        undo_action();
        EXPECT_EQ(flash_text(), lang_get("hud.undo.done"));
        EXPECT_EQ(mine_at({50, 50}), -1);
        EXPECT_GE(mine_at({20, 20}), 0);
        EXPECT_EQ(stage_globals.money, 500.0f);
        EXPECT_TRUE(coop_state.undo_log.empty());  // the undo itself is not recorded
    });
    ASSERT_TRUE(until([&] { return host.u.count == 2 && host.coop.guest_money == 500.0f && guest_caught_up(); }))
        << log_text();
    EXPECT_TRUE(host.coop.guest_lines.empty());
    EXPECT_EQ(host.stage.money, 970.0f);
    in(&guest, [] {
        undo_action();
        EXPECT_EQ(flash_text(), lang_get("hud.undo.nothing"));
        EXPECT_EQ(units.count, 2);
    });

    // The host's undo takes back its own mine, not the guest's new one.
    in(&guest, [] { append_unit({60, 60}, Kind::Mine, 0); });
    pressed(&guest);
    ASSERT_TRUE(until([&] { return host.u.count == 3 && guest_caught_up(); })) << log_text();
    in(&host, [] {
        undo_action();
        EXPECT_EQ(mine_at({20, 20}), -1);
        EXPECT_GE(mine_at({60, 60}), 0);
        EXPECT_EQ(stage_globals.money, 1000.0f);
    });
    ASSERT_TRUE(until([&] { return guest.u.count == 2 && guest_caught_up(); })) << log_text();
    EXPECT_EQ(guest.coop.guest_lines, (std::vector<std::string>{"p mine = 60.000 60.000"}));
}

TEST_F(Plan_Share, AnUndoThatCannotPutBackWhatItRemovedIsLaidBackWhole) {
    connect();
    // A change that took a mine away and put a gate where no wall stands now:
    // the mine would go, but the gate cannot come back.
    in(&host, [] {
        coop_state.undo_log.push_back({"+ p mine = 10.000 10.000\n- p gate = 80.000 80.000\n", -5, 0});
        undo_action();
        EXPECT_GE(mine_at({10, 10}), 0);
        EXPECT_EQ(stage_globals.money, 1000.0f);
        EXPECT_EQ(coop_state.undo_log.size(), 1u);  // kept
        EXPECT_EQ(flash_text(), "coop.flash.undo_blocked");
    });
    frames(4);
    EXPECT_EQ(guest.u.count, 1);
    EXPECT_EQ(host.u.count, 1);
}

TEST_F(Plan_Share, ALaidBoardKeepsTheSelectionWithinOneMetre) {
    struct Case {
        const char* name;
        std::string line;  // where the selected mine at (10, 10) is on the new board
        bool kept;
    };
    const Case cases[] = {
        {"moved 0.9 m", "p mine = 10.900 10.000", true},
        {"moved 1.1 m", "p mine = 11.100 10.000", false},
        {"another kind on the spot", "p c4 = 10.000 10.000", false},
    };
    const std::string zone = "p zone = 4 30.000 30.000 40.000 30.000 40.000 40.000 30.000 40.000 1 1 1 1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in(&host, [&] {
            ASSERT_TRUE(coop_sel_take("money = 0\n" + zone + "\np mine = 10.000 10.000\n", true));
            ASSERT_EQ(units.count, 1);
            ASSERT_EQ(zone_state.zones.size(), 1u);
            selection.units = {units.ids[0]};
            selection.zones = {0};
            ASSERT_TRUE(coop_sel_take("money = 0\np zone = 4 30.500 30.000 40.000 30.000 40.000 40.000 30.000 40.000 "
                                      "1 1 1 1\n" + c.line + "\n",
                                      true));
            ASSERT_EQ(units.count, 1);
            EXPECT_EQ(selection.units.size(), c.kept ? 1u : 0u);
            EXPECT_EQ(selection.zones, (std::vector<i64>{0}));
        });
    }
    selection = Selection{};
}
