/*
 * Asks for consent in two dialogs and switches sharing by the answer. A qualifying win sets a due
 * time, and usage_ask_poll opens the first question once that has passed and the screen is free.
 * Yes leads to the second question, whose yes turns sharing on; a no to either turns it off.
 */
#include "online/usage_consent.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "state/screen_requests.h"
#include "lang/lang.h"
#include "online/ui_idle.h"
#include "online/usage.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "state/camera_motion.h"
#include "state/confirm_modal.h"
#include "state/dev_state.h"
#include "state/flash.h"
#include "state/player_settings.h"
#include "state/sandbox.h"
#include "platform/process.h"

namespace {

// Sharing on (a new id when there is none, and the difficulty event that
// opens the records) or off (the id and every queued record gone); saved.
void sharing_set(bool on) {
    // The order matters: usage_difficulty_event returns early while sharing is off, and the flush
    // it makes needs the id.
    Usage_State& u = usage_state;
    u.sharing = on;
    if (on) {
        if (u.id.empty()) u.id = usage_id_make();
        usage_difficulty_event(0);
    } else {
        u.id.clear();
        usage_files_delete();
    }
    screen_requests.settings_save = true;
}

}  // namespace

void usage_ask() {
    // Marked before any answer, so the question counts as asked even if the player leaves it open.
    player_settings.usage_asked = true;
    screen_requests.settings_save = true;
    confirm_open(lang_get("usage.q1"), "", usage_ask_second, Bind::None);
    confirm_modal.on_no = usage_decline;
    confirm_modal.neutral = true;
}

void usage_ask_second() {
    confirm_open(lang_get("usage.q2_title"), lang_get("usage.q2_body"), usage_accept, Bind::None);
    confirm_modal.yes_label = lang_get("usage.share");
    confirm_modal.no_label = lang_get("usage.dont_share");
    confirm_modal.third_label = lang_get("usage.privacy_policy");
    confirm_modal.on_third = privacy_policy_open;
    confirm_modal.on_no = usage_decline;
    confirm_modal.neutral = true;
}

void usage_accept() {
    sharing_set(true);
    flash_raise(lang_get("usage.thanks"), false);
}

void usage_decline() { sharing_set(false); }

void usage_sharing_toggle(bool on) { sharing_set(on); }

void privacy_policy_open() {
    const char* name = "PRIVACY_POLICY.html";
    char cwd[4096];
    if (path_is_file(name) && getcwd(cwd, sizeof cwd) && open_folder_windows(std::string(cwd) + "/" + name)) return;
    // The policy button sits on the consent question, and a second dialog in the same
    // confirm_modal would take its place.
    if (confirm_modal.open) {
        flash_raise(lang_get("usage.no_browser"), false);
        return;
    }
    confirm_open(lang_get("usage.no_browser"), lang_get("usage.policy_file"), nullptr, Bind::None);
    confirm_modal.ok_only = true;
}

void usage_ask_schedule(bool won, const Stage_Result& before) {
    if (!won || usage_state.sharing || player_settings.usage_asked) return;
    // Only the first win of a stage counts; replaying one already won schedules nothing.
    if (before.badge != 0 || before.won) return;
    if (sandbox_state.sandbox_on || dev_state.perftest_phase != 0) return;
    // Reaching USAGE_ASK_AFTER_WINS is not enough; one more won stage is needed.
    if (progress_count_won_stages() <= USAGE_ASK_AFTER_WINS) return;
    usage_state.ask_at_ns = (u64)clock_steady_ns() + USAGE_ASK_DELAY_NS;
}

void usage_ask_poll() {
    Usage_State& u = usage_state;
    // A due time that passes while something is open is kept, so the question comes up on a later
    // free frame.
    if (u.ask_at_ns == 0 || (u64)clock_steady_ns() < u.ask_at_ns || !ui_idle()) return;
    // Nor over the city's opening flight or a screen kept free of UI.
    if (camera_intro.running || dev_state.cinematic) return;
    u.ask_at_ns = 0;
    usage_ask();
}

void usage_console_reset() {
    sharing_set(false);
    player_settings.usage_asked = false;
    screen_requests.settings_save = true;
    char buf[FLASH_BYTES];
    snprintf(buf, sizeof buf, "sharing off, prompt not asked (%lld scenarios won; it asks at %lld)",
             (long long)progress_count_won_stages(), (long long)(USAGE_ASK_AFTER_WINS + 1));
    flash_raise(buf, false);
}
