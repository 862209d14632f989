#include "coop/coop_progress.h"

#include <string_view>
#include <vector>

#include "campaign/plan.h"
#include "campaign/progress.h"
#include "campaign/save_text.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/stage_flow.h"
#include "coop/coop_board.h"
#include "coop/coop_log.h"
#include "coop/coop_owned.h"
#include "coop/coop_where.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "state/coop_state.h"
#include "state/dev_state.h"
#include "state/window_shell.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"

bool coop_host_connected() {
    return coop_state.phase == Coop_Phase::Connected && coop_state.side == Side::Host;
}

void coop_guest_snapshot_read(Plan_Snapshot* out, std::span<const std::string> lines) {
    plan_snapshot_clear(out);
    std::vector<std::string_view> fields;
    for (const std::string& line : lines) {
        if (!line.starts_with("p ")) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string_view view(line);
        const std::string_view key = save_trim(view.substr(2, eq - 2));
        if (key.empty()) continue;
        save_words(save_trim(view.substr(eq + 1)), &fields);
        plan_snapshot_read_line(out, key, fields);
    }
}

void coop_progress_note_impl(Coop_Note kind) {
    const Coop_State& c = coop_state;
    Coop_Guest_Block& g = progress_current.coop_guest;
    switch (kind) {
    case Coop_Note::Stage_Start:
        if (!stage_economy.guest_carry_set) return;
        g.carry_split = stage_economy.carried_in_coop;
        g.guest_carry = stage_economy.guest_carry;
        break;
    case Coop_Note::Stage_Won:
        if (!c.guest_start_money_set) return;
        g.carry_split = true;
        g.guest_carry = c.guest_start_money;
        break;
    case Coop_Note::Board: {
        // In planning the guest's money is what its last edit said, or, before
        // its first edit since a co-op save was picked up, the money that save
        // restored (else a checkpoint then would lose the guest's side); in a
        // battle, what both started it with.
        const bool planning = game_status.game_state == Game_State::Planning;
        const bool restored = planning && !c.guest_money_set && c.restored_gmoney_set;
        if (planning ? !c.guest_money_set && !restored : !c.guest_start_money_set) return;
        g.carry_split = stage_economy.carried_in_coop;
        g.guest_carry = coop_guest_carry();
        g.guest_money = restored ? c.restored_gmoney : planning ? c.guest_money : c.guest_start_money;
        g.host_money = planning ? stage_globals.money : stage_flow.ready_money;
        break;
    }
    default:
        return;
    }
    g.on = true;
    coop_guest_snapshot_read(&g.plan, c.guest_lines);
}

void coop_resume_land_impl() {
    Coop_State& c = coop_state;
    const Progress& p = progress_current;
    const Coop_Guest_Block& g = p.coop_guest;
    std::string text;
    plan_snapshot_write(&text, "p", g.plan);
    std::vector<std::string> lines;
    coop_lines_each(text, [&](std::string_view line) {
        if (!line.empty()) lines.emplace_back(line);
    });
    coop_owned_set(lines);
    // A board saved mid-stage holds both players' money of that moment; the
    // entry of a next stage starts from the carry alone.
    const bool board = p.resume_board;
    if (board) {
        stage_globals.money = g.host_money;
        c.restored_gmoney = g.guest_money;
        c.restored_gmoney_set = true;
    }
    coop_log("picked up a co-op save: %d of the guest's placements, guest carry %.0f, board %s",
             (int)c.guest_lines.size(), (double)g.guest_carry, board ? "true" : "false");
}

std::string coop_hud_line_text() {
    const Coop_State& c = coop_state;
    if (!c.battle_live || game_status.app_mode != App_Mode::Play) return {};
    const std::string tick = std::to_string(c.tick);
    return std::string(lang_fill("coop.hud.battle", {{"name", c.peer_name}, {"tick", tick}}));
}

void coop_hud_line() {
    const std::string text = coop_hud_line_text();
    if (text.empty()) return;
    const V2 at = coop_hud_line_at(ui_size().x, 16 * text_width(font_current_slot(), text), readout_box);
    menu_text_begin();
    debug_text_line(at.x, at.y, text, 120, 200, 255);
}

V2 coop_hud_line_at(f32 ui_w, f32 text_w, const Readout_Box& r) {
    constexpr f32 TOP = 12, ROW = 16, GAP = 16;
    f32 x = (ui_w - text_w) / 2;
    // The readout's co-op status line sits in the top-left corner on the same
    // rows in a battle: the two overlapped on a 1280-wide window.
    const bool same_rows = r.text_right > 0 && r.text_top < TOP + ROW && r.text_bottom > TOP;
    if (same_rows && x < r.text_right + GAP) x = r.text_right + GAP;
    return {x, TOP};
}
