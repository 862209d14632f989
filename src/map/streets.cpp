// Street-name normal forms, scores and suggestions.
//
// Scores of street_match:
//   100 same normal form; 95 the same without blanks; 80 - d every query word
//   equals a candidate word; 65 - d every query word matches one, some
//   loosely; 70 / 55 the same the other way round; 50 the candidate begins
//   with the query (4+ bytes); 40 a small edit distance (5+ bytes).
//   d = min(2 x (candidate words - query words), 10).
#include "map/streets.h"

#include <algorithm>
#include <cctype>

#include "lang/glyphs.h"

// Capital and small letters share one fold, so the result has no case and street_display has to
// restore it. The returned views point at string literals and stay valid.
std::string_view fold_latin(u32 c) {
    // An acute accent used as an apostrophe and the two curly quotes vanish, as ' and ` do in
    // street_normalize, so a word typed with any of them stays one word.
    if (c == 180 || c == 8216 || c == 8217) return "";
    struct Range {
        u32 lo, hi;
        const char* fold;
    };
    static const Range table[] = {
        {192, 197, "a"}, {224, 229, "a"}, {256, 261, "a"}, {198, 198, "ae"}, {230, 230, "ae"},
        {199, 199, "c"}, {231, 231, "c"}, {262, 269, "c"}, {200, 203, "e"}, {232, 235, "e"},
        {274, 283, "e"}, {204, 207, "i"}, {236, 239, "i"}, {296, 305, "i"}, {208, 208, "d"},
        {240, 240, "d"}, {270, 273, "d"}, {209, 209, "n"}, {241, 241, "n"}, {323, 328, "n"},
        {210, 214, "o"}, {216, 216, "o"}, {242, 246, "o"}, {248, 248, "o"}, {332, 337, "o"},
        {217, 220, "u"}, {249, 252, "u"}, {360, 371, "u"}, {221, 221, "y"}, {253, 253, "y"},
        {255, 255, "y"}, {374, 376, "y"}, {222, 222, "th"}, {254, 254, "th"}, {223, 223, "ss"},
        {284, 291, "g"}, {292, 295, "h"}, {308, 309, "j"}, {310, 311, "k"}, {313, 322, "l"},
        {338, 339, "oe"}, {340, 345, "r"}, {346, 353, "s"}, {536, 537, "s"}, {354, 359, "t"},
        {538, 539, "t"}, {372, 373, "w"}, {377, 382, "z"},
    };
    for (const Range& r : table)
        if (c >= r.lo && c <= r.hi) return r.fold;
    // A blank makes street_normalize end the word here, while street_display takes it as a sign to
    // drop the character.
    return " ";
}

static std::string_view word_map(std::string_view w) {
    struct Row {
        const char* from;
        const char* to;
    };
    // Several spellings share one short form, so "saint" and "street" both become "st" and can no
    // longer be told apart. Rows mapping to "" mark filler words that street_normalize drops.
    static const Row rows[] = {
        {"st", "st"},        {"street", "st"},     {"saint", "st"},     {"sankt", "st"},    {"san", "st"},
        {"av", "ave"},       {"ave", "ave"},       {"avn", "ave"},      {"avenue", "ave"},  {"rd", "rd"},
        {"road", "rd"},      {"bvd", "blvd"},      {"blvd", "blvd"},    {"boulevard", "blvd"},
        {"dr", "dr"},        {"drive", "dr"},      {"lane", "ln"},      {"ln", "ln"},       {"court", "ct"},
        {"ct", "ct"},        {"place", "pl"},      {"pl", "pl"},        {"terrace", "ter"}, {"ter", "ter"},
        {"parkway", "pkwy"}, {"pkwy", "pkwy"},     {"highway", "hwy"},  {"hwy", "hwy"},     {"square", "sq"},
        {"sq", "sq"},        {"circle", "cir"},    {"cir", "cir"},      {"sainte", "ste"},  {"north", "n"},
        {"nord", "n"},       {"n", "n"},           {"south", "s"},      {"sud", "s"},       {"s", "s"},
        {"east", "e"},       {"est", "e"},         {"e", "e"},          {"west", "w"},      {"ouest", "w"},
        {"w", "w"},          {"first", "1st"},     {"second", "2nd"},   {"third", "3rd"},   {"fourth", "4th"},
        {"fifth", "5th"},    {"sixth", "6th"},     {"seventh", "7th"},  {"eighth", "8th"},  {"ninth", "9th"},
        {"tenth", "10th"},   {"eleventh", "11th"}, {"twelfth", "12th"}, {"strasse", "str"}, {"str", "str"},
        {"the", ""},         {"of", ""},           {"and", ""},
    };
    for (const Row& r : rows)
        if (w == r.from) return r.to;
    // An unlisted word comes back as the caller's own view, so it lives only as long as the
    // caller's text.
    return w;
}

// Works in two passes: the first folds the text to a-z, 0-9 and blanks, the second maps each word
// and joins the results with single blanks. Punctuation becomes a blank, so "St. John's Ave" gives
// "st johns ave".
std::string street_normalize(std::string_view text) {
    std::string folded;
    for (size_t pos = 0; pos < text.size();) {
        u32 c = utf8_decode(text, &pos);
        if (c >= 128) folded += fold_latin(c);
        else if (c >= 'A' && c <= 'Z') folded += (char)(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) folded += (char)c;
        else if (c != 39 && c != 96) folded += ' ';
    }
    std::string out;
    size_t i = 0;
    while (i < folded.size()) {
        while (i < folded.size() && folded[i] == ' ') i++;
        size_t start = i;
        while (i < folded.size() && folded[i] != ' ') i++;
        if (start == i) break;
        std::string_view w(folded.data() + start, i - start);
        std::string mapped(word_map(w));
        // Handles the German suffix written onto the name: "konigstrasse" becomes "konigstr". The
        // size test needs at least one letter before the suffix; "strasse" alone is already mapped
        // by the table.
        if (w == mapped && w.size() >= 8 && w.substr(w.size() - 7) == "strasse")
            mapped = std::string(w.substr(0, w.size() - 7)) + "str";
        // Skipping before the blank is added keeps dropped words from leaving double blanks:
        // "Avenue of the Americas" gives "ave americas".
        if (mapped.empty()) continue;
        if (!out.empty()) out += ' ';
        out += mapped;
    }
    return out;
}

// Fills a table where at(i, j) is the cost of turning the first i bytes of a into the first j
// bytes of b; the answer is the last cell.
i64 edit_distance(std::string_view a, std::string_view b) {
    size_t n = a.size(), m = b.size();
    // Runs before the table is allocated, so very unequal lengths cost nothing. Taking the smaller
    // from the larger keeps the unsigned difference from wrapping.
    if ((n > m ? n - m : m - n) > 8) return 99;
    std::vector<i64> t((n + 1) * (m + 1));
    auto at = [&](size_t i, size_t j) -> i64& { return t[i * (m + 1) + j]; };
    for (size_t i = 0; i <= n; i++) at(i, 0) = (i64)i;
    for (size_t j = 0; j <= m; j++) at(0, j) = (i64)j;
    for (size_t i = 1; i <= n; i++)
        for (size_t j = 1; j <= m; j++) {
            i64 cost = a[i - 1] == b[j - 1] ? 0 : 1;
            i64 v = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // Two swapped neighbours count as one edit, so "mian" is 1 away from "main" and not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) v = std::min(v, at(i - 2, j - 2) + 1);
            at(i, j) = v;
        }
    return at(n, m);
}

// Word order does not matter, and one candidate word may serve several query words. The result is
// not symmetric, since extra candidate words are ignored; street_match therefore calls it both
// ways round.
int words_match(std::span<const std::string_view> q, std::span<const std::string_view> p) {
    bool loose_any = false;
    for (std::string_view w : q) {
        bool exact = false, loose = false;
        for (std::string_view v : p) {
            if (w == v) {
                exact = true;
                break;
            }
            std::string_view shorter = w.size() <= v.size() ? w : v, longer = w.size() <= v.size() ? v : w;
            // Loose means that one word begins the other, both having 3 bytes or more ("wash" and
            // "washington"), or that they are at most one edit apart, both having 4 or more.
            // Shorter words such as "n" or "st" must match exactly. The loop goes on after a loose
            // hit because a later word may still match exactly.
            if ((w.size() > 2 && v.size() > 2 && longer.substr(0, shorter.size()) == shorter) ||
                (w.size() > 3 && v.size() > 3 && edit_distance(w, v) < 2))
                loose = true;
        }
        if (!exact && !loose) return 0;
        if (!exact) loose_any = true;
    }
    return loose_any ? 1 : 2;
}

// The words are views into s, so s must outlive the vector.
static std::vector<std::string_view> words_of(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') i++;
        size_t start = i;
        while (i < s.size() && s[i] != ' ') i++;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

static std::string no_blanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

// Both arguments must already be normal forms. The tests run from strict to loose and the first
// that holds decides the score.
i64 street_match(std::string_view q, std::string_view c) {
    if (q.empty() || c.empty()) return 0;
    if (q == c) return 100;
    std::string qs = no_blanks(q), cs = no_blanks(c);
    // Catches names split differently, such as "broad way" and "broadway".
    if (qs == cs) return 95;
    std::vector<std::string_view> qw = words_of(q), cw = words_of(c);
    // Each extra candidate word costs 2 points, so "main" scores 78 against "main st". The cap of
    // 10 keeps these scores from falling below 70 and 55, the values for the reverse direction.
    i64 d = std::min<i64>(2 * ((i64)cw.size() - (i64)qw.size()), 10);
    int r = words_match(qw, cw);
    if (r == 2) return 80 - d;
    if (r == 1) return 65 - d;
    r = words_match(cw, qw);
    if (r == 2) return 70;
    if (r == 1) return 55;
    if (qs.size() < 4) return 0;
    if (cs.compare(0, qs.size(), qs) == 0) return 50;
    // Allows one edit for 5 to 11 bytes without blanks, two from 12 and three from 18.
    if (qs.size() != 4 && edit_distance(qs, cs) <= std::max<i64>(1, (i64)qs.size() / 6)) return 40;
    return 0;
}

std::string street_display(std::string_view name) {
    std::string out;
    for (size_t pos = 0; pos < name.size();) {
        u32 c = utf8_decode(name, &pos);
        if (c < 128) {
            out += (char)c;
            continue;
        }
        std::string_view f = fold_latin(c);
        // ASCII blanks were copied above, so a blank here can only mean that the character has no
        // fold.
        if (f == " ") continue;
        bool upper = (c >= 192 && c <= 222) || (c >= 256 && c <= 382 && c % 2 == 0);
        // Every letter of a longer fold is raised, so a capital Æ becomes "AE".
        for (char ch : f) out += upper ? (char)std::toupper((unsigned char)ch) : ch;
    }
    return out;
}

// The three spans run in parallel by index. The edit distance is tried only when no score is
// positive, so any scored match shuts out the near misses.
void suggest(std::span<const std::string> names, std::span<const std::string> norms, std::string_view q,
             std::span<const i64> scores, std::vector<std::string>* list) {
    std::vector<std::pair<i64, size_t>> cands;  // (score, index)
    for (size_t i = 0; i < names.size() && i < scores.size(); i++)
        if (scores[i] > 0) cands.push_back({scores[i], i});
    if (cands.empty() && q.size() >= 3) {
        // One edit is allowed up to 7 bytes and two from 8.
        i64 limit = std::max<i64>(1, (i64)q.size() / 4);
        for (size_t i = 0; i < names.size() && i < norms.size(); i++) {
            i64 dist = edit_distance(q, norms[i]);
            // Subtracting from 100 lets the sort below put the nearest name first, as it does with
            // the highest score.
            if (dist <= limit) cands.push_back({100 - dist, i});
        }
    }
    std::sort(cands.begin(), cands.end(), [](const auto& a, const auto& b) {
        // Equal scores keep the order of names, so the result is the same on every run.
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    int added = 0;
    for (auto [score, i] : cands) {
        std::string d = street_display(names[i]);
        // Different mapped names can share one display form; a repeat is skipped and does not use
        // up one of the three places.
        if (std::find(list->begin(), list->end(), d) != list->end()) continue;
        list->push_back(std::move(d));
        if (++added == 3) break;
    }
}
