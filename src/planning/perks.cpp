/*
 * Reads, repairs, edits and saves the three perk slots held in progress_current.perks. A local
 * edit takes a repaired copy from perk_slots, changes the copy, writes it back with store and then
 * calls progress_save. A co-op guest reads perk_state.host instead, which perk_host_slots_take
 * fills from received bytes. A local read also puts the home perk into the first slot, so the
 * loadout edits compare against perk_home_campaign_index before they move anything. Campaign wins
 * set unlock bits, which perk_available reads when a perk is picked.
 */
#include "planning/perks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "coop/coop_play.h"
#include "state/coop_state.h"
#include "state/admin_args.h"
#include "state/daily_state.h"
#include "state/sandbox.h"
#include "lang/lang.h"
#include "state/loadout_flash.h"
#include "planning/loadout_names.h"
#include "state/flash.h"

Perk_State perk_state;

namespace {

// Indexed by the perk's number in perk_text, so the order here must follow the Perk enum.
constexpr const char* DESC_KEYS[PERK_COUNT] = {
    "perk.desc.extra_zones", "perk.desc.flammable_gas", "perk.desc.fall_gas", "perk.desc.officer_blast",
    "perk.desc.weak_bridges", "perk.desc.blast_gas", "perk.desc.hot_fire", "perk.desc.quick_deploy",
};

// Until the greeting is done a guest still counts as a solo player and sees the stored slots.
bool coop_guest() {
    const Coop_State& c = coop_state;
    return c.side == Side::Guest && c.phase != Coop_Phase::Off && c.greeted;
}

// Has to hold before a perk indexes DESC_KEYS or config.perk_campaign, since stored slots may
// carry other numbers.
bool perk_ok(Perk p) { return (u8)p < PERK_COUNT; }

// A slot whose perk is no Perk holds nothing.
void slots_clean(Perk_Slots* s) {
    for (Perk_Slot& x : *s)
        if (!perk_ok(x.perk)) x = Perk_Slot{};
}

Perk_Slots stored() {
    Perk_Slots s;
    std::copy(std::begin(progress_current.perks), std::end(progress_current.perks), s.begin());
    slots_clean(&s);
    return s;
}

// Changes memory alone; an edit that must survive a restart also needs progress_save.
void store(const Perk_Slots& s) { std::copy(s.begin(), s.end(), std::begin(progress_current.perks)); }

void deny(std::string_view key) {
    loadout_flash_show(key);
    sfx_deny();
}

// With a home perk h: h into slot 1, its old content on to the first free slot after it.
void home_rule(Perk_Slots* s, i64 h) {
    if (h < 0) return;
    const Perk home = (Perk)h;
    Perk_Slots& x = *s;
    // Leaving early keeps the slot as it is, its locked flag included; the rewrite below would
    // make it unlocked.
    if (x[0].filled && x[0].perk == home) return;
    // Clearing a second copy first keeps the perk single and may free a place for the one pushed
    // out. With home perk 4, slots 2, 4, 6 become 4, 2, 6.
    for (size_t i = 1; i < 3; ++i)
        if (x[i].filled && x[i].perk == home) x[i] = Perk_Slot{};
    const Perk_Slot old = x[0];
    x[0] = Perk_Slot{home, true, false};
    if (!old.filled) return;
    // The pushed-out perk keeps its locked flag. With both later slots filled it is dropped: home
    // perk 4 turns 1, 2, 3 into 4, 2, 3.
    for (size_t i = 1; i < 3; ++i)
        if (!x[i].filled) {
            x[i] = old;
            return;
        }
}

}  // namespace

i64 perk_home_campaign_index() {
    if (daily_state.active || !campaign_run.active || campaign_run.stem.empty()) return -1;
    for (i64 k = 0; k < PERK_COUNT; ++k)
        if (!config.perk_campaign[k].empty() && config.perk_campaign[k] == campaign_run.stem) return k;
    return -1;
}

// Reading has a side effect for a local player: the repaired slots go back into progress_current,
// though not to disk.
Perk_Slots perk_slots() {
    if (coop_guest()) {
        // Before the host's slots arrive a guest sees three empty slots, not the ones from its own
        // progress.
        Perk_Slots s = perk_state.host_known ? perk_state.host : Perk_Slots{};
        slots_clean(&s);
        return s;
    }
    Perk_Slots s = stored();
    home_rule(&s, perk_home_campaign_index());
    store(s);
    return s;
}

bool perk_slotted(Perk p) { return perk_slot_of(p) >= 0; }

i64 perk_slot_of(Perk p) {
    const Perk_Slots s = perk_slots();
    for (i64 i = 0; i < 3; ++i)
        if (s[(size_t)i].filled && s[(size_t)i].perk == p) return i;
    return -1;
}

bool perk_available(Perk p) {
    if (!perk_ok(p)) return false;
    // In the daily challenge the roll alone decides; neither the sandbox nor the unlock bits are
    // asked.
    if (daily_state.active) return daily_perk_rolled(p);
    return sandbox_state.sandbox_on || !unlock_state.active || ((unlock_state.unlocked_perks >> (u8)p) & 1);
}

std::string perk_text(Perk p) {
    if (!perk_ok(p)) return {};
    const char* key = DESC_KEYS[(u8)p];
    if (p == Perk::Extra_Zones)
        return std::string(lang_fill(key, {{"n", std::to_string(std::max<i64>(config.perk_extra_safe_zones, 0))}}));
    if (p == Perk::Weak_Bridges) {
        // std::clamp would let a NaN through to llround, so it is replaced by 1 first. A setting
        // of 37.5 prints 38, and 250 prints 100.
        const f32 pct = std::isnan(config.perk_bridge_hp_percent) ? 1.0f : config.perk_bridge_hp_percent;
        const long long n = std::llround(std::clamp(pct, 1.0f, 100.0f));
        return std::string(lang_fill(key, {{"n", std::to_string(n)}}));
    }
    return std::string(lang_get(key));
}

std::string perk_campaign_name(Perk p) {
    // The conditional yields a temporary, and binding it to a const reference keeps it alive to
    // the end of the function.
    const std::string& key = perk_ok(p) ? config.perk_campaign[(u8)p] : std::string();
    if (key.empty()) return std::string(lang_get("loadout.locked"));
    std::string title;
    for (const Scenario_Entry& e : scenario_list) {
        std::string_view f = e.file_path;
        // The length test keeps size() - 4 from wrapping below zero. A path such as
        // maps/old_town.cmp is stripped to old_town before it is compared with the key.
        if (f.size() < 4 || f.substr(f.size() - 4) != ".cmp") continue;
        f.remove_suffix(4);
        const size_t slash = f.find_last_of("/\\");
        if (slash != std::string_view::npos) f.remove_prefix(slash + 1);
        if (f == key) {
            title = entry_display_name(e);
            break;
        }
    }
    // With no listed scenario, or one without a display name, the key itself is shown: old_town
    // reads as "old town".
    if (title.empty()) {
        title = key;
        std::replace(title.begin(), title.end(), '_', ' ');
    }
    return std::string(lang_fill("perk.locked_beat", {{"campaign", title}}));
}

void perk_lock_flash() {
    const i64 h = perk_home_campaign_index();
    if (daily_state.active) {
        deny(h >= 0 && daily_perk_rolled((Perk)h) ? "perk.flash.home" : "perk.flash.home_locked");
        return;
    }
    const bool open = !unlock_state.active || sandbox_state.sandbox_on || (h >= 0 && perk_available((Perk)h));
    deny(open ? "perk.flash.home" : "perk.flash.home_locked");
}

bool perk_slot_pick(i64 slot, Perk p) {
    if (slot < 0 || slot > 2 || !perk_ok(p)) return false;
    if (coop_guest_blocked()) return false;
    Perk_Slots s = perk_slots();
    const i64 h = perk_home_campaign_index();
    // Refuses the home perk for any slot, and any other perk for the first slot while the home
    // perk holds it.
    if (h >= 0 && ((i64)p == h || (slot == 0 && s[0].filled && (i64)s[0].perk == h))) {
        perk_lock_flash();
        return false;
    }
    if (s[(size_t)slot].locked) {
        deny("perk.flash.locked");
        return false;
    }
    if (!perk_available(p)) {
        deny("loadout.flash.locked");
        return false;
    }
    // A perk already in another slot moves instead of being doubled, unless it is locked there.
    // The changes are made on a copy, so a refusal in this loop stores nothing.
    for (size_t i = 0; i < 3; ++i) {
        if ((i64)i == slot || !s[i].filled || s[i].perk != p) continue;
        if (s[i].locked) {
            deny("perk.flash.locked");
            return false;
        }
        s[i] = Perk_Slot{};
    }
    s[(size_t)slot] = Perk_Slot{p, true, false};
    store(s);
    sfx_play(Sfx::Unit_Place);
    progress_save(&progress_current);
    return true;
}

bool perk_slot_toggle(i64 slot) {
    if (slot < 0 || slot > 2) return false;
    if (coop_guest_blocked()) return false;
    Perk_Slots s = perk_slots();
    Perk_Slot& x = s[(size_t)slot];
    if (!x.filled) return false;
    const i64 h = perk_home_campaign_index();
    // Tested before the lock so that the home perk gets its own explanation.
    if (slot == 0 && h >= 0 && (i64)x.perk == h) {
        perk_lock_flash();
        return false;
    }
    if (x.locked) {
        deny("perk.flash.locked");
        return false;
    }
    x = Perk_Slot{};
    store(s);
    sfx_play(Sfx::Unit_Refund);
    progress_save(&progress_current);
    return true;
}

void perk_slots_lock() {
    if (coop_guest()) return;
    Perk_Slots s = perk_slots();
    const i64 h = perk_home_campaign_index();
    bool changed = false;
    for (size_t i = 0; i < 3; ++i) {
        Perk_Slot& x = s[i];
        if (!x.filled || x.locked) continue;
        // The home perk needs no lock here, because home_rule puts it back on the next read.
        if (i == 0 && h >= 0 && (i64)x.perk == h) continue;
        x.locked = true;
        changed = true;
    }
    if (!changed) return;
    store(s);
    progress_save(&progress_current);
}

void perks_on_campaign_won(bool won) {
    if (!won) return;
    const bool order = unlock_state.active && !sandbox_state.sandbox_on;
    if (!order) return;
    const i64 stages = (i64)campaign_run.campaign.stages.size();
    // stage counts from 0: in a campaign of five stages the last one is 4, and 4 + 1 >= 5.
    if (campaign_run.active && campaign_run.stage + 1 >= stages) {
        // The campaign's own perk (the first naming it), once.
        for (i64 k = 0; k < PERK_COUNT; ++k) {
            if (config.perk_campaign[k].empty() || config.perk_campaign[k] != campaign_run.stem) continue;
            Unlock_Entry e;
            e.kind = (u8)Unlock_Kind::Perk;
            e.perk = (u8)k;
            // Winning the last stage again finds the perk held and raises no second notice.
            if (!unlock_held(e)) {
                unlock_bit_set(e);
                unlock_state.notices.push_back(e);
                unlocks_save();
            }
            break;
        }
    }
    // A first win of a stage earns the next unlock of the order.
    const Stage_Result& before = battle_result.previous;
    // The result from before this battle decides: a stage already won, or one with a badge, grants
    // nothing.
    if (!progress_current.key.empty() && !before.won && before.badge == 0) unlocks_grant(true);
}

Perk_Slots perk_slots_read(std::span<const u8> bytes) {
    Perk_Slots s{};
    // A slot is read only when its three bytes are all there. Seven bytes fill at most two slots,
    // and the third stays empty.
    for (size_t i = 0; i < 3 && 3 * i + 2 < bytes.size(); ++i) {
        const u8 p = bytes[3 * i], filled = bytes[3 * i + 1], locked = bytes[3 * i + 2];
        if (!filled || p >= PERK_COUNT) continue;
        bool taken = false;
        // The earlier slot wins when two entries name the same perk.
        for (size_t j = 0; j < i; ++j) taken |= s[j].filled && (u8)s[j].perk == p;
        if (taken) continue;
        s[i] = Perk_Slot{(Perk)p, true, locked != 0};
    }
    return s;
}

void perk_host_slots_take(std::span<const u8> bytes) {
    perk_state.host = perk_slots_read(bytes);
    // Even a short or empty message counts as known; the slots it lacks are simply empty.
    perk_state.host_known = true;
}

void cmd_perk(const Admin_Args& a) {
    char line[256];
    if (!a.has_number) {
        Perk_Slots s = perk_slots();
        for (Perk_Slot& x : s) x.locked = false;
        store(s);
        progress_save(&progress_current);
        std::string list;
        for (size_t i = 0; i < 3; ++i) {
            const std::string name = s[i].filled ? perk_name_key(s[i].perk) : "-";
            list += (i ? "; " : "") + std::to_string(i + 1) + ": " + name;
        }
        snprintf(line, sizeof line, "slot locks freed; %s", list.c_str());
        flash_raise(line, false);
        return;
    }
    const f64 n = a.number;
    // Written as a negated range so that NaN is refused too; the floor test refuses fractions such
    // as 2.5.
    if (!(n >= 1 && n <= PERK_COUNT) || n != std::floor(n)) {
        snprintf(line, sizeof line, "perk 1-%d", PERK_COUNT);
        flash_raise(line, false);
        return;
    }
    const Perk p = (Perk)((i64)n - 1);
    Perk_Slots s = perk_slots();
    bool on = true;
    const i64 at = perk_slot_of(p);
    if (at >= 0) {
        s[(size_t)at] = Perk_Slot{};
        on = false;
    } else {
        // Takes the first free slot; with the first two filled, the third is used and whatever it
        // holds is replaced.
        const size_t to = !s[0].filled ? 0 : !s[1].filled ? 1 : 2;
        s[to] = Perk_Slot{p, true, false};
    }
    store(s);
    progress_save(&progress_current);
    snprintf(line, sizeof line, "%s %s", PERK_NAMES[(u8)p], on ? "on" : "off");
    flash_raise(line, false);
}
