#include "coop/coop_handle.h"

#include <cinttypes>
#include <cmath>
#include <string>

#include "campaign/stage.h"
#include "coop/coop_claims.h"
#include "coop/coop_hash.h"
#include "coop/coop_log.h"
#include "coop/coop_mapsend.h"
#include "coop/coop_plan.h"
#include "coop/coop_where.h"
#include "coop/coop_session.h"
#include "coop/hello_folds.h"
#include "state/coop_state.h"
#include "coop/link.h"
#include "text/text_measure.h"
#include "coop/lockstep.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "core/hash.h"
#include "core/str_cat.h"
#include "lang/lang.h"
#include "planning/perks.h"
#include "platform/clock.h"

namespace {

constexpr f32 COOP_COORD_LIMIT = 10000000.0f;

// What a peer may leave queued on this machine; past it the peer is closed.
// Far above anything a fair game sends (a board edit is a few hundred bytes,
// commands run a few ticks ahead, hashes are compared as they come).
constexpr size_t COOP_EDITS_HELD_MAX = 1024;
constexpr size_t COOP_EDIT_BYTES_HELD_MAX = 4u << 20;
constexpr size_t COOP_CMDS_HELD_MAX = 4096;
constexpr size_t COOP_CMD_BYTES_HELD_MAX = 16u << 20;
constexpr size_t COOP_HASHES_HELD_MAX = 4096;

// Why a point read from a Cursor or a Mark is no place to show; null when it is one.
const char* point_bad(const Msg_Reader& r, V2 p) {
    if (!r.ok) return "cut short";
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "not a number";
    if (std::fabs(p.x) >= COOP_COORD_LIMIT || std::fabs(p.y) >= COOP_COORD_LIMIT) return "too far off";
    return nullptr;
}

// The u64 after the kind byte, with bytes the message lacks read as zero.
u64 short_u64(std::span<const u8> m) {
    u64 v = 0;
    for (size_t i = 1; i < m.size() && i <= 8; i++) v |= (u64)m[i] << (8 * (i - 1));
    return v;
}

bool speed_ok(u32 s) { return s == 1 || s == 2 || s == 4 || s == 8 || s == 16; }

// A value no game of ours sends: the peer is not playing fair, so the session
// ends through the broken-link road.
void protocol_break(const char* why) {
    coop_state.protocol_broken = true;
    coop_state.broken_why = why;
}

// A hosting game tells its player of a stranger's refused HELLO at most once
// a minute; everyone else is told each time.
void hello_refused_say(std::string_view text) {
    if (coop_host_greeting() && !hello_flash_due((f64)clock_steady_ns() / 1e9)) {
        coop_log("not told the player again within a minute: %.*s", (int)text.size(), text.data());
        return;
    }
    // What the player is told is in the log with the greeting that led to it.
    coop_log_release(true);
    coop_say_deny(text);
}

void handle_hello(std::span<const u8> m) {
    Coop_State& c = coop_state;
    if (c.greeted) {
        coop_log("a second HELLO on a greeted link is ignored");
        return;
    }
    Msg_Reader r = msg_reader(m);
    u32 protocol = get_u32(&r);
    u64 build = get_u64(&r);
    std::string_view name = get_text(&r);
    bool ok = r.ok;
    // The session code follows the name; a peer without it sends none.
    Msg_Reader rc = r;
    std::string_view code = get_text(&rc);
    if (!rc.ok) code = {};
    u64 mine = coop_build_hash();
    std::string_view version = coop_version_text();
    // The peer's name stays out of the log: only a hash of it, to match logs.
    u64 name_hash = hash_bytes(name.data(), name.size(), HASH_SEED_FILES);
    coop_log("HELLO: read ok %s, protocol %u (mine %u), build %" PRIx64 " (mine %" PRIx64
             ", commit \"%.*s\"), name #%08x",
             ok ? "true" : "false", protocol, COOP_PROTOCOL, build, mine, (int)version.size(), version.data(),
             (unsigned)(name_hash & 0xffffffffu));
    if (!(ok && protocol == COOP_PROTOCOL && build == mine)) {
        std::string_view ver = version.starts_with("git:") ? version.substr(4) : version;
        hello_refused_say(lang_fill("coop.flash.mismatch", {{"ver", ver}}));
        if (!coop_host_listen_again("its HELLO was refused")) coop_leave();
        return;
    }
    // A direct link's host takes only a guest that knows the session code.
    if (c.side == Side::Host && c.link.kind == Link_Kind::Tcp && code != c.session_code) {
        coop_log("HELLO refused: the session code does not match");
        msg_begin(Msg_Kind::Bye);
        put_u8(BYE_BAD_CODE);
        coop_send();
        link_pump();
        hello_refused_say(lang_get("coop.flash.bad_code_host"));
        if (coop_host_listen_again("wrong session code")) return;
        i64 port = c.link.listen_port;
        std::string code = c.session_code;
        coop_leave();
        // Keep hosting, with the same code, for the player who has it.
        if (port > 0) link_tcp_host_again(port, std::move(code));
        return;
    }
    // Shown on the name tag, the legend and in flashes: one line, whole characters.
    std::string kept = text_one_line(name, COOP_MAX_NAME);
    if (kept.empty()) kept = std::string(lang_get(c.side == Side::Guest ? "coop.name.host" : "coop.name.guest"));
    c.peer_name = kept;
    c.greeted = true;
    coop_host_greeted();
    c.where_sent_once = false;  // a new guest hears where the host is at once
    c.rules_sent_once = false;  // and what it plays with
    coop_plan_edits_clear();
    c.cursor_on_map = false;
    c.mark_count = 0;
    coop_say(lang_fill("coop.flash.joined", {{"name", c.peer_name}}));
}

void handle_ready(std::span<const u8> m) {
    Coop_State& c = coop_state;
    if (m.size() < 18) return;
    Msg_Reader r = msg_reader(m);
    u64 hash = get_u64(&r);
    (void)get_u64(&r);
    u8 ready = get_u8(&r);
    if (ready) {
        c.peer_ready = coop_can_plan();
        c.peer_params_hash = hash;
        if (hash != coop_params_hash()) {
            c.peer_ready = false;
            coop_say_deny(lang_get("coop.flash.settings_differ"));
            coop_unready();
            return;
        }
        if (c.peer_ready) coop_say(lang_fill("coop.flash.partner_ready", {{"name", c.peer_name}}));
    } else {
        c.peer_ready = false;
        c.peer_params_hash = hash;
    }
    coop_try_start();
}

void handle_board(Msg_Kind kind, std::span<const u8> m) {
    Coop_State& c = coop_state;
    Msg_Reader r = msg_reader(m);
    Board_Msg b;
    if (!read_board_msg(&r, &b)) return;
    if ((kind == Msg_Kind::Plan) != (c.side == Side::Guest)) return;
    if (b.stage_key != coop_stage_key()) {
        c.peer_other_stage = true;
        return;
    }
    c.peer_other_stage = false;
    if (!coop_can_plan()) return;
    if (kind == Msg_Kind::Plan_Want) {
        c.plan_wanted = true;
    } else if (kind == Msg_Kind::Plan_Edit) {
        size_t bytes = b.text.size();
        for (const Coop_Edit& e : c.edit_queue) bytes += e.text.size();
        if (c.edit_queue.size() >= COOP_EDITS_HELD_MAX || bytes > COOP_EDIT_BYTES_HELD_MAX) {
            protocol_break("more board edits than the host holds");
            return;
        }
        // Judged as it comes, so that a refusal is logged and said even while
        // the host's planning is held and the merge waits; the verdict joins
        // the others in order when the queue is merged.
        Coop_Edit e{b.number, std::move(b.text)};
        std::string why;
        if (!coop_claims_fit(e.text, &why)) {
            coop_claim_refused(str_format("plan edit %u", (unsigned)e.number).c_str(), why);
            e.refused = true;
            e.text.clear();
        }
        c.edit_queue.push_back(std::move(e));
        c.board_pending = true;
    } else {
        c.board_number = b.number;
        c.edit_acked = b.acked;
        if (b.flag) c.board_refused = true;
        c.board_in = std::move(b.text);
        c.board_pending = true;
    }
}

void handle_retry(std::span<const u8> m) {
    Coop_State& c = coop_state;
    bool cont = m.size() > 1 && m[1] == 1;
    if (game_status.game_state == Game_State::Planning) return;
    stage_retry_from_peer();
    coop_say(lang_fill(cont ? "coop.flash.partner_continue" : "coop.flash.partner_retry", {{"name", c.peer_name}}));
}

void handle_mark(V2 p) {
    Coop_State& c = coop_state;
    if (!coop_marks_allowed()) return;
    coop_mark_add(p, c.side == Side::Guest);
}

}  // namespace

void coop_handle(std::span<const u8> m) {
    Coop_State& c = coop_state;
    if (m.empty() || m[0] == 0 || m[0] > MSG_KIND_LAST) return;
    Msg_Kind kind = (Msg_Kind)m[0];
    size_t len = m.size();
    Msg_Reader r = msg_reader(m);
    bool guest = c.side == Side::Guest;
    // Until the peer has greeted, only its HELLO is read (and, on a guest, a
    // host's Bye: a host too busy to keep us says so before any HELLO):
    // anything else closes it.
    if (!c.greeted && kind != Msg_Kind::Hello && !(guest && kind == Msg_Kind::Bye)) {
        coop_log("%s before HELLO: the peer is closed", msg_kind_name(m[0]));
        if (!coop_host_listen_again("a message before HELLO")) protocol_break("a message before HELLO");
        return;
    }
    switch (kind) {
        case Msg_Kind::Hello: handle_hello(m); break;
        case Msg_Kind::Ready: handle_ready(m); break;
        case Msg_Kind::Seal: {
            if (len < 17) return;
            i64 seal = (i64)get_u64(&r);
            i64 tick = (i64)get_u64(&r);
            lockstep_seal_received(seal, tick);
            break;
        }
        case Msg_Kind::Cmd: {
            if (len < 17 || !c.battle_live) return;
            i64 tick = (i64)get_u64(&r);
            u32 seq = get_u32(&r);
            std::span<const u8> payload = get_string(&r);
            if (!r.ok) return;
            size_t held = payload.size();
            for (const Lockstep_Cmd& q : c.lock.cmds) held += q.payload.size();
            if (c.lock.cmds.size() >= COOP_CMDS_HELD_MAX || held > COOP_CMD_BYTES_HELD_MAX) {
                protocol_break("more commands ahead than a game holds");
                return;
            }
            lockstep_remote_cmd(tick, seq, payload);
            break;
        }
        case Msg_Kind::Hash: {
            if (len < 17 || !c.battle_live) return;
            i64 tick = (i64)get_u64(&r);
            u64 h = get_u64(&r);
            if (c.lock.their_hashes.size() >= COOP_HASHES_HELD_MAX) {
                protocol_break("more state hashes ahead than a game holds");
                return;
            }
            lockstep_their_hash(tick, h);
            break;
        }
        case Msg_Kind::Bye: {
            // A host that refused our session code, or had no room for us,
            // says so in the byte after the kind.
            u8 why = guest && len > 1 ? m[1] : 0;
            coop_say_deny(why == BYE_BAD_CODE    ? lang_get("coop.flash.bad_code")
                          : why == BYE_HOST_BUSY ? lang_get("coop.flash.host_busy")
                                                 : lang_fill("coop.flash.partner_left", {{"name", c.peer_name}}));
            coop_leave();
            break;
        }
        case Msg_Kind::Start: {
            if (len < 13 || !guest) return;
            u64 seed = get_u64(&r);
            std::span<const u8> block = get_string(&r);
            if (!r.ok) return;
            coop_battle_begin((u32)seed, block);
            break;
        }
        case Msg_Kind::Speed: {
            if (len < 5 || !c.battle_live) return;
            u32 s = get_u32(&r);
            if (!speed_ok(s)) {
                protocol_break("a game speed no game uses");
                return;
            }
            game_status.game_speed = (i32)s;
            c.last_speed = s;
            break;
        }
        case Msg_Kind::Resume: {
            if (len < 9 || !c.battle_live) return;
            i64 t = (i64)get_u64(&r);
            c.resumed_through = std::max(c.resumed_through, t);
            if (c.session_paused && t >= c.pause_tick) {
                c.session_paused = false;
                game_status.paused = false;
            }
            break;
        }
        case Msg_Kind::Ping: {
            // A short Ping still gets its answer: missing bytes read as zero.
            msg_u64(Msg_Kind::Pong, short_u64(m));
            coop_send();
            break;
        }
        case Msg_Kind::Pong: {
            coop_round_trip_sample((i64)short_u64(m));
            break;
        }
        case Msg_Kind::Retry: handle_retry(m); break;
        case Msg_Kind::Plan:
        case Msg_Kind::Plan_Edit:
        case Msg_Kind::Plan_Want: handle_board(kind, m); break;
        case Msg_Kind::Where: {
            if (!guest) return;
            coop_on_where(std::span<const u8>(m).subspan(1));
            break;
        }
        case Msg_Kind::Rules: {
            if (len < 5 || !guest) return;
            std::string_view text = get_text(&r);
            if (!r.ok) return;
            coop_log("guest: got the host's settings (%zu bytes)", text.size());
            coop_rules_apply(text);
            break;
        }
        case Msg_Kind::Note: {
            if (len < 9) return;
            u64 code = get_u64(&r);
            if (code >= 4) return;
            coop_on_note(code);
            break;
        }
        case Msg_Kind::Cursor: {
            bool on = get_u8(&r) != 0;
            V2 p = get_point(&r);
            if (const char* why = point_bad(r, p)) {
                coop_log("the partner's cursor is dropped: %s", why);
                return;
            }
            c.cursor_on_map = on;
            c.cursor_point = p;
            break;
        }
        case Msg_Kind::Mark: {
            V2 p = get_point(&r);
            if (const char* why = point_bad(r, p)) {
                coop_log("the partner's map mark is dropped: %s", why);
                return;
            }
            handle_mark(p);
            break;
        }
        case Msg_Kind::Menu_Off: {
            if (len < 9 || !c.battle_live) return;
            i64 t = (i64)get_u64(&r);
            size_t p = (size_t)(guest ? Side::Host : Side::Guest);
            c.hold_end[p] = std::max(c.hold_end[p], t);
            c.held[p] = false;
            break;
        }
        case Msg_Kind::Map_Want: coop_on_map_want(m); break;
        case Msg_Kind::Map_Head: coop_on_map_head(m); break;
        case Msg_Kind::Map_Part: coop_on_map_part(m); break;
        case Msg_Kind::Map_Ack: coop_on_map_ack(m); break;
        case Msg_Kind::None: break;
    }
}
