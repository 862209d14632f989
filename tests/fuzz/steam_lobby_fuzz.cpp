// Fuzz target: a lobby file of the local Steam folder, as another game (or
// anyone with the folder) may have left it. Whatever the parser takes writes
// back to text it takes again unchanged, with keys and values a lobby may
// hold; and the backend asked about the lobby (owner, data, a join) answers
// from the file or finds no lobby, and leaves the file as it was.
#include <cstdlib>
#include <string>

#include "fuzz_steam.h"
#include "platform/files.h"
#include "steam/steam.h"
#include "steam/steam_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = fuzz_steam_dir();
    const std::string text((const char*)data, size);
    std::string why;
    Steam_Local_Lobby l, again;
    const bool parsed = steam_local_lobby_parse(text, &l, &why);
    if (parsed) {
        if (l.owner == 0 || l.data.size() > STEAM_LOCAL_LOBBY_MAX_KEYS) abort();
        for (const auto& [k, v] : l.data)
            if (k.empty() || k.size() > STEAM_LOCAL_LOBBY_KEY_MAX || v.size() > STEAM_LOCAL_LOBBY_VALUE_MAX ||
                v.find('\n') != std::string::npos)
                abort();
        if (!steam_local_lobby_parse(steam_local_lobby_text(l), &again, &why)) abort();
        if (steam_local_lobby_text(again) != steam_local_lobby_text(l)) abort();
    }
    // The same bytes as a lobby's file, read by the backend.
    const u64 lobby = 0x0186000012345678ull;
    dir_remove_tree(dir);
    if (!dir_make_all(dir + "/lobbies")) abort();
    const std::string path = dir + "/" + steam_local_lobby_file(lobby);
    if (!file_write_all(path, text)) abort();
    if (!steam_init()) abort();
    const Steam_Id owner = steam_lobby_owner(lobby);
    if (owner != (parsed ? l.owner : 0)) abort();
    const std::string port = steam_lobby_data(lobby, "port");
    if (port.size() > STEAM_LOCAL_LOBBY_VALUE_MAX) abort();
    if (steam_lobby_join(lobby) == 0) abort();
    // Not this game's lobby: neither written nor removed by it.
    steam_lobby_data_set(lobby, "port", "1");
    steam_lobby_leave(lobby);
    steam_dispatch();
    steam_shutdown();
    std::string got;
    if (!file_read_all(path, &got, size + 16) || got != text) abort();
    return 0;
}
