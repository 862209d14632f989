/*
 * Shows a campaign's welcome text as a dialog, either from the pending flag that map_welcome_poll
 * watches or from the console command. Both go through map_welcome_wrap, which builds the title
 * and the rewrapped body and opens the confirm dialog. Only the poll waits for planning_idle; the
 * command opens it at once.
 */
#include "tips/map_welcome.h"

#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/scenario_list.h"
#include "campaign/sesslog_records.h"
#include "core/game_status.h"
#include "install/install.h"
#include "lang/lang.h"
#include "menus/unlock_notice.h"
#include "state/admin_args.h"
#include "state/confirm_modal.h"
#include "state/dev_state.h"
#include "state/flash.h"
#include "state/tip_card.h"
#include "state/tool_state.h"
#include "state/welcome.h"
#include "text/text_measure.h"

namespace {

constexpr i64 WRAP_CELLS = 60;

// Appends s while the buffer has room, cut on a whole character.
void append(std::string* out, std::string_view s) {
    // Also guards the subtraction below, which would wrap around if the buffer were already past
    // its limit.
    if (out->size() >= MAP_WELCOME_BODY_MAX) return;
    out->append(text_cut_bytes(s, MAP_WELCOME_BODY_MAX - out->size()));
}

}  // namespace

bool planning_idle() {
    return game_status.app_mode == App_Mode::Play && game_status.game_state == Game_State::Planning &&
           play_calm() && !confirm_modal.open && !tip_card.shown && tool_modes_idle() &&
           !tool_state.spray_active && !gate_slide.active && dev_state.perftest_phase == 0 && !dev_state.console_open;
}

void map_welcome_poll() {
    if (!welcome_state.map_welcome_pending || !campaign_run.active || !planning_idle()) return;
    // Cleared before the attempt and whatever its result, so a campaign without a welcome is not
    // tried again on each frame.
    welcome_state.map_welcome_pending = false;
    map_welcome_wrap();
}

// Works in two passes: join lines into paragraphs, then wrap each one. "a", "b", an empty line and
// "c" become the paragraphs "a b", "" and "c", and come out as "a b", an empty line and "c".
std::string map_welcome_body(std::string_view text) {
    // The file's line breaks are where its writer's editor wrapped: the lines
    // of a paragraph flow together and are wrapped again here; an empty line
    // is a paragraph break and stays.
    std::vector<std::string> paragraphs;
    std::string para;
    while (true) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = text_trim(line);
        if (line.empty()) {
            if (!para.empty()) paragraphs.push_back(std::move(para));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // paragraph is gathered.
            para.clear();
            // Only an empty line that ends in a line break adds a gap, so a final line break
            // leaves no blank line at the end.
            if (nl != std::string_view::npos) paragraphs.emplace_back();
        } else {
            if (!para.empty()) para.push_back(' ');
            para.append(line);
        }
        if (nl == std::string_view::npos) break;
        text = text.substr(nl + 1);
    }
    if (!para.empty()) paragraphs.push_back(std::move(para));
    std::string out;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) append(&out, "\n");
        std::string_view rest = paragraphs[i];
        while (!rest.empty()) {
            size_t n = (size_t)text_fit_len(rest, WRAP_CELLS);
            if (n < rest.size()) {
                const i64 b = text_wrap_break(rest, WRAP_CELLS);
                // Where no break is found, n stays at the fit length and the long word itself is
                // cut.
                if (b > 0) n = (size_t)b;
            }
            append(&out, rest.substr(0, n));
            rest = text_trim(rest.substr(n));
            if (!rest.empty()) append(&out, "\n");
        }
    }
    return out;
}

std::string map_welcome_title() {
    const std::string n = sesslog_scenario_name();
    for (const Scenario_Entry& e : scenario_list) {
        const std::string_view f = e.file_path;
        // The entry must match by name, not be the player's own map, and have a file name with
        // something before ".cmp"; the first such entry wins.
        if (e.name != n || entry_is_own_map(e) || f.size() <= 3 || !f.ends_with(".cmp")) continue;
        return entry_display_name(e);
    }
    return n;
}

bool map_welcome_wrap() {
    const std::string& text = campaign_run.campaign.welcome;
    if (text.empty()) return false;
    const std::string name = map_welcome_title();
    const std::string_view title =
        text_cut_bytes(lang_fill("map_welcome.title", {{"name", name}}), MAP_WELCOME_TITLE_MAX - 1);
    confirm_open(title, map_welcome_body(text), nullptr, Bind::None);
    confirm_modal.ok_only = true;
    return true;
}

void cmd_welcome_message(const Admin_Args&) {
    if (!map_welcome_wrap()) flash_raise("this map has no welcome message", false);
}
