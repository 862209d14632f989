#include "map/town_keys.h"

namespace {

void flush(std::string* out, size_t start, std::string_view word) {
    if (word.empty()) return;
    if (word == "saint") word = "st";
    else if (word == "sainte") word = "ste";
    else if (word == "mount") word = "mt";
    else if (word == "fort") word = "ft";
    if (out->size() > start) out->push_back(' ');
    for (size_t i = 0; i < word.size(); i++) {
        // "ue", "oe", "ae" spelled out for an umlaut fold to the bare vowel,
        // except at a word's start ("aegean").
        char prev = i >= 2 ? word[i - 1] : 0;
        if (word[i] == 'e' && (prev == 'a' || prev == 'o' || prev == 'u')) continue;
        out->push_back(word[i]);
    }
}

}  // namespace

void town_key_append(std::string* out, std::string_view text) {
    const size_t start = out->size();
    std::string word;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') word.push_back((char)(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) word.push_back(c);
        else if (c == '\'') continue;
        else {
            flush(out, start, word);
            word.clear();
        }
    }
    flush(out, start, word);
}

std::string town_key(std::string_view text) {
    std::string k;
    town_key_append(&k, text);
    return k;
}
