#!/usr/bin/env python3
"""Writes the English country names of the custom-map screen ("country.XX")
into lang/en.lang, one for every code of the country table in
src/map/countries.cpp, from Debian's iso-codes package (apt install iso-codes).

The short common name is taken where the package has one; a few formal names
("Congo, The Democratic Republic of the") are replaced by the short form
players know, a letter the game's fonts lack is spelled without its mark, and
Kosovo, which has no ISO code, is named here.
Run from the repository root; the "# country" group of en.lang is rewritten.
"""
import json
import re
import sys

ISO = "/usr/share/iso-codes/json/iso_3166-1.json"
TABLE = "src/map/countries.cpp"
LANG = "lang/en.lang"

SHORT = {
    "AX": "Aland Islands",  # the game's Latin glyph page has no ring-above A
    "BN": "Brunei",
    "CD": "DR Congo",
    "FK": "Falkland Islands",
    "FM": "Micronesia",
    "MF": "Saint Martin",
    "PN": "Pitcairn Islands",
    "PS": "Palestine",
    "RU": "Russia",
    "SH": "Saint Helena",
    "SX": "Sint Maarten",
    "VG": "British Virgin Islands",
    "VI": "U.S. Virgin Islands",
    "XK": "Kosovo",
}


def table_codes():
    text = open(TABLE, encoding="utf-8").read()
    start = text.index("constexpr Country COUNTRIES")
    block = text[start:text.index("};", start)]
    return re.findall(r'\{"([A-Z]{2})", "', block)


def main():
    iso = {e["alpha_2"]: e for e in json.load(open(ISO, encoding="utf-8"))["3166-1"]}
    codes = table_codes()
    if len(codes) != 226:
        sys.exit("expected 226 codes in %s, found %d" % (TABLE, len(codes)))
    lines = []
    for code in sorted(codes):
        name = SHORT.get(code) or iso[code].get("common_name") or iso[code]["name"]
        if "," in name or "(" in name:
            sys.exit("%s: no short name for %r" % (code, name))
        lines.append("country.%s = %s\n" % (code, name))

    old = open(LANG, encoding="utf-8").read().split("\n\n")
    groups = [g for g in old if not g.startswith("# country\n")]
    new = "# country\n" + "".join(lines).rstrip("\n")
    # Groups are kept in key order.
    at = next(i for i, g in enumerate(groups) if g.startswith("# ") and i > 0 and g.split("\n", 1)[0][2:] > "country")
    groups.insert(at, new)
    open(LANG, "w", encoding="utf-8").write("\n\n".join(groups))


if __name__ == "__main__":
    main()
