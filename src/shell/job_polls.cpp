/*
 * Runs a fixed table of polls in order, handing each the frame's dt. Two of them are defined here:
 * one compares the stock files when their times change, the other opens the prompt once nothing
 * blocks it. They share no call, only the stock_files record, and the check stands before the
 * prompt in the table, so what it leaves there can be acted on in the same frame.
 */
#include "shell/job_polls.h"

#include <string>

#include "campaign/progress_reset.h"
#include "config/config.h"
#include "config/stockfiles.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "editor/custom_screen.h"
#include "editor/editor_saving.h"
#include "state/confirm_modal.h"
#include "menus/workshop_poll.h"
#include "mods/publish.h"
#include "online/bugreport.h"
#include "online/usage_consent.h"
#include "platform/files.h"
#include "tips/ea_welcome.h"

Stock_Poll stock_poll;

void stock_poll_files(f32 dt) {
    Stock_Poll& p = stock_poll;
    if (game_status.app_mode == App_Mode::Play) {
        // Time in play doesn't count: the first check comes half a second after leaving it.
        p.timer = 0;
        return;
    }
    p.timer += dt;
    if (p.timer < 0.5f) return;
    // The excess is dropped, so a 2 s frame causes one check, not four.
    p.timer = 0;
    const Config_Files& f = config_files;
    i64 config_t = file_mtime_ns(f.config_path);
    if (config_t == 0) return;
    i64 balance_t = f.balance_path.empty() ? 0 : file_mtime_ns(f.balance_path);
    // Unchanged since the last load: that load compared these texts already.
    if (config_t == f.config_mtime && balance_t == f.balance_mtime) {
        // Forgets the compared pair, so the next differing times are compared even if they equal
        // it.
        p.checked = false;
        return;
    }
    if (p.checked && config_t == p.config_time && balance_t == p.balance_time) return;
    // Noted before reading: a failed read is not retried until a file time changes.
    p.checked = true;
    p.config_time = config_t;
    p.balance_time = balance_t;
    std::string config_text, balance_text;
    if (!file_read_all(f.config_path, &config_text, CONFIG_FILE_MAX_BYTES)) return;
    bool balance_read = !f.balance_path.empty() && file_read_all(f.balance_path, &balance_text, CONFIG_FILE_MAX_BYTES);
    stock_check_config(config_text, balance_text, balance_read, config.dev);
}

void stock_prompt_poll(f32) {
    if (!stock_files.prompt_pending) return;
    // These early returns leave prompt_pending set, so the prompt is postponed, not lost.
    if (confirm_modal.open || dev_state.console_open || bugreport_state.open) return;
    App_Mode mode = game_status.app_mode;
    if (welcome_panel.show && (mode == App_Mode::Menu || mode == App_Mode::Globe)) return;
    if (coop_state.phase != Coop_Phase::Off && game_status.game_state == Game_State::Playing) return;
    // Cleared before the mask test, so a change to Dev alone uses up the request without a prompt.
    stock_files.prompt_pending = false;
    // The developer switch alone is not announced.
    if (stock_files.changed & (Stock_Set)~stock_bit(Stock_File::Dev)) stock_open_prompt();
}

const std::vector<Job_Poll>& job_polls() {
    // Captureless lambdas convert to the plain function pointer and drop dt for polls that take
    // none.
    static const std::vector<Job_Poll> polls = {
        {"bug report", [](f32) { bugreport_poll(); }},
        {"progress reset", reset_progress_poll},
        {"usage upload", [](f32) { usage_poll(); }},
        {"usage question", [](f32) { usage_ask_poll(); }},
        {"stock files", stock_poll_files},
        {"stock prompt", stock_prompt_poll},
        {"towns table", [](f32) { custom_towns_arrived(); }},
        {"world town index", [](f32) { custom_world_arrived(); }},
        {"custom-map build", [](f32) { custom_poll(); }},
        {"workshop", workshop_poll},
        {"publishing", [](f32) { publish_poll(); }},
        {"editor save", [](f32) { editor_save_finish(); }},
    };
    return polls;
}

void job_polls_run(f32 dt) {
    for (const Job_Poll& p : job_polls()) p.poll(dt);
}
