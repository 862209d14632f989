/*
 * Keeps one plan board the same on two machines. The host holds the deciding copy: it merges the
 * guest's queued edits in host_merge and sends whole numbered boards, while the guest sends line
 * diffs and lays the boards it receives in guest_take. coop_plan_take drives both sides: it looks
 * for local changes, then takes what came in, and does neither while coop_planning_held.
 * board_last is the text local changes are measured against, so code that lays a board must store
 * the resulting blob there, or the next look takes it for a local change.
 */
#include "coop/coop_plan.h"

#include <algorithm>
#include <cmath>

#include "campaign/stage.h"
#include "core/str_cat.h"
#include "coop/coop_board.h"
#include "coop/coop_claims.h"
#include "coop/coop_hash.h"
#include "coop/coop_log.h"
#include "coop/coop_owned.h"
#include "coop/coop_session.h"
#include "coop/coop_share.h"
#include "state/coop_state.h"
#include "coop/coop_trespass.h"
#include "coop/coop_undo.h"
#include "coop/link.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "state/money_text.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "planning/loadout_levels.h"
#include "state/menu_status.h"
#include "campaign/stage_flow.h"
#include "planning/ready.h"
#include "zones/zone_prices.h"

namespace {

// A board the host keeps holds at most this many plan lines: a guest edit
// that would grow it past this is refused (no fair plan comes near it).
constexpr size_t COOP_BOARD_LINES_MAX = 100000;

void board_send(Msg_Kind kind, u32 number, u32 acked, bool flag, std::string text) {
    coop_board_msg(kind, Board_Msg{number, acked, coop_stage_key(), flag, std::move(text)});
    coop_send();
}

void guest_take() {
    Coop_State& c = coop_state;
    if (c.board_synced) {
        // Local changes go out first, since laying the host's board replaces them. While the
        // newest edit is unacknowledged the incoming board may lack it, so board_pending stays set
        // and a later call tries again; after 3 s without an answer the board is taken anyway.
        coop_plan_look(false);
        if (c.edit_acked < c.edit_number && c.edit_wait < 3.0f) return;
    }
    c.board_pending = false;
    const f32 gtook_before = c.gtook;
    if (c.board_refused || c.edit_acked < c.edit_number) c.undo_log.clear();
    const std::string in = c.board_in;
    std::string why;
    if (!coop_claims_fit(in, &why)) {
        coop_claim_refused(str_format("host board %u", (unsigned)c.board_number).c_str(), why);
        return;
    }
    if (!coop_sel_take(in, false)) return;
    std::vector<std::string> mine;
    // Lines marked "g " are the guest's; they are turned back to "p " because they are looked up
    // in this machine's own plan, which is also why coop_owned_set has to follow coop_sel_take.
    coop_lines_each(in, [&](std::string_view l) {
        if (l.size() >= 2 && l.starts_with("g ")) mine.push_back("p " + std::string(l.substr(2)));
    });
    coop_owned_set(mine);
    const bool first = !c.board_synced;
    c.board_synced = true;
    if (c.board_refused) {
        c.board_refused = false;
        coop_say_deny(lang_fill("coop.flash.plan_refused", {{"name", c.peer_name}}));
    }
    std::string blob = coop_plan_blob();
    // Tells the host this player's money, loadout, gift and gtook.
    if (first || !(c.gtook == gtook_before)) coop_plan_edit_send(blob, blob);
    c.board_last = std::move(blob);
}

void host_merge() {
    Coop_State& c = coop_state;
    c.board_pending = false;
    coop_plan_look(false);
    const std::string blob = coop_plan_blob();
    Coop_Merge m{blob, c.guest_lines, c.guest_items};
    // What a refused gift puts back: the board as it was and what the
    // guest's edits told of it.
    const f32 guest_money_before = c.guest_money;
    const bool guest_money_set_before = c.guest_money_set, restored_before = c.restored_gmoney_set;
    bool refused = false, applied = false;
    // The largest gift not yet taken among the applied edits. Gifts are running totals, so they
    // are not summed: with gtook 50, totals of 100 and then 250 make e 50 and then 200, and the
    // one call after the loop takes 200.
    f32 e = 0;
    for (const Coop_Edit& ed : c.edit_queue) {
        // Refused edits are acknowledged too, otherwise the guest would hold back incoming boards
        // until its 3 s wait ran out.
        c.edit_acked = std::max(c.edit_acked, ed.number);
        if (ed.refused) {
            refused = true;  // logged and said when it came
            continue;
        }
        const Coop_Board eb = coop_board_parse(ed.text);
        f32 v = 0;
        if (eb.gtook_set && coop_money_of(eb.gtook, &v) && (!(c.gtook_peer >= v) || std::isnan(c.gtook_peer)))
            c.gtook_peer = v;
        if (coop_plan_merge(&m, ed.text)) {
            applied = true;
            // Only an edit the board took hands over money: its money line
            // is what the gift is weighed against.
            if (eb.gift_set && coop_money_of(eb.gift, &v) && v > e + c.gtook) e = v - c.gtook;
            f32 gm = 0;
            if (eb.money_set && coop_money_of(eb.money, &gm)) {
                c.guest_money = gm;
                c.guest_money_set = true;
                c.restored_gmoney_set = false;
            }
        } else {
            coop_log("plan edit %u refused: it takes away a placement the host's board no longer has, or puts a gate "
                     "on the host's walls alone",
                     (unsigned)ed.number);
            refused = true;
        }
    }
    c.edit_queue.clear();
    const std::array<i64, LOADOUT_ITEM_COUNT> items_before = c.guest_items;
    const std::vector<std::string> owned_before = c.guest_lines;
    bool laid = false;
    if (applied) {
        c.guest_items = m.items;
        if (m.board == blob) {
            coop_owned_set(m.owned);
        } else if (coop_sel_take(m.board, true)) {
            laid = true;
            coop_owned_set(m.owned);
            c.board_number++;
            c.board_last = coop_plan_blob();
        }
    }
    // A gift is weighed against the merged board: the edit that hands it
    // over also refunds what it took off.
    if (e > 0 && !coop_take_gift(coop_money_bits(e + c.gtook), true, 0, false)) {
        // Undoes the merge: items, money and, when a board was laid, the former board under a
        // fresh number. The owned lines come last because coop_owned_set matches them against the
        // plan as it then stands.
        refused = true;
        c.guest_items = items_before;
        c.guest_money = guest_money_before;
        c.guest_money_set = guest_money_set_before;
        c.restored_gmoney_set = restored_before;
        if (laid && coop_sel_take(blob, true)) {
            c.board_number++;
            c.board_last = coop_plan_blob();
        }
        coop_owned_set(owned_before);
    }
    coop_plan_send(refused);
    coop_try_start();
}

}  // namespace

bool coop_planning_held() { return confirm_modal.open || ingame_menu_open || planning_gesture_open(); }

// Works on copies and writes *m only at the end, so a refused edit leaves the merge as it was. An
// accepted one is seen by the next edit in the queue, which may take away a line that the one
// before added.
bool coop_plan_merge(Coop_Merge* m, std::string_view edit) {
    const Coop_Board b = coop_board_parse(m->board);
    if (!b.money_set) return false;
    std::vector<std::string> owned = m->owned;
    std::array<i64, LOADOUT_ITEM_COUNT> items = m->items;
    std::vector<std::string_view> lines = b.lines;
    bool ok = true;
    coop_lines_each(edit, [&](std::string_view l) {
        if (!ok) return;
        if (l.size() >= 2 && l.starts_with("- ")) {
            // Looked up twice: the guest must own the line, and the board must still hold the
            // owned text. A line of the host's is not in owned, so naming it refuses the whole
            // edit.
            const i64 o = coop_line_find(owned, l.substr(2));
            const i64 at = o < 0 ? -1 : coop_line_find(std::span<const std::string_view>(lines), owned[(size_t)o]);
            if (at < 0) {
                ok = false;
                return;
            }
            owned.erase(owned.begin() + o);
            lines.erase(lines.begin() + at);
        } else if (l.size() >= 4 && l.starts_with("+ p ")) {
            lines.push_back(l.substr(2));
            owned.emplace_back(l.substr(2));
            if (lines.size() > COOP_BOARD_LINES_MAX) ok = false;
        } else if (l.size() >= 5 && l.starts_with("item ")) {
            i64 k = 0, n = 0;
            // A count past what the loadout allows is the peer's error: cut to it.
            if (coop_item_line(l, &k, &n)) items[(size_t)k] = std::clamp<i64>(n, 0, loadout_item_cap((u8)k));
        }
    });
    if (!ok) return false;
    if (coop_gates_trespass(edit, lines, owned, true)) return false;
    // The board's own money and item counts are carried over unchanged; the guest's counts go to
    // m->items. lines holds views, so it must not be read once m->board is replaced.
    m->board = coop_blob_compose(b.money, b.items, lines);
    m->owned = std::move(owned);
    m->items = items;
    return true;
}

void coop_plan_take(f32 dt) {
    Coop_State& c = coop_state;
    if (!coop_can_plan()) {
        // The withdrawal must go out before coop_plan_edits_clear, which resets my_ready. That
        // call also empties all that the next condition tests, so it is not repeated on later
        // calls.
        if (c.my_ready && c.link.state == Link_State::Up) {
            coop_ready_send(coop_params_hash(), 0, false);
            coop_send();
        }
        if (!c.board_last.empty() || c.board_synced || c.board_pending || c.my_ready || c.peer_ready)
            coop_plan_edits_clear();
        return;
    }
    c.edit_wait += dt;
    if (!coop_planning_held()) {
        if (c.my_ready && stage_globals.money < -0.5f) {
            coop_unready();
            if (!confirm_modal.open && game_status.app_mode == App_Mode::Play) ready_debt_confirm();
        }
        c.look_timer += dt;
        if (c.look_now || c.look_timer >= 1.0f) {
            // Only the timer sets fired, so a guest without a board asks for one about once a
            // second and not on every look_now.
            const bool fired = c.look_timer >= 1.0f;
            c.look_now = false;
            c.look_timer = 0;
            coop_plan_look(fired);
        }
        if (c.board_pending) {
            if (c.side == Side::Guest) guest_take();
            else host_merge();
        }
        if (!c.share_checked) coop_share_note(false);
    } else {
        return;
    }
    if (c.plan_wanted && c.side == Side::Host) {
        c.plan_wanted = false;
        coop_plan_send(false);
    }
}

void coop_plan_look(bool fired) {
    Coop_State& c = coop_state;
    const bool guest = c.side == Side::Guest;
    if (guest && !c.board_synced) {
        if (fired) board_send(Msg_Kind::Plan_Want, 0, 0, false, {});
        return;
    }
    const bool own = c.own_input;
    c.own_input = false;
    std::string blob = coop_plan_blob();
    if (blob == c.board_last) return;
    if (!c.board_last.empty()) {
        const i64 t = coop_plan_trespass(c.board_last, blob);
        // Only changes made by the player's input are undone or recorded for undo. An undone
        // change leaves board_last alone: once that text is laid again the plan equals it, and
        // nothing is sent.
        if (own) {
            if (t != 0) {
                coop_log("a change of mine touched %s's placement or walls: undone", c.peer_name.c_str());
                const std::string last = c.board_last;
                if (coop_sel_take(last, true)) {
                    coop_say_deny(
                        lang_fill(t == 2 ? "coop.flash.gate_theirs" : "coop.flash.not_yours", {{"name", c.peer_name}}));
                }
                return;
            }
            if (!c.undo_replaying) coop_undo_record(c.board_last, blob);
        } else if (t != 0) {
            coop_log("the board changed on its own (no input) over %s's placement: sent as it is", c.peer_name.c_str());
        }
    } else {
        coop_log("planning %s: first board, money %.0f", coop_stage_key().c_str(), (f64)stage_globals.money);
    }
    if (c.undo_drop) {
        c.undo_log.clear();
        c.undo_drop = false;
    }
    if (guest) {
        coop_plan_edit_send(c.board_last, blob);
    } else {
        // guest_lines is matched to the new board before the text is built, so a guest line that
        // is gone from the board no longer counts as owned.
        coop_owned_set_on(c.guest_lines, blob);
        c.board_number++;
        board_send(Msg_Kind::Plan, c.board_number, c.edit_acked, false, coop_board_text(blob));
    }
    c.board_last = std::move(blob);
}

// guest_lines follows the diff at once, so a new placement is the guest's own before the host's
// next board confirms it. With equal texts the message still goes out and raises edit_number,
// which is how guest_take reports its state.
void coop_plan_edit_send(std::string_view old_text, std::string_view new_text) {
    Coop_State& c = coop_state;
    std::string diff = coop_plan_diff(old_text, new_text);
    coop_lines_each(diff, [&](std::string_view l) {
        if (l.size() < 2) return;
        if (l.starts_with("- ")) {
            const i64 at = coop_line_find(c.guest_lines, l.substr(2));
            if (at >= 0) c.guest_lines.erase(c.guest_lines.begin() + at);
        } else if (l.starts_with("+ ")) {
            c.guest_lines.emplace_back(l.substr(2));
        }
    });
    coop_owned_spots();
    c.edit_number++;
    c.edit_wait = 0;
    // Both are running totals repeated in each edit while above 0, so a gift in a refused edit is
    // offered again by the next.
    if (c.gift > 0) str_appendf(&diff, "gift = %u\n", (unsigned)coop_money_bits(c.gift));
    if (c.gtook > 0) str_appendf(&diff, "gtook = %u\n", (unsigned)coop_money_bits(c.gtook));
    board_send(Msg_Kind::Plan_Edit, c.edit_number, 0, false, std::move(diff));
}

void coop_plan_send(bool refused) {
    Coop_State& c = coop_state;
    coop_plan_look(false);
    board_send(Msg_Kind::Plan, c.board_number, c.edit_acked, refused, coop_board_text(c.board_last));
}

void coop_plan_edits_clear() {
    Coop_State& c = coop_state;
    c.my_ready = c.peer_ready = c.guest_money_set = false;
    c.board_pending = c.board_refused = c.board_synced = c.plan_wanted = false;
    c.own_input = c.undo_drop = c.share_checked = false;
    c.board_last.clear();
    c.board_in.clear();
    c.edit_queue.clear();
    c.undo_log.clear();
    c.edit_number = c.edit_acked = 0;
    c.edit_wait = 0;
    c.gift = c.gtook = c.gtook_peer = 0;
    // Due at once: the first look after a clear does not wait a second.
    c.look_timer = 1.0f;
}

bool coop_take_gift(u32 gift_bits, bool gift_set, u32 gtook_bits, bool gtook_set) {
    Coop_State& c = coop_state;
    f32 v = 0;
    if (gtook_set && coop_money_of(gtook_bits, &v) && (std::isnan(c.gtook_peer) || v > c.gtook_peer)) c.gtook_peer = v;
    f32 gift = 0;
    // The gift is a running total: with gtook 300, a total of 500 hands over 200, and the same 500
    // again is not greater, so it is not paid twice. True here means that nothing was refused. The
    // negated test also turns away a NaN.
    if (!gift_set || !coop_money_of(gift_bits, &gift) || !(gift > c.gtook)) return true;
    const f32 amount = gift - c.gtook;
    c.gtook = gift;
    // A refused amount counts as taken, for nothing: the same total rides
    // every later text and must not be weighed (and refused) again.
    const f32 giver = c.side == Side::Host ? c.guest_money : c.host_money;
    std::string why;
    // Weighed against the giver's last known balance, which on the host is guest_money; host_merge
    // therefore stores an edit's money before it calls this.
    if (!coop_gift_fits(amount, giver, stage_globals.money, board_value_total(), &why)) {
        coop_claim_refused("gift", why);
        return false;
    }
    stage_globals.money += amount;
    coop_say(lang_fill("coop.flash.gift_got", {{"name", c.peer_name}, {"money", money_text(amount)}}));
    coop_log("took %.0f of %s's refund: balance %.0f", (f64)amount, c.peer_name.c_str(), (f64)stage_globals.money);
    return true;
}
