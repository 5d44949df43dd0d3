/*
 * Turns key scripts, given directly or as @FILE, into KeyPress entries. Both grammars run through
 * parse, whose spaced flag admits whitespace and switches fault positions from characters to lines
 * and columns. Each pass of its loop reads one R:K pair and then the separator after it.
 * readKeysArgument picks the grammar from the first character and puts the script or file name in
 * front of the message it gets back. Keys reach the caller's vector only after the whole script
 * has parsed.
 */
#include "platform/vga/key_script.h"

#include "platform/files/quote.h"
#include "platform/files/read_file.h"

namespace vga {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Where a fault stands, as the user counts: a character in a one-line script,
// a line and column in a file.
std::string placeOf(std::string_view script, size_t pos, bool lines) {
    if (!lines) {
        return "at character " + std::to_string(pos + 1);
    }
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < pos && i < script.size(); ++i) {
        if (script[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "at line " + std::to_string(line) + ", column " + std::to_string(pos - lineStart + 1);
}

bool parse(std::string_view script, bool spaced, std::vector<KeyPress>& keys, std::string& error) {
    std::vector<KeyPress> parsed;
    size_t pos = 0;
    auto fail = [&](const std::string& what) {
        // Reads pos at the moment of the call, so pos has to stand on the fault before fail is
        // called.
        error = placeOf(script, pos, spaced) + ": " + what;
        return false;
    };
    auto skipSpace = [&] {
        while (spaced && pos < script.size() && isSpace(script[pos])) {
            ++pos;
        }
    };
    // The end of a number: a separator or the end of the script.
    auto numberEnd = [&](char stop) {
        size_t end = pos;
        while (end < script.size() && script[end] != stop && !(spaced && isSpace(script[end]))) {
            ++end;
        }
        return end;
    };
    skipSpace();
    while (pos < script.size()) {
        const size_t frameEnd = numberEnd(':');
        uint64_t frame = 0;
        if (!parseDecimal(script.substr(pos, frameEnd - pos), UINT64_MAX, frame)) {
            return fail("expected a frame number 0-18446744073709551615 followed by ':'");
        }
        // Without a colon, as in "12", the number itself was good, so the fault is placed just
        // behind it, at character 3.
        if (frameEnd == script.size() || script[frameEnd] != ':') {
            pos = frameEnd;
            return fail("expected ':' and a key after the frame number");
        }
        pos = frameEnd + 1;
        uint64_t code = 0;
        if (pos < script.size() && script[pos] == '\'') {
            // The closing quote is looked for at a fixed distance, so the quoted character may
            // itself be a quote or a comma: ''' gives code 39.
            if (pos + 2 >= script.size() || script[pos + 2] != '\'') {
                return fail("expected one character between single quotes, such as '+'");
            }
            code = static_cast<uint8_t>(script[pos + 1]);
            pos += 3;
        } else {
            const size_t keyEnd = numberEnd(',');
            if (!parseDecimal(script.substr(pos, keyEnd - pos), 255, code)) {
                return fail("expected a key code 0-255 or a quoted character such as '+'");
            }
            pos = keyEnd;
        }
        parsed.push_back({frame, static_cast<uint8_t>(code)});
        const size_t keyEnd = pos;
        skipSpace();
        if (pos == script.size()) {
            break;
        }
        if (script[pos] != ',') {
            // No whitespace was skipped since the key ended, so two keys touch, as in 1:'a'2:5.
            if (pos == keyEnd) {
                return fail(spaced ? "expected ',' or a space between two keys"
                                   : "expected ',' between two keys");
            }
            continue; // whitespace alone separates two keys
        }
        ++pos;
        skipSpace();
        // Without this check the loop would simply end and a trailing comma would pass.
        if (pos == script.size()) {
            return fail("expected another key after ','");
        }
    }
    keys.insert(keys.end(), parsed.begin(), parsed.end());
    return true;
}

using files::inQuotes;

} // namespace

bool parseDecimal(std::string_view text, uint64_t max, uint64_t& value) {
    if (text.empty()) {
        return false;
    }
    uint64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests v * 10 + digit > max without computing it, so nothing can wrap even when max is
        // UINT64_MAX. With max 255 and v 25, digit 5 passes because (255 - 5) / 10 is 25, and
        // digit 6 fails because (255 - 6) / 10 is 24. The digit > max test comes first to keep the
        // subtraction from wrapping.
        if (digit > max || v > (max - digit) / 10) {
            return false;
        }
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

bool parseKeyScript(std::string_view script, std::vector<KeyPress>& keys, std::string& error) {
    return parse(script, false, keys, error);
}

bool parseKeyScriptText(std::string_view text, std::vector<KeyPress>& keys, std::string& error) {
    return parse(text, true, keys, error);
}

bool readKeysArgument(std::string_view argument, std::vector<KeyPress>& keys, std::string& error) {
    // An empty argument also goes to parseKeyScript, which accepts it and adds no keys.
    if (argument.empty() || argument[0] != '@') {
        std::string why;
        if (!parseKeyScript(argument, keys, why)) {
            error = inQuotes(argument) + ": " + why;
            return false;
        }
        return true;
    }
    const std::string path(argument.substr(1));
    if (path.empty()) {
        error = "'@': expected a file name after '@'";
        return false;
    }
    std::string text;
    std::string cause;
    switch (files::readFileUpTo(path, KEY_SCRIPT_FILE_LIMIT, text, cause)) {
    case files::ReadOutcome::Read:
        break;
    case files::ReadOutcome::Failed:
        error = "cannot read the key script " + inQuotes(path) + ": " + cause;
        return false;
    case files::ReadOutcome::TooLarge:
        error = "the key script " + inQuotes(path) + " is larger than " +
                std::to_string(KEY_SCRIPT_FILE_LIMIT >> 20) + " MiB";
        return false;
    }
    std::string why;
    if (!parseKeyScriptText(text, keys, why)) {
        error = "the key script " + inQuotes(path) + ": " + why;
        return false;
    }
    return true;
}

} // namespace vga
