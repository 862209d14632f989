// Fuzz target: any bytes as a .state file read back. The header check accepts
// only a whole header of this build (magic, version 1, this layout's hash)
// and says why it refuses anything else.
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/statedump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    bool ok = state_dump_read_header(data, (i64)size, &why);
    if (ok) {
        if (size < (size_t)STATE_DUMP_HEADER || std::memcmp(data, STATE_DUMP_MAGIC, 8) != 0) abort();
        u64 h;
        std::memcpy(&h, data + 12, 8);
        if (h != state_dump_layout_hash()) abort();
    } else if (why.empty()) {
        abort();
    }
    return 0;
}
