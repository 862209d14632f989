#include "globe/sandbox.h"

#include "audio/sfx.h"
#include "core/str_cat.h"
#include "lang/lang.h"
#include "mods/mods.h"
#include "platform/files.h"
#include "state/flash.h"
#include "text/text_measure.h"


void sandbox_rules_take(std::string_view text) {
    Sandbox_State& s = sandbox_state;
    s.sandbox_rules_text = std::string(text);
    if (mods_state.docs.empty()) mods_doc_load();
    Mod rules;
    rules.source = Mod_Source::Own;
    mod_parse(rules, text);
    s.sandbox_rules_applied = std::move(rules.applied);
}

namespace {

bool rule_in_force(Mod_Line_Status s) { return s == Mod_Line_Status::Applied || s == Mod_Line_Status::Overridden; }

}  // namespace

std::string sandbox_mod_text(std::string_view name, std::string_view rules_text) {
    if (mods_state.docs.empty()) mods_doc_load();
    Mod rules;
    rules.source = Mod_Source::Own;
    mod_parse(rules, rules_text);
    std::string blocks;
    const std::vector<Mod_Line>& lines = rules.lines;
    for (size_t i = 0; i < lines.size(); i++) {
        const Mod_Line& l = lines[i];
        const size_t dot = l.key.find('.');
        if (!rule_in_force(l.status) || dot == std::string::npos) continue;
        // The key's value in force is the last one given to it.
        const std::string* last = &l.value;
        for (size_t j = i + 1; j < lines.size(); j++)
            if (rule_in_force(lines[j].status) && lines[j].key == l.key) last = &lines[j].value;
        if (*last != l.value) continue;
        const std::string section = text_one_line(std::string_view(l.key).substr(0, dot), 256);
        const std::string key = text_one_line(std::string_view(l.key).substr(dot + 1), 256);
        const std::string value = text_one_line(l.value, 4096);
        blocks += str_cat({"\n[", section, "]\n", key, " = ", value, "\n"});
    }
    if (blocks.empty()) return {};
    return str_cat({"[mutator]\nname = ", text_one_line(name, 256), "\n", blocks});
}

void sandbox_save_as_mod() {
    const std::string_view name = lang_get("sandbox.mod_name");
    const std::string text = sandbox_mod_text(name, sandbox_state.sandbox_rules_text);
    if (text.empty()) {
        flash_raise(lang_get("sandbox.flash.no_rules"), false);
        sfx_deny();
        return;
    }
    const std::string stem = mod_stem_from_name(name);
    if (dir_make_all("steam_cloud/mods") && write_file_atomic(mod_file_path(stem), text)) {
        flash_raise(lang_fill("sandbox.flash.mod_saved", {{"name", stem}}), false);
        return;
    }
    flash_raise(lang_get("sandbox.flash.mod_failed"), false);
    sfx_deny();
}

void sandbox_frame() {}
