// Fuzz target: any bytes as an outbreak seed file. A value read back lies in
// 1..4294967295 and its own text reads back to it; the file reader agrees with
// the text reader for files of at most 64 bytes and refuses longer ones; a
// file refused is kept aside whole.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_dir.h"
#include "fuzz_saves.h"
#include "planning/outbreak.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] { return chdir(fuzz_dir().c_str()) == 0; }();
    if (!ready) abort();
    std::string_view text((const char*)data, size);
    const u32 v = outbreak_seed_parse(text);
    if (v != 0 && outbreak_seed_parse(outbreak_seed_text(v)) != v) abort();
    if (!file_write_all("fuzz.seed", text)) abort();
    const u32 f = outbreak_seed_read("fuzz.seed");
    if (size <= 64 ? f != v : f != 0) abort();
    fuzz_saves_settle(&text);
    return 0;
}
