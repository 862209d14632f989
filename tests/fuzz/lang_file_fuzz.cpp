// Language files are player-editable: any bytes must load without a crash.
// The input is split at the first NUL: English before it, a second language
// after, which is then picked (without a NUL there is no second file, and
// English stays picked).
// The files' paths and the key bindings are set once, and each input leaves
// the language table empty and the bindings as it found them, so that no
// input sees what an earlier one loaded (and the fuzzer's leak check does not
// rerun every input that left a table behind). Every language load formats
// the label of every binding, which with the whole default table took most
// of a run: the table here binds a handful of actions, one for each kind of
// label (a named key, a letter with modifiers, the keypad, a mouse button, a
// key without a name) and leaves the rest unbound, which is a label too.
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "core/frame_text.h"
#include "config/keybinds.h"
#include "lang/lang.h"
#include "platform/files.h"
#include "fuzz_dir.h"
#include "text/text_utf8.h"

namespace {

struct Setup {
    std::string en, xx;  // the two files
    Key_Bind ready;      // the Ready binding before each input, which each input changes
};

const Setup& setup() {
    static const Setup s = [] {
        const Key_Bind kinds[] = {{32, 0, {}},  {65, MOD_SHIFT | MOD_ALT, {}}, {325, MOD_SUPER, {}},
                                  {332, 0, {}}, {KEY_CODE_MOUSE_RIGHT, MOD_CTRL, {}},
                                  {290, 0, {}}, {999, 0, {}}};
        binds_reset_defaults();
        for (int b = 1; b < BIND_COUNT; b++) binds_state.binds[b] = Key_Bind{};
        for (size_t i = 0; i < std::size(kinds); i++) binds_state.binds[1 + i] = kinds[i];
        binds_state.labels_valid = false;
        return Setup{fuzz_dir() + "/en.lang", fuzz_dir() + "/xx.lang", binds_state.binds[(int)Bind::Ready]};
    }();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const Setup& s = setup();
    std::string_view in((const char*)data, size);
    size_t nul = in.find('\0');
    std::string_view en = in.substr(0, nul);
    std::string_view xx = nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1);
    file_write_all(s.en, en);
    if (nul != std::string_view::npos) file_write_all(s.xx, xx);
    else file_delete(s.xx);
    lang_table.folder = fuzz_dir();
    frame_text_reset();
    lang_discover();
    if (nul != std::string_view::npos) lang_select("xx");
    char buf[256];
    for (const auto& [key, text] : lang_table.texts) {
        lang_fill(key, {{"n", "1"}, {"name", "x"}});
        text_to_utf8(*text, buf);
        lang_place_name(buf, key, false);
        lang_place_name(buf, key, true);
    }
    binds_state.binds[(int)Bind::Ready] = Key_Bind{'R', MOD_CTRL, {}};
    lang_rekey();
    lang_expand_keys(in);
    binds_state.binds[(int)Bind::Ready] = s.ready;
    lang_table = Lang_Table{};
    return 0;
}
