/*
 * Measures text by summing per-character advances, and builds fitting and wrapping on those sums:
 * text_wrap_lines asks text_wrap_break for a break point, which relies on text_fit_len, which in
 * turn starts from text_fit. Advances follow the font slot, while trimming and break rules follow
 * the language's code page. Most results are views into the caller's string, which must outlive
 * them.
 */
#include "text/text_measure.h"

#include "lang/glyphs.h"
#include "lang/lang.h"
#include "text/font_slots.h"
#include "text/text.h"

namespace {

bool unicode_language() { return lang_table.codepage == Codepage::Unicode; }

// Vowels written before their consonant: a line must not end right after one.
bool thai_leading_vowel(u32 c) { return c >= 0x0E40 && c <= 0x0E44; }
// Vowels and marks that attach to the preceding consonant: a line must not start with one.
bool thai_no_start(u32 c) { return (c >= 0x0E30 && c <= 0x0E3A) || c == 0x0E45 || (c >= 0x0E47 && c <= 0x0E4E); }

bool unicode_space(u32 c) {
    return (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_cont(u8 b) { return (b & 0xC0) == 0x80; }

// The code point that ends exactly at byte c (U+FFFD when the bytes before c
// are not one whole character) and its length.
u32 char_before(std::string_view s, size_t c, size_t* len) {
    *len = 1;
    // A UTF-8 character has at most four bytes, so the search for its lead byte goes back no
    // further. For the three bytes E0 B9 80 ending at c = 3 it stops at index 0 and the length
    // becomes 3.
    size_t lowest = c >= 4 ? c - 4 : 0;
    for (size_t j = c; j > lowest; j--) {
        if (is_cont((u8)s[j - 1])) continue;
        size_t pos = j - 1;
        u32 cp = utf8_decode(s.substr(0, c), &pos);
        if (pos != c) return 0xFFFD;
        *len = c - (j - 1);
        return cp;
    }
    return 0xFFFD;
}

}  // namespace

// Byte n is the first one dropped; while it is a continuation byte the cut moves back. With bytes
// 61 C3 A9 and max 2, it moves from 2 to 1 and leaves just 61.
std::string_view text_cut_bytes(std::string_view s, size_t max) {
    if (s.size() <= max) return s;
    size_t n = max;
    while (n > 0 && is_cont((u8)s[n])) n--;
    return s.substr(0, n);
}

std::string text_one_line(std::string_view s, size_t max) {
    std::string out;
    for (char c : s)
        if ((u8)c >= 32 && (u8)c != 127) out.push_back(c);
    out.resize(text_cut_bytes(out, max).size());
    return out;
}

std::string_view text_trim(std::string_view s) {
    bool uni = unicode_language();
    while (!s.empty()) {
        u8 b = (u8)s[0];
        if (b < 128) {
            if (!unicode_space(b)) break;
            s.remove_prefix(1);
            continue;
        }
        // In a single-byte code page a high byte is a printable character of its own, not part of
        // UTF-8, so trimming stops there.
        if (!uni) break;
        size_t pos = 0;
        u32 cp = utf8_decode(s, &pos);
        if (!unicode_space(cp)) break;
        s.remove_prefix(pos);
    }
    while (!s.empty()) {
        u8 b = (u8)s.back();
        if (b < 128) {
            if (!unicode_space(b)) break;
            s.remove_suffix(1);
            continue;
        }
        if (!uni) break;
        size_t len = 0;
        u32 cp = char_before(s, s.size(), &len);
        if (!unicode_space(cp)) break;
        s.remove_suffix(len);
    }
    return s;
}

f32 text_width(i64 slot, std::string_view s) {
    Font_Slot* f = font_slot_get(slot);
    // No slot record means a built-in font: one cell per byte.
    if (!f) return (f32)s.size();
    f32 w = 0;
    if (!f->unicode) {
        // The cast keeps bytes from 128 up from becoming negative indexes where char is signed.
        for (char ch : s) w += f->advances[(u8)ch];
        return w;
    }
    for (size_t i = 0; i < s.size();) {
        u8 b = (u8)s[i];
        if (b < 128) {
            w += f->advances[b];
            i++;
        } else {
            w += font_cp_advance(slot, utf8_decode(s, &i));
        }
    }
    return w;
}

std::string_view text_fit(std::string_view s, f32 width) {
    i64 slot = font_current_slot();
    Font_Slot* f = font_slot_get(slot);
    if (!f) {
        f32 n = width < 0 ? 0 : width;
        size_t k = n >= (f32)s.size() ? s.size() : (size_t)n;
        return s.substr(0, k);
    }
    // The small allowance keeps float rounding in the sum from pushing out text that fits exactly.
    f32 allowed = width + 0.001f, sum = 0;
    for (size_t i = 0; i < s.size();) {
        size_t next = i;
        f32 adv;
        if (f->unicode && (u8)s[i] >= 128) {
            adv = font_cp_advance(slot, utf8_decode(s, &next));
        } else {
            adv = f->advances[(u8)s[i]];
            next = i + 1;
        }
        if (sum + adv > allowed) return s.substr(0, i);
        sum += adv;
        i = next;
    }
    return s;
}

i64 text_fit_len(std::string_view s, i64 width) {
    size_t c = text_fit(s, (f32)width).size();
    bool uni = unicode_language();
    if (c == 0) {
        if (s.empty()) return 0;
        // Even a character wider than the line is taken, so that callers looping over the text
        // always move forward.
        c = 1;
        if (uni && (u8)s[0] >= 0xC0) {
            size_t pos = 0;
            utf8_decode(s, &pos);
            c = pos;
        }
    }
    if (uni && c > 0 && c < s.size()) {
        // Steps back one character at a time until the cut parts no cluster. With U+0E01 U+0E40
        // U+0E01 and c = 6, the character before the cut is a leading vowel, so the cut moves to
        // 3. If no place is found before the start, the original c is kept.
        size_t cut = c;
        while (true) {
            size_t pos = cut;
            u32 f = utf8_decode(s, &pos);
            size_t len = 0;
            u32 h = char_before(s, cut, &len);
            if (!thai_leading_vowel(h) && !thai_no_start(f)) return (i64)cut;
            if (len >= cut) break;  // moving back would reach the start
            cut -= len;
        }
    }
    return (i64)c;
}

i64 text_wrap_break(std::string_view s, i64 width) {
    // One extra byte lets a space just past the fitting text count: "hello world" at width 5 looks
    // at "hello " and breaks at 5.
    size_t p = (size_t)text_fit_len(s, width) + 1;
    if (p > s.size()) p = s.size();
    std::string_view head = s.substr(0, p);
    size_t b = head.rfind(' ');
    i64 answer = b == std::string_view::npos ? -1 : (i64)b;
    if (unicode_language()) {
        size_t z = head.rfind("\xE2\x80\x8B");
        if (z != std::string_view::npos && (i64)z > answer) answer = (i64)z;
    }
    return answer;
}

// With a built-in font and width 3, "aa bbb c" gives "aa", "bbb", "c" and returns false; with room
// for two lines it returns true and the rest is "c".
bool text_wrap_lines(std::string_view s, i64 width, std::span<std::string_view> lines, i64* count,
                     std::string_view* rest_out) {
    std::string_view rest = text_trim(s);
    *count = 0;
    if (rest_out) *rest_out = {};
    if (width < 1 || rest.empty()) return false;
    i64 slot = font_current_slot();
    for (size_t i = 0; i < lines.size(); i++) {
        if (text_width(slot, rest) <= (f32)width) {
            lines[i] = rest;
            *count = (i64)i + 1;
            return false;
        }
        i64 g = text_wrap_break(rest, width);
        // No break point, or one at the very start, would give an empty line, so the text is cut
        // at the width instead.
        if (g < 1) g = text_fit_len(rest, width);
        lines[i] = text_trim(rest.substr(0, (size_t)g));
        rest = text_trim(rest.substr((size_t)g));
        if (rest.empty()) {
            *count = (i64)i + 1;
            return false;
        }
    }
    *count = (i64)lines.size();
    if (rest_out) *rest_out = rest;
    return true;
}

void text_print_centred(std::string_view s, f32 x, f32 y, f32 cell, f32 ui_w, f32 ui_h, i64 slot) {
    // Cell 16 on a 640-unit width makes a 320-pixel canvas, 40 cells across. Centring 10 cells on
    // x = 320 puts the cursor at 20 - 5 = 15.
    text_canvas(ui_w * 8 / cell, ui_h * 8 / cell);
    text_pos(x / cell - text_width(slot, s) / 2, y / cell);
    text_print(s);
}
