#include <gtest/gtest.h>

#include <set>
#include <string>

#include "campaign/plan.h"
#include "core/game_status.h"

namespace {

bool safe_name(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-'))
            return false;
    return !s.empty();
}

}  // namespace

TEST(SanitizeKey, SafeKeysKeepTheirNamesOthersGetAHashOfTheRawKey) {
    EXPECT_EQ(sanitize_key("Neubrandenburg"), "Neubrandenburg");
    EXPECT_EQ(sanitize_key("a_b-9"), "a_b-9");
    EXPECT_EQ(sanitize_key(""), "_");
    // A comma and a space: two underscores in their place, then the hash.
    const std::string comma = sanitize_key("Berlin, Mitte");
    EXPECT_EQ(comma.substr(0, 14), "Berlin__Mitte-");
    EXPECT_EQ(comma.size(), 14u + 8u);
    // Keys that the replacement alone would merge name different files.
    const char* keys[] = {"a b", "a_b", "a.b", "a/b", "\xD0\x9C\xD0\xB8\xD1\x80", "\xE6\x9D\xB1\xE4\xBA\xAC",
                          "\xE5\xA4\xA7\xE9\x98\xAA", "..", "_", ""};
    std::set<std::string> names;
    for (const char* k : keys) {
        std::string n = sanitize_key(k);
        EXPECT_TRUE(safe_name(n)) << n;
        EXPECT_EQ(n, sanitize_key(k));  // stable
        names.insert(n);
    }
    EXPECT_EQ(names.size(), std::size(keys) - 1);  // "" and "_" both name "_"
}

TEST(SanitizeKey, TheMapKeyIsCutOnAWholeCharacter) {
    std::string key(126, 'x');
    key += "\xC3\xA9";  // two bytes crossing the 127-byte limit
    load_prep_from_disk(key);
    EXPECT_EQ(std::string(game_status.map_key), std::string(126, 'x'));
    game_status.map_key[0] = 0;
}
