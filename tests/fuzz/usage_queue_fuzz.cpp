// Fuzz target: the usage records a run that ended mid-upload left in
// cache/usage/sending.jsonl, as the start-up's usage launch takes them back.
// The first byte says whether the player shares usage records (bit 0) and
// whether the rest is laid at the end of a file just under the queue's cap
// (bit 1, so that both sides of the cap are reached). A player who does not
// share keeps no queue files; one who does gets a file within the cap taken
// (and deleted), and one past it is never read and stays as it was.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_dir.h"
#include "online/usage.h"
#include "platform/files.h"
#include "shell/app_shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Init_Step* launch = [] {
        if (chdir(fuzz_dir().c_str()) != 0 || !dir_make_all("cache/usage")) abort();
        for (const Init_Step& s : init_steps())
            if (std::string_view(s.name) == "usage launch") return &s;
        abort();
    }();
    if (size == 0) return 0;
    const bool sharing = data[0] & 1;
    std::string sending;
    if (data[0] & 2) sending.assign(USAGE_QUEUE_MAX_BYTES - 64, '\n');
    sending.append((const char*)data + 1, size - 1);
    if (!file_write_all(USAGE_SENDING_PATH, sending) || !file_write_all(USAGE_QUEUE_PATH, "{}\n")) abort();
    usage_state = Usage_State{};
    usage_state.sharing = sharing;
    launch->run();
    std::string left;
    const bool kept = file_read_all(USAGE_SENDING_PATH, &left, USAGE_QUEUE_MAX_BYTES * 2);
    if (!sharing) {
        if (kept || path_exists(USAGE_QUEUE_PATH)) abort();
    } else if (sending.size() <= USAGE_QUEUE_MAX_BYTES ? path_exists(USAGE_SENDING_PATH) : !kept || left != sending) {
        abort();
    }
    file_delete(USAGE_SENDING_PATH);
    file_delete(USAGE_QUEUE_PATH);
    usage_state = Usage_State{};
    return 0;
}
