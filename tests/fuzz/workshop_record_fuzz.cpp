// Fuzz target: any text as a Workshop record. A record is valid only with an
// id other than 0, and a record the writer makes of that id reads back the same.
#include <cstdlib>
#include <string_view>

#include "mods/workshop_records.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const Ws_Record r = workshop_record_parse(std::string_view((const char*)data, size));
    if (r.ok && r.id == 0) abort();
    if (r.ok) {
        const Ws_Record back = workshop_record_parse(workshop_record_text(size % 2 == 0, r.id));
        if (!back.ok || back.id != r.id) abort();
    }
    return 0;
}
