// Fuzz target: any bytes as steam_cloud/sandbox/rules.ini, parsed as the
// sandbox rules against the shipped key documentation: every rule of the
// table is looked up, one is set in the text in place (a text never judged
// damaged), and the rules saved as a mod hold no byte that could start a line
// of their own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/config.h"
#include "globe/sandbox.h"
#include "mods/mods.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        mods_doc_load_texts(config_builtin_ini(), performance_builtin_ini(), balance_builtin_ini());
        return true;
    }();
    if (!ready) abort();
    const std::string_view text((const char*)data, size);
    sandbox_rules_take(text);
    for (i64 r = 0; r < SANDBOX_RULE_COUNT; ++r) {
        std::string v;
        if (sandbox_rule_find(SANDBOX_RULES[r].key, &v) && v.find('\n') != std::string::npos) abort();
        const Sandbox_Range range = sandbox_rule_range(r);
        if (!(range.min <= range.max)) abort();
    }
    const std::string set = mod_text_set(text, "zombie.hp", "5");
    if (set.find("hp = 5") == std::string::npos) abort();
    (void)sandbox_rules_judge(text);
    if (sandbox_rules_judge(set) != Save_Fault::None) abort();
    const std::string mod = sandbox_mod_text("Sandbox rules", text);
    for (char c : mod)
        if (((unsigned char)c < 32 && c != '\n') || c == 127) abort();
    return 0;
}
