// What the save readers moved aside during one fuzz run: each moved file must
// hold the input whole (when one input was written), and is then removed and
// the notices emptied, so that runs neither pile up files nor grow the list.
#pragma once
#include <cstdlib>
#include <string>
#include <string_view>

#include "campaign/save_files.h"
#include "platform/files.h"

inline void fuzz_saves_settle(const std::string_view* input = nullptr) {
    for (const Save_Set_Aside& e : save_notices.set_aside) {
        if (e.aside.empty()) abort();
        std::string kept;
        if (input && (!file_read_all(e.aside, &kept, input->size()) || kept != *input)) abort();
        file_delete(e.aside);
    }
    save_notices = Save_Notices{};
}
