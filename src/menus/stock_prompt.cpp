#include "menus/stock_prompt.h"

#include <string>

#include "config/stockfiles.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"

// The prompt: the changed files in its body, a REVERT button while a write-back
// can still fix one of them, else a single OK (a changed map only, or files
// already written back).
static void prompt_open() {
    const Stock_Files_State& s = stock_files;
    std::string body(lang_fill("stock.prompt_body", {{"files", s.prompt_files}}));
    if (s.prompt_map_line) {
        body += "\n\n";
        body += lang_get("stock.map_line");
    }
    if (s.prompt_can_revert) {
        confirm_open(lang_get("stock.prompt_title"), body, [] { stock_revert(); }, Bind::None);
        confirm_modal.yes_label = lang_get("stock.revert");
        confirm_modal.no_label = lang_get("confirm.ok");
    } else {
        confirm_open(lang_get("stock.prompt_title"), body, nullptr, Bind::None);
        confirm_modal.ok_only = true;
    }
}

void stock_prompt_follow() {
    Stock_Files_State& s = stock_files;
    if (s.prompt_open) {
        s.prompt_open = false;
        prompt_open();
    }
    if (s.revert_notice) {
        s.revert_notice = false;
        confirm_open(lang_get("settings.tab_files"), lang_get(stock_status_key(s.revert_ok)), nullptr, Bind::None);
        confirm_modal.ok_only = true;
    }
}
