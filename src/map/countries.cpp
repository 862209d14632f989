#include "map/countries.h"

static constexpr std::string_view COUNTRY_CODES[COUNTRY_COUNT] = {
    "US", "AF", "AX", "AL", "DZ", "AS", "AD", "AO", "AI", "AG", "AR", "AM", "AW", "AU", "AT", "AZ", "BS", "BH", "BD",
    "BB", "BY", "BE", "BZ", "BJ", "BM", "BT", "BO", "BA", "BW", "VG", "BR", "BN", "BG", "BF", "BI", "KH", "CM", "CA",
    "CV", "KY", "CF", "TD", "CL", "CN", "CO", "KM", "CG", "CK", "CR", "HR", "CW", "CY", "CZ", "DK", "DJ", "DM", "DO",
    "CD", "EC", "EG", "SV", "GQ", "ER", "EE", "SZ", "ET", "FK", "FO", "FJ", "FI", "FR", "PF", "GA", "GM", "GE", "DE",
    "GH", "GI", "GR", "GL", "GD", "GU", "GT", "GG", "GN", "GW", "GY", "HT", "HN", "HK", "HU", "IS", "IN", "ID", "IQ",
    "IE", "IM", "IL", "IT", "CI", "JM", "JP", "JE", "JO", "KZ", "KE", "KI", "XK", "KW", "KG", "LA", "LV", "LB", "LS",
    "LR", "LY", "LI", "LT", "LU", "MO", "MG", "MW", "MY", "MV", "ML", "MT", "MH", "MR", "MU", "MX", "FM", "MD", "MC",
    "MN", "ME", "MS", "MA", "MZ", "MM", "MP", "NA", "NR", "NP", "NL", "NC", "NZ", "NI", "NE", "NG", "NU", "NF", "MK",
    "NO", "OM", "PK", "PW", "PS", "PA", "PG", "PY", "PE", "PH", "PN", "PL", "PT", "QA", "RO", "RU", "RW", "BL", "SH",
    "LC", "MF", "WS", "SM", "ST", "SA", "SN", "RS", "SC", "SL", "SG", "SX", "SK", "SI", "SB", "SO", "ZA", "KR", "SS",
    "ES", "LK", "KN", "PM", "VC", "SD", "SR", "SE", "CH", "TW", "TJ", "TZ", "TH", "TL", "TG", "TO", "TT", "TN", "TR",
    "TM", "TC", "TV", "AE", "UG", "UA", "GB", "UY", "VI", "UZ", "VU", "VE", "VN", "WF", "YE", "ZM", "ZW",
};

i64 country_search = -1;

i64 country_index(std::string_view code) {
    for (i64 i = 0; i < COUNTRY_COUNT; i++)
        if (COUNTRY_CODES[i] == code) return i;
    return -1;
}

std::string_view country_code(i64 index) { return COUNTRY_CODES[index >= 0 && index < COUNTRY_COUNT ? index : 0]; }

bool country_known(std::string_view code) { return code.size() == 2 && country_index(code) >= 0; }

bool country_code_plausible(std::string_view text) {
    if (text.empty() || text.size() > 8) return false;
    for (char ch : text) {
        bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-';
        if (!ok) return false;
    }
    return true;
}
