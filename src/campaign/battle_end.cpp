/*
 * Turns a finished battle into a share, a badge and saved progress, then lets the other systems
 * react in a fixed order. The badge rules keep no state: they read the configuration, the campaign
 * stage and the starting crowd on each call, so battle_end has to grade while these still describe
 * the battle just fought. It fills the share, badge and earlier stage result in battle_result
 * before the usage, assist and leaderboard steps run. What a win or a loss brings comes last,
 * after the progress is saved.
 */
#include "campaign/battle_end.h"
#include "campaign/plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "abilities/tick_extras.h"
#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/replay.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "core/game_status.h"
#include "campaign/sesslog_records.h"
#include "state/screens_open.h"
#include "abilities/spray.h"
#include "state/selection.h"
#include "install/install.h"
#include "campaign/stage_start.h"
#include "lang/lang.h"
#include "state/player_settings.h"
#include "online/leaderboard.h"
#include "online/usage.h"
#include "online/usage_consent.h"
#include "online/achievements.h"
#include "planning/outbreak.h"
#include "planning/perks.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "state/flash.h"
#include "state/tool_state.h"
#include "steam/steam.h"
#include "campaign/assist.h"
#include "planning/tool_release.h"

Battle_Result battle_result;

// ---- badge lines ----

struct Tier_Keys {
    // Pointers into the global config, not copies: badge_line reads through them at once and keeps
    // none.
    const f32* base;
    const f32* per_stage;
    const f32* max;
};

static Tier_Keys tier_keys(i32 tier) {
    const Config& c = config;
    switch (tier) {
        case 2: return {&c.silver_percent, &c.silver_percent_per_stage, &c.silver_percent_max};
        case 3: return {&c.gold_percent, &c.gold_percent_per_stage, &c.gold_percent_max};
        case 4: return {&c.diamond_percent, &c.diamond_percent_per_stage, &c.diamond_percent_max};
        case 5: return {&c.sapphire_percent, &c.sapphire_percent_per_stage, &c.sapphire_percent_max};
        case 6: return {&c.emerald_percent, &c.emerald_percent_per_stage, &c.emerald_percent_max};
        // Ruby's values also answer for any number not listed, so bronze and out-of-range tiers
        // must be ruled out first, as badge_line does.
        default: return {&c.ruby_percent, &c.ruby_percent_per_stage, &c.ruby_percent_max};
    }
}

f32 badge_line(i32 tier) {
    if (tier < 1 || tier > 7) return 0;
    // Bronze is the win line and never rises.
    if (tier == 1) return std::clamp(config.bronze_percent, 0.0f, 100.0f);
    Tier_Keys k = tier_keys(tier);
    f32 line = *k.base;
    i64 stage = campaign_run.stage;
    // The first stage and play outside a campaign use the base as configured, without rounding.
    if (campaign_run.active && stage > 0 && *k.per_stage > 0) {
        // With base 50, 2.5 per stage and stage index 3 this is 57.5, which rounds to 58; a
        // ceiling of 55 would hold it at 55.
        f32 risen = *k.base + *k.per_stage * (f32)stage;
        // A NaN would slip through the comparisons that follow, so it counts as the ceiling.
        risen = std::isnan(risen) ? *k.max : std::min(*k.max, risen);
        // A ceiling set below the base does not pull the line down: base 60 with ceiling 55 stays
        // 60.
        line = std::round(std::max(*k.base, risen));
    }
    return std::clamp(line, 0.0f, 100.0f);
}

bool badge_secret_tiers() { return install_world.start_civilians[1] > config.secret_tier_civilians; }

Badge badge_for(f32 share) {
    for (i32 tier = 1; tier <= 4; tier++)
        if (!(share >= badge_line(tier))) return (Badge)(tier - 1);
    if (!badge_secret_tiers()) return Badge::Diamond;
    for (i32 tier = 5; tier <= 7; tier++)
        if (!(share >= badge_line(tier))) return (Badge)(tier - 1);
    return Badge::Ruby;
}

std::string_view badge_name(Badge b) {
    static constexpr const char* keys[8] = {"badge.none",    "badge.bronze",   "badge.silver",  "badge.gold",
                                            "badge.diamond", "badge.sapphire", "badge.emerald", "badge.ruby"};
    u8 i = (u8)b;
    return lang_get(keys[i < 8 ? i : 0]);
}

std::string roman_numeral(i64 n) {
    // Ordered from large to small with the subtractive pairs as entries of their own, so plain
    // repeated subtraction is enough: 1994 takes M, CM, XC, IV.
    static constexpr struct {
        i64 value;
        const char* symbol;
    } table[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                 {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    constexpr size_t MAX_CHARS = 16;
    std::string out;
    for (const auto& t : table) {
        while (n >= t.value) {
            for (const char* s = t.symbol; *s; s++) {
                // Bounds the work for a huge n as well as the length: 20000 returns after sixteen
                // M.
                if (out.size() == MAX_CHARS) return out;
                out += *s;
            }
            n -= t.value;
        }
    }
    return out;
}

std::string badge_label(Badge b, f32 share) {
    if (b != Badge::Ruby) return std::string(badge_name(b));
    f32 line = badge_line(7);
    f32 step = config.ruby_substep_percent;
    std::string ruby(lang_get("badge.ruby"));
    // Written negated so that a NaN share or step also ends in the plain name, and the division
    // below never sees a step of 0.
    if (!(share >= line) || !(step > 0)) return ruby;
    // A tiny step would give a sub-rank past any integer: the numeral is cut
    // at 16 characters anyway, so a million is plenty.
    f64 level = std::floor(((f64)share - (f64)line) / (f64)step) + 1;
    // The first sub-rank carries no numeral. With the line at 95 and a step of 1, a share of 95.5
    // gives level 1 and the plain name, while 97.2 gives floor(2.2) + 1 = 3 and so III.
    if (!(level > 1)) return ruby;
    level = std::min(level, 1e6);
    return ruby + " " + roman_numeral((i64)level);
}

// ---- console ----

static void flash_line(const char* text) { flash_raise(text, false); }

void console_badge_lines() {
    char buf[FLASH_BYTES];
    // Stage indices count from 0, the report from 1.
    i64 stage = campaign_run.active ? campaign_run.stage + 1 : 1;
    snprintf(buf, sizeof buf, "stage %lld: %.0f / %.0f / %.0f / %.0f / %.0f / %.0f / %.0f%% (bronze .. ruby)",
             (long long)stage, badge_line(1), badge_line(2), badge_line(3), badge_line(4), badge_line(5),
             badge_line(6), badge_line(7));
    flash_line(buf);
}

void console_badge_top() {
    char buf[FLASH_BYTES];
    snprintf(buf, sizeof buf, "%lld civs, secret tiers past %lld: top tier %s",
             (long long)install_world.start_civilians[1], (long long)config.secret_tier_civilians,
             badge_secret_tiers() ? "ruby" : "diamond");
    flash_line(buf);
}

// ---- battle end ----

void battle_end(bool won) {
    Game_Status& gs = game_status;
    // Lets one end through per battle: the state leaves Playing below, so a second call cannot
    // save or reward again.
    if (gs.game_state != Game_State::Playing) return;
    // 1. Every gesture ends; a gate being slid stays where it was slid to.
    gate_slide = Gate_Slide{};
    drags_cancel();
    spray_end();
    if (player_settings.cursor_hidden) {
        app_show_mouse(true);
        player_settings.cursor_hidden = false;
    }
    // 2.
    gs.game_state = won ? Game_State::Won : Game_State::Lost;
    endscreen_state = Endscreen_State{};
    // 3.
    stat_panel_close();
    progress_current.hardcore_battle = false;
    // 4, 5.
    Battle_Result& r = battle_result;
    // The same share the end check judged the battle by.
    r.share = battle_saved_percent();
    r.badge = won ? badge_for(r.share) : Badge::None;
    achievements_battle_over(won);
    // 6. The stage's result: played, best share, won, and a badge only ever raised.
    r.previous = Stage_Result{};
    if (!progress_current.key.empty()) {
        Stage_Result& s = progress_stage(&progress_current, campaign_run.active ? campaign_run.stage : 0);
        // Copied before the record changes; usage_ask_schedule below needs the result as it stood
        // before this battle.
        r.previous = s;
        s.played = true;
        // A NaN percent would lose no comparison and never be replaced, so it is tested by itself.
        if (std::isnan(s.percent) || r.share > s.percent) s.percent = r.share;
        if (won) {
            s.won = true;
            // A later silver (2) leaves an earlier gold (3) in place.
            if ((u8)r.badge > s.badge) s.badge = (u8)r.badge;
        }
        progress_save(&progress_current);
    }
    // 7, 8.
    usage_battle_end(won);
    usage_ask_schedule(won, r.previous);
    assist_after_battle(won, r.share);
    // 9. The board's marks and, for a won ranked run, the upload; without
    // Steam the rank stays at none, so the end screen never waits for an
    // answer that cannot come.
    leaderboard_lookup(won);
    // 10, 11.
    sesslog_phase(won ? "win" : "lose", game_status.game_state);
    sfx_play(won ? Sfx::Game_Victory : Sfx::Game_Loss);
    // 12, 13.
    replay_append_shifted(&replay_stage, replay_battle, install_world.crop_offset);
    persist_prep();
    if (won) {
        // 14.
        if (!progress_current.key.empty() && campaign_run.active) history_next_stage_fill();
        // From here on a won battle needs neither a campaign run nor a progress key.
        outbreak_stage_won();
        run_tallies_stage_pending();
        perks_on_campaign_won(true);
        achievements_grant();
    } else if (stage_start_state.hardcore && !progress_current.key.empty()) {
        // 15.
        hardcore_on_loss();
    }
}
