/*
 * Folds place names and typed text into keys, then grades keys against each other by position or
 * by small typos. town_key_append gathers letters and digits into a word and hands each finished
 * word to flush, which abbreviates it and writes it out. The matchers fold nothing themselves, so
 * both sides must already be keys. town_typo_match compares letter counts before it pays for
 * edit_distance. text_equal_fold stands apart: it takes plain UTF-8 text and ignores nothing but
 * case.
 */
#include "map/town_keys.h"

#include "lang/glyphs.h"
#include "map/streets.h"

namespace {

void flush(std::string* out, size_t start, std::string_view word) {
    if (word.empty()) return;
    if (word == "saint") word = "st";
    else if (word == "sainte") word = "ste";
    else if (word == "mount") word = "mt";
    else if (word == "fort") word = "ft";
    // Comparing with start, not with zero, keeps a blank from following text the caller had
    // already written.
    if (out->size() > start) out->push_back(' ');
    for (size_t i = 0; i < word.size(); i++) {
        // "ue", "oe", "ae" spelled out for an umlaut fold to the bare vowel,
        // except at a word's start ("aegean").
        char prev = i >= 2 ? word[i - 1] : 0;
        // prev is read from the word as typed, not from the output, so "queen" loses its first e
        // and keeps the second, giving "quen".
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
    // The last word has no separator after it; if there is none, flush returns at once.
    flush(out, start, word);
}

std::string town_key(std::string_view text) {
    std::string k;
    town_key_append(&k, text);
    return k;
}

int town_name_find(std::string_view needle, std::string_view hay) {
    if (needle.empty() || hay.empty()) return -1;
    if (needle == hay) return 0;
    if (hay.starts_with(needle)) return 1;
    const size_t at = hay.find(needle);
    if (at == std::string_view::npos) return -1;
    // at is at least 1 here, because a match at 0 has already returned.
    if (hay[at - 1] == ' ') return 2;
    return needle.size() > 2 ? 3 : -1;
}

int town_alias_find(std::string_view needle, std::string_view list, char sep) {
    int best = -1;
    size_t start = 0;
    for (;;) {
        const size_t end = list.find(sep, start);
        const int level = town_name_find(needle, list.substr(start, end == std::string_view::npos ? end : end - start));
        if (level >= 0 && (best < 0 || level < best)) best = level;
        if (end == std::string_view::npos || best == 0) return best;
        start = end + 1;
    }
}

bool key_list_has(std::string_view key, std::string_view list) {
    // A quick rejection only: "york" occurs in "new york|yorkton" but equals neither element, so
    // the loop still has to decide.
    if (list.size() < key.size() || list.find(key) == std::string_view::npos) return false;
    size_t start = 0;
    for (;;) {
        const size_t end = list.find('|', start);
        if (list.substr(start, end == std::string_view::npos ? end : end - start) == key) return true;
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
}

namespace {

int histogram_slot(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= '0' && c <= '9') return 26 + (c - '0');
    return 36;
}

}  // namespace

Letter_Histogram town_histogram(std::string_view key) {
    Letter_Histogram h{};
    for (char c : key) h[(size_t)histogram_slot(c)]++;
    return h;
}

bool town_typo_match(std::string_view needle, std::string_view hay, const Letter_Histogram& needle_histogram) {
    const i64 n = (i64)needle.size(), m = (i64)hay.size();
    if (n <= 3 || m == 0 || (n > m ? n - m : m - n) >= 3) return false;
    const bool long_needle = n >= 8;
    // Cheap first: the letters the two keys do not share.
    Letter_Histogram h = needle_histogram;
    // What remains is positive for letters the needle has more of and negative for those hay has
    // more of. A replaced letter adds 2 to apart, an added one 1 and a swap 0, so the limits of 2
    // and 4 reject no pair within 1 or 2 edits.
    for (char c : hay) h[(size_t)histogram_slot(c)]--;
    i64 apart = 0;
    for (i16 v : h) apart += v < 0 ? -v : v;
    if (apart > (long_needle ? 4 : 2)) return false;
    return edit_distance(needle, hay) <= (long_needle ? 2 : 1);
}

namespace {

// Simple case folding of one code point: ASCII, Latin-1, Latin Extended-A,
// Greek and Cyrillic capitals, and the two signs that fold into ASCII.
u32 fold_code_point(u32 c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c == 0x212A) return 'k';  // Kelvin sign
    if (c == 0x17F) return 's';   // long s
    if (c == 0xB5) return 0x3BC;  // micro sign
    // Must come before the pair rule below, which would turn this even code into 0x179.
    if (c == 0x178) return 0xFF;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x100 && c <= 0x17E) {
        // Pairs capital-small; the run 0x139-0x148 and 0x179-0x17E pair odd-even.
        const bool odd_pairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;
        if (odd_pairs ? (c & 1) : !(c & 1)) return c + 1;
    }
    return c;
}

}  // namespace

bool text_equal_fold(std::string_view a, std::string_view b) {
    // Each text has its own index because equal letters can differ in length: the Kelvin sign
    // takes three bytes, the "k" it folds to one.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const u8 x = (u8)a[i], y = (u8)b[j];
        if (x < 0x80 && y < 0x80) {  // the common case, without decoding
            if (fold_code_point(x) != fold_code_point(y)) return false;
            i++;
            j++;
        } else if (fold_code_point(utf8_decode(a, &i)) != fold_code_point(utf8_decode(b, &j))) {
            return false;
        }
    }
    // Both must be used up, or a text would equal any longer one that begins with it.
    return i == a.size() && j == b.size();
}
