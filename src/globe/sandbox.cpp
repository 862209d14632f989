#include "globe/sandbox.h"

#include "mods/mods.h"

Sandbox_State sandbox_state;

void sandbox_rules_take(std::string_view text) {
    Sandbox_State& s = sandbox_state;
    s.sandbox_rules_text = std::string(text);
    if (mods_state.docs.empty()) mods_doc_load();
    Mod rules;
    rules.source = Mod_Source::Own;
    mod_parse(rules, text);
    s.sandbox_rules_applied = std::move(rules.applied);
}
