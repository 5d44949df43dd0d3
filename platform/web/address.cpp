/*
 * Reads the page's options from the query part of its address. parseAddress cuts the query at each
 * '&', looks the name up, decodes the value and passes it to the parser for that option. Names it
 * does not know are skipped, while a bad, missing or repeated value of a known one ends the parse
 * with a message. Results gather in a local PageOptions, which replaces the caller's only when the
 * whole query is good.
 */
#include "platform/web/address.h"

#include <string>
#include <utility>

#include "platform/vga/key_script.h"
#include "platform/windowed/options.h"

namespace web {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes %XX escapes ('+' stays '+': the key scripts use it as itself).
bool percentDecode(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: "%4" at the end of the text fails, "%41" just fits.
        if (i + 2 >= text.size()) {
            return false;
        }
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        // %2C gives 2 * 16 + 12 = 44, a comma. The loop's own ++i then steps past the last of the
        // three characters.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

bool parseFrame(const std::string& text, uint64_t& frame) {
    uint64_t value = 0;
    // Frames are numbered from 1, so 0 is refused although it is a valid decimal.
    if (!vga::parseDecimal(text, UINT64_MAX, value) || value == 0) {
        return false;
    }
    frame = value;
    return true;
}

} // namespace

bool parseAddress(std::string_view query, PageOptions& options, std::string& error) {
    if (!query.empty() && query.front() == '?') {
        query.remove_prefix(1);
    }
    PageOptions parsed;
    // These flags reject repeated options and, after the loop, help decide the start: keys=5:13
    // alone starts at once, while keys=5:13&at=40 keeps the start card.
    bool seenKeys = false, seenFreeze = false, seenPace = false, seenSpeed = false,
         seenStart = false, seenAt = false;
    while (!query.empty()) {
        const size_t end = query.find('&');
        const std::string_view item = query.substr(0, end);
        // An empty rest ends the loop, whether no '&' was left or the query ended in one.
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        if (item.empty()) {
            continue; // "a=1&&b=2" and a trailing '&' carry nothing
        }
        // Only the first '=' divides name from value, so a value may contain more of them. The
        // name is compared undecoded, so one written with escapes is not recognised.
        const size_t equals = item.find('=');
        const std::string_view name = item.substr(0, equals);
        bool* seen = name == "keys"     ? &seenKeys
                     : name == "freeze" ? &seenFreeze
                     : name == "pace"   ? &seenPace
                     : name == "speed"  ? &seenSpeed
                     : name == "start"  ? &seenStart
                     : name == "at"     ? &seenAt
                                        : nullptr;
        // Skipped before the value is looked at, so a missing value or broken escape in a foreign
        // parameter does no harm.
        if (seen == nullptr) {
            continue; // not the page's: fbclid, utm_source and the like
        }
        std::string value;
        if (equals == std::string_view::npos) {
            error = "'" + std::string(name) + "' needs a value (" + std::string(name) + "=...)";
            return false;
        }
        // Decoding comes after the split at '&', so a key script can hold that character as %26
        // without being cut in two.
        if (!percentDecode(item.substr(equals + 1), value)) {
            error = std::string(name) + ": a broken %-escape in '" +
                    std::string(item.substr(equals + 1)) + "'";
            return false;
        }
        if (*seen) {
            error = std::string(name) + " is given twice";
            return false;
        }
        *seen = true;
        if (name == "keys") {
            std::string why;
            if (!vga::parseKeyScript(value, parsed.keys, why)) {
                error = "keys '" + value + "': " + why;
                return false;
            }
            // The limit applies to the number of keys, not the length of the text, so it can only
            // be checked after parsing.
            if (parsed.keys.size() > MAX_KEYS) {
                error = "keys: " + std::to_string(parsed.keys.size()) +
                        " keys, more than the page takes (" + std::to_string(MAX_KEYS) + ")";
                return false;
            }
            // Set for an empty script too: "keys=" parses without error and counts as scripted
            // with no keys.
            parsed.scripted = true;
        } else if (name == "freeze") {
            if (!parseFrame(value, parsed.freezeFrame)) {
                error = "freeze '" + value +
                        "': expected a frame number from 1 to 18446744073709551615";
                return false;
            }
        } else if (name == "at") {
            // The upper limit is checked inside parseDecimal; 0 has to be refused separately, as
            // frames start at 1.
            if (!vga::parseDecimal(value, windowed::MAX_AT_FRAME, parsed.at) || parsed.at == 0) {
                error = "at '" + value + "': expected a frame number from 1 to 1000000";
                return false;
            }
        } else if (name == "speed") {
            if (!windowed::parseSpeed(value, parsed.speed)) {
                error = "speed '" + value +
                        "': expected max or loop frames per second, 1 to 10000000 (up to three "
                        "decimals)";
                return false;
            }
        } else if (name == "start") {
            if (value != "0" && value != "1") {
                error = "start '" + value + "': expected 1 (at once, no start card) or 0";
                return false;
            }
            parsed.startAtOnce = parsed.startAtOnce || value == "1";
        } else if (value == "0" || value == "1") {
            // Only pace can get here, since the other five known names have branches above. A new
            // option needs its own branch before this one, or its value would be read as pace.
            parsed.paced = value == "1";
        } else {
            error = "pace '" + value + "': expected 0 (no sleeping) or 1 (the retrace rate)";
            return false;
        }
    }
    // The test mode starts at once, whatever start= says; a moment (keys=
    // with at=) is a link to share, and has its card.
    parsed.startAtOnce = parsed.startAtOnce || (seenKeys && !seenAt) || seenFreeze || seenPace;
    options = std::move(parsed);
    return true;
}

} // namespace web
