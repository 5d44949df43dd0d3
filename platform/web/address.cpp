/*
 * Turns the query of a page address into PageOptions, or into an AddressFault with a message and
 * the place of the offending item. parseAddress takes the items between '&' from left to right,
 * and the first fault ends the parse. Each value is percent-decoded before the check of its
 * setting sees it. Results gather in a local PageOptions that replaces the caller's after the last
 * item has passed, so a refused address leaves the caller's options as they were.
 */
#include "platform/web/address.h"

#include <string>
#include <utility>

#include "platform/files/quote.h"
#include "platform/vga/key_script.h"
#include "platform/windowed/options.h"

namespace web {
namespace {

// Takes both cases, so 'c' and 'C' give 12; -1 marks a character that is no hex digit.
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
    // On a false return, out holds the part decoded so far.
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" has size 2 and i + 2 = 2, so it is refused,
        // while "%41" passes.
        if (i + 2 >= text.size()) {
            return false;
        }
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        // "%2C" gives 2 * 16 + 12 = 44, a comma.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Zero is refused because frames count from 1; frame is written on success alone.
bool parseFrame(const std::string& text, uint64_t& frame) {
    uint64_t value = 0;
    if (!vga::parseDecimal(text, UINT64_MAX, value) || value == 0) {
        return false;
    }
    frame = value;
    return true;
}

} // namespace

bool parseAddress(std::string_view query, PageOptions& options, AddressFault& fault) {
    // Kept with its '?', so that fault positions count from the start of what the caller passed.
    const std::string_view whole = query;
    if (!query.empty() && query.front() == '?') {
        query.remove_prefix(1);
    }
    PageOptions parsed;
    // These flags refuse repeats and also decide the start at the end, where presence alone
    // counts: pace=1 starts at once just as pace=0 does.
    bool seenKeys = false, seenFreeze = false, seenPace = false, seenSpeed = false,
         seenStart = false, seenAt = false;
    while (!query.empty()) {
        const size_t end = query.find('&');
        const std::string_view item = query.substr(0, end);
        // Must be taken before query moves on: in "?at=5&pace=2" the second item starts at 12 - 6
        // = 6.
        const size_t itemStart = whole.size() - query.size();
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        if (item.empty()) {
            continue; // "a=1&&b=2" and a trailing '&' carry nothing
        }
        const size_t equals = item.find('=');
        const std::string name(item.substr(0, equals));
        // Names are compared as written, without decoding, so "%61t=5" is not taken for at.
        bool* seen = name == "keys"     ? &seenKeys
                     : name == "freeze" ? &seenFreeze
                     : name == "pace"   ? &seenPace
                     : name == "speed"  ? &seenSpeed
                     : name == "start"  ? &seenStart
                     : name == "at"     ? &seenAt
                                        : nullptr;
        if (seen == nullptr) {
            continue; // not the page's: fbclid, utm_source and the like
        }
        auto refuse = [&](const std::string& message) {
            fault = {message, itemStart, item.size()};
            return false;
        };
        std::string value;
        // "at" without '=' is refused here; "at=" goes on with an empty value, which the setting's
        // own check judges.
        if (equals == std::string_view::npos) {
            return refuse("The setting " + name + " has no value: it is written " + name +
                          "=VALUE.");
        }
        if (!percentDecode(item.substr(equals + 1), value)) {
            return refuse(
                "The value of " + name + " has a broken %-escape (a % and two hex " +
                "digits stand for a character): " + files::inQuotes(item.substr(equals + 1)) + ".");
        }
        const std::string quoted = files::inQuotes(value);
        if (*seen) {
            return refuse("The setting " + name + " is given twice; it may be given once.");
        }
        *seen = true;
        if (name == "keys") {
            std::string why;
            if (!vga::parseKeyScript(value, parsed.keys, why)) {
                return refuse("The key script in keys cannot be played: " + why + ", in " + quoted +
                              ".");
            }
            if (parsed.keys.size() > MAX_KEYS) {
                return refuse("The key script in keys holds " + std::to_string(parsed.keys.size()) +
                              " keys, more than the page takes (" + std::to_string(MAX_KEYS) +
                              ").");
            }
            // Set for an empty script too: "keys=" types nothing but still counts as scripted.
            parsed.scripted = true;
        } else if (name == "freeze") {
            if (!parseFrame(value, parsed.freezeFrame)) {
                return refuse("freeze should be a frame number from 1 to 18446744073709551615, "
                              "not " +
                              quoted + ".");
            }
        } else if (name == "at") {
            // The message spells out the upper bound, so a change of MAX_AT_FRAME has to be made
            // there too.
            if (!vga::parseDecimal(value, windowed::MAX_AT_FRAME, parsed.at) || parsed.at == 0) {
                return refuse("at should be a frame number from 1 to 1000000, not " + quoted + ".");
            }
        } else if (name == "speed") {
            if (!windowed::parseSpeed(value, parsed.speed)) {
                return refuse("speed should be max or loop frames per second from 1 to 10000000 "
                              "(up to three decimals), not " +
                              quoted + ".");
            }
        } else if (name == "start") {
            if (value != "0" && value != "1") {
                return refuse("start should be 1 (at once, without the start card) or 0, not " +
                              quoted + ".");
            }
            // start=0 leaves the flag as it stands instead of clearing it.
            parsed.startAtOnce = parsed.startAtOnce || value == "1";
        } else if (value == "0" || value == "1") {
            // pace is the one name left here; a new setting needs its own branch earlier, or its 0
            // or 1 would set paced.
            parsed.paced = value == "1";
        } else {
            return refuse("pace should be 0 (no sleeping) or 1 (the retrace rate), not " + quoted +
                          ".");
        }
    }
    // The test mode starts at once, whatever start= says; a moment (keys=
    // with at=) is a link to share, and has its card.
    parsed.startAtOnce = parsed.startAtOnce || (seenKeys && !seenAt) || seenFreeze || seenPace;
    options = std::move(parsed);
    return true;
}

} // namespace web
