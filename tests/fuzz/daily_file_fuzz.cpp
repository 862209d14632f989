// Fuzz target: any bytes as steam_cloud/daily.ini. The day read from the file
// is the one its text gives (0 when none), and a text over 1 MiB is not read;
// a file not read is kept aside whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_dir.h"
#include "fuzz_saves.h"
#include "globe/daily.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = chdir(fuzz_dir().c_str()) == 0 && dir_make_all("steam_cloud");
    if (!ready) abort();
    const std::string_view text((const char*)data, size);
    const i64 day = daily_day_file_parse(text);
    if (day != 0 && text.find("date") == std::string_view::npos) abort();
    if (!file_write_all(DAILY_FILE, text)) abort();
    const i64 saved = daily_saved_date();
    if (saved != (size <= DAILY_FILE_MAX ? day : 0)) abort();
    fuzz_saves_settle(&text);
    (void)date_ymd_text(day);
    return 0;
}
