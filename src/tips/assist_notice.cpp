/*
 * Turns the state of the adaptive assist into developer texts. A pending change becomes a titled
 * pop-up, while the console commands change or print the player settings and answer with a flash
 * line. Both difficulty commands write the settings to disk after changing them.
 */
#include "tips/assist_notice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/config.h"
#include "menus/settings.h"
#include "online/usage.h"
#include "state/admin_args.h"
#include "state/confirm_modal.h"
#include "state/flash.h"
#include "state/player_settings.h"
#include "text/text_measure.h"
#include "tips/difficulty_picker.h"
#include "tips/map_welcome.h"

namespace {

// A level as the notice writes it: "+2", "-1" or "0".
std::string signed_level(i64 l) {
    char b[24];
    // Zero returns early because %+lld would print it as "+0".
    if (l == 0) return "0";
    std::snprintf(b, sizeof b, "%+lld", (long long)l);
    return b;
}

// Console replies are formatted into 96 bytes, cut on a whole character.
void reply(const char (&buf)[96]) { flash_raise(text_cut_bytes(buf, sizeof buf - 1), false); }

}  // namespace

std::string assist_notice_title(const Assist_Notice& n) {
    // A lower level means less help, so a step from 2 to 1 reads as an increase in difficulty.
    return n.after < n.before ? "DEV: DIFFICULTY INCREASED" : "DEV: DIFFICULTY DECREASED";
}

std::string assist_notice_body(const Assist_Notice& n) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "Adaptive assist level %s -> %s (range %d to %+d)\nAfter a %s with %.1f%% of civilians alive\n"
                  "This board: %.1f%% of the crowd, outbreak %.0f%%",
                  signed_level(n.before).c_str(), signed_level(n.after).c_str(), -3, (int)assist_top_level(),
                  n.won ? "win" : "loss", (f64)n.share, (f64)assist_crowd_keep_permille() / 10.0,
                  (f64)assist_outbreak_percent());
    // snprintf may stop inside a character of a translated word.
    return std::string(text_cut_bytes(buf, sizeof buf - 1));
}

void assist_change_notice() {
    Assist_Notice& n = assist_notice;
    // A notice that cannot show yet stays pending, so a later frame still raises it once planning
    // is idle.
    if (!n.pending || !config.dev || !planning_idle()) return;
    n.pending = false;
    confirm_open(assist_notice_title(n), assist_notice_body(n), nullptr, Bind::None);
    confirm_modal.ok_only = true;
}

void cmd_assist_level(const Admin_Args& a) {
    // Without a finite number the command only reports. The clamp comes before the cast because
    // converting a double outside the i64 range is undefined behaviour.
    if (a.has_number && std::isfinite(a.number))
        assist_set_level((i64)std::clamp(a.number, -1e9, 1e9));
    // Read after the set, through a reference, so the reply shows the level actually stored rather
    // than the one typed.
    const Player_Settings& p = player_settings;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s: assist %d (%d..%d), L%d W%d, crowd %.1f%%, outbreak %.0f%%",
                  difficulty_word(p.difficulty), (int)p.assist_level, -3, (int)assist_top_level(),
                  (int)p.assist_losses, (int)p.assist_wins, (f64)assist_crowd_keep_permille() / 10.0,
                  (f64)assist_outbreak_percent());
    reply(buf);
}

void cmd_difficulty(const Admin_Args&) {
    Player_Settings& p = player_settings;
    const Difficulty before = p.difficulty;
    // Any value other than Challenging, Unset included, switches to Challenging. The old value was
    // copied first because the usage event reports it.
    p.difficulty = p.difficulty == Difficulty::Challenging ? Difficulty::Adaptive : Difficulty::Challenging;
    settings_save();
    usage_difficulty_event((u8)before);
    char buf[96];
    std::snprintf(buf, sizeof buf, "difficulty: %s", difficulty_word(p.difficulty));
    reply(buf);
}

void cmd_reset_difficulty(const Admin_Args&) {
    Player_Settings& p = player_settings;
    p.difficulty = Difficulty::Unset;
    p.assist_level = p.assist_losses = p.assist_wins = 0;
    difficulty_picker.highlight = -1;
    settings_save();
    flash_raise("difficulty reset -- the picker shows on the next visit to the menu", false);
}
