#include "coop/coop_where.h"

#include <cstring>

#include "campaign/campaign.h"
#include "campaign/unlocks.h"
#include "coop/coop_log.h"
#include "coop/coop_state.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "core/loadout.h"
#include "core/tools.h"
#include "globe/daily.h"
#include "globe/sandbox.h"
#include "mods/mods.h"
#include "planning/perks.h"

namespace {

constexpr u32 ASSIST_NONE = 0x80000000u;

void le32(std::vector<u8>* out, u32 v) {
    for (int i = 0; i < 4; i++) out->push_back((u8)(v >> (8 * i)));
}
void le64(std::vector<u8>* out, u64 v) {
    le32(out, (u32)v);
    le32(out, (u32)(v >> 32));
}

u8 where_flags(bool in_run) {
    const Coop_State& c = coop_state;
    u8 f = 0;
    auto set = [&](Where_Flag w) { f |= (u8)(1u << (u8)w); };
    if (in_run) {
        if (c.play_raw) set(Where_Flag::Raw);
        if (game_status.run_mode != Run_Mode::Normal) set(Where_Flag::Hardcore);
        if (game_status.run_mode == Run_Mode::Ultra) set(Where_Flag::Ultra);
    }
    if (sandbox_state.sandbox_on) set(Where_Flag::Sandbox);
    if (mods_modded_play(mods_state) && !daily_state.active) set(Where_Flag::Modded);
    return f;
}

}  // namespace

std::vector<u8> coop_where_record() {
    const Coop_State& c = coop_state;
    const bool in_run = campaign_run.active && !c.play_key.empty();
    std::vector<u8> r;
    // key, stage
    const std::string_view key = in_run ? std::string_view(c.play_key) : std::string_view();
    le32(&r, (u32)key.size());
    r.insert(r.end(), key.begin(), key.end());
    le32(&r, in_run ? (u32)campaign_run.stage : 0);
    r.push_back(where_flags(in_run));
    // The host's hidden assist level is the adaptive difficulty's; none is
    // kept yet, so the guest plays with its own.
    le32(&r, ASSIST_NONE);
    // The carry the guest gets for this stage: split money is not kept yet.
    le32(&r, 0);
    // unlocks (u64) and items (u16), as one 10-byte string.
    u64 unlocks = 0x3ffffffffffull;
    u16 items = 0xffff;
    if (unlock_state.active && !sandbox_state.sandbox_on) {
        unlocks = unlock_state.unlocked_tools;
        items = 0;
        for (int k = 0; k < LOADOUT_ITEM_COUNT && k < 16; k++)
            if (tool_unlocked(loadout_item_tool((Loadout_Item)k))) items |= (u16)(1u << k);
    }
    le32(&r, 10);
    le64(&r, unlocks);
    r.push_back((u8)items);
    r.push_back((u8)(items >> 8));
    // perks: three slots of (perk, filled, locked).
    le32(&r, 9);
    for (const Perk_Slot& s : perk_slots()) {
        r.push_back(s.filled ? (u8)s.perk : 0);
        r.push_back(s.filled ? 1 : 0);
        r.push_back(s.filled && s.locked ? 1 : 0);
    }
    // print and workshop: the host's map travels by key only for now.
    le64(&r, 0);
    le64(&r, 0);
    return r;
}

void coop_host_frame() {
    Coop_State& c = coop_state;
    if (c.side != Side::Host || c.phase != Coop_Phase::Connected || !c.greeted) return;
    if (c.link.state != Link_State::Up || c.battle_live) return;
    std::vector<u8> now = coop_where_record();
    if (c.where_sent_once && now == c.where_sent) return;
    c.where_sent = std::move(now);
    c.where_sent_once = true;
    c.where_version += 1;
    coop_log("host: where I am changed, sending Where v%u (campaign_active %d, play_key \"%s\", app_mode %d)",
             c.where_version, campaign_run.active ? 1 : 0, c.play_key.c_str(), (int)game_status.app_mode);
    msg_begin(Msg_Kind::Where);
    put_u32(c.where_version);
    c.send.insert(c.send.end(), c.where_sent.begin(), c.where_sent.end());
    coop_send();
}
