// The store file, a text file a person can read:
//
//   settings-store 1
//   bool "sound" true
//   int "coins" 250
//   double "volume" 0.75
//   text "name" "Zoë \"the ace\"\n"
//   end 4 8c1f03a2
//
// Keys and texts are JSON string literals, so any text fits on one line. The last line
// holds the number of entries and the CRC-32 of every byte before it: a file cut anywhere,
// or changed by anything but us, is detected.

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "engine/io/crc32.h"
#include "engine/io/json_string.h"
#include "engine/io/number_text.h"
#include "engine/storage/settings_store.h"

namespace engine {

namespace {

// The trailing space is part of the match, so the version number starts right after it.
constexpr std::string_view kMagic = "settings-store ";
constexpr int kFormat = 1;

std::string formatDouble(double d) {
    return engine::doubleToText(d);
}

// Reads a JSON string literal at s[pos]; leaves pos after its closing quote.
bool unquote(std::string_view s, std::size_t& pos, std::string& out) {
    // A null result from jsonUnquote means success.
    return jsonUnquote(s, pos, out) == nullptr;
}

// Parses one line without its newline: type, space, quoted key, space, value. Key and value may be
// partly filled when it answers false, so callers pass fresh ones for each line.
bool parseEntry(std::string_view line, std::string& key, SettingValue& value) {
    auto space = line.find(' ');
    if (space == std::string_view::npos) return false;
    std::string_view type = line.substr(0, space);
    std::size_t pos = space + 1;
    if (!unquote(line, pos, key)) return false;
    // The key is unquoted before this space is looked for, so spaces inside a key do no harm.
    if (pos >= line.size() || line[pos] != ' ') return false;
    std::string_view rest = line.substr(pos + 1);
    const char* b = rest.data();
    const char* e = rest.data() + rest.size();
    if (type == "bool") {
        if (rest != "true" && rest != "false") return false;
        value = rest == "true";
    } else if (type == "int") {
        int i = 0;
        auto [end, ec] = std::from_chars(b, e, i);
        // The whole rest must be consumed, so "12x" fails. A number too large for int fails too
        // instead of being clamped.
        if (ec != std::errc() || end != e) return false;
        value = i;
    } else if (type == "double") {
        double d = 0;
        if (!engine::textToDouble(rest, d)) return false;
        value = d;
    } else if (type == "text") {
        std::string text;
        std::size_t p = 0;
        // Nothing may follow the closing quote.
        if (!unquote(rest, p, text) || p != rest.size()) return false;
        value = std::move(text);
    } else {
        return false;
    }
    return true;
}

}  // namespace

const char* settingTypeName(const SettingValue& value) {
    static const char* names[] = {"bool", "int", "double", "text"};
    // The names must stand in the order of SettingValue's alternatives, and parseEntry() must know
    // the same words.
    return names[value.index()];
}

// The map iterates in key order, so equal settings give identical bytes. SettingsStore counts on
// this when it compares new content with what is on disk.
std::string encodeSettings(const std::map<std::string, SettingValue>& values) {
    std::string out = std::string(kMagic) + std::to_string(kFormat) + "\n";
    for (const auto& [key, value] : values) {
        out += settingTypeName(value);
        out += ' ';
        out += jsonQuoted(key);
        out += ' ';
        if (auto* b = std::get_if<bool>(&value)) out += *b ? "true" : "false";
        if (auto* i = std::get_if<int>(&value)) out += std::to_string(*i);
        if (auto* d = std::get_if<double>(&value)) out += formatDouble(*d);
        if (auto* s = std::get_if<std::string>(&value)) out += jsonQuoted(*s);
        out += '\n';
    }
    // With a 64-bit size the longest line is 4 + 20 + 1 + 8 + 1 characters and the terminator, 35
    // bytes.
    char end[48];
    // The checksum is taken before the end line is appended, so it covers the header and the
    // entries with their newlines.
    std::snprintf(end, sizeof end, "end %zu %08x\n", values.size(), crc32(out));
    return out + end;
}

// Accepts a file whole or not at all: header, end line and checksum are checked before any entry
// is parsed, and on failure values is left empty. The error text is set just on failure.
bool decodeSettings(std::string_view text, std::map<std::string, SettingValue>& values,
                    std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    values.clear();
    if (text.empty()) return fail("the file is empty");
    if (text.substr(0, kMagic.size()) != kMagic) return fail("not a settings file");
    auto headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos) return fail("the file is cut short");
    int format = 0;
    std::string_view version = text.substr(kMagic.size(), headerEnd - kMagic.size());
    auto [vend, vec] = std::from_chars(version.data(), version.data() + version.size(), format);
    if (vec != std::errc() || vend != version.data() + version.size()) {
        return fail("not a settings file");
    }
    // Tested apart from other mismatches so that format 2 is reported as newer, while 0 is merely
    // unknown.
    if (format > kFormat) {
        return fail("written by a newer version of the game (format " + std::to_string(format) +
                    ")");
    }
    if (format != kFormat) return fail("unknown format " + std::to_string(format));

    // The end line, after which nothing may follow.
    if (text.back() != '\n') return fail("the file is cut short (no end line)");
    // Searching from the second last byte skips the final newline and finds the one before the end
    // line. A store without entries finds the header's own newline, which is allowed.
    auto lastStart = text.rfind('\n', text.size() - 2);
    if (lastStart == std::string_view::npos || lastStart < headerEnd) {
        return fail("the file is cut short (no end line)");
    }
    ++lastStart;
    std::string_view endLine = text.substr(lastStart, text.size() - 1 - lastStart);
    std::size_t count = 0;
    std::uint32_t crc = 0;
    {
        if (endLine.substr(0, 4) != "end ") return fail("the file is cut short (no end line)");
        std::string_view rest = endLine.substr(4);
        auto sp = rest.find(' ');
        if (sp == std::string_view::npos) return fail("damaged end line");
        auto [c1, e1] = std::from_chars(rest.data(), rest.data() + sp, count);
        auto [c2, e2] = std::from_chars(rest.data() + sp + 1, rest.data() + rest.size(), crc, 16);
        // Both numbers must fill their fields, and the checksum must be exactly eight digits, as
        // the encoder pads it.
        if (e1 != std::errc() || c1 != rest.data() + sp || e2 != std::errc() ||
            c2 != rest.data() + rest.size() || rest.size() - sp - 1 != 8) {
            return fail("damaged end line");
        }
    }
    std::string_view body = text.substr(0, lastStart);
    if (crc32(body) != crc) return fail("checksum mismatch (the file was changed or damaged)");

    std::size_t pos = headerEnd + 1;
    int lineNo = 1;
    while (pos < body.size()) {
        ++lineNo;
        // The body ends in a newline, so this search succeeds for each line.
        auto nl = body.find('\n', pos);
        std::string_view line = body.substr(pos, nl - pos);
        pos = nl + 1;
        std::string key;
        SettingValue value;
        if (!parseEntry(line, key, value)) {
            values.clear();
            return fail("unreadable entry on line " + std::to_string(lineNo));
        }
        values.insert_or_assign(std::move(key), std::move(value));
    }
    // Also catches a repeated key: two lines with one key leave one map entry, and the count falls
    // short.
    if (values.size() != count) {
        values.clear();
        return fail("holds " + std::to_string(values.size()) + " entries, its end line says " +
                    std::to_string(count));
    }
    return true;
}

// Salvages the leading entries of a damaged store, ignoring checksum and count. It stops at the
// first line that does not parse, and answers how many distinct keys it holds.
std::size_t recoverSettings(std::string_view text, std::map<std::string, SettingValue>& values) {
    values.clear();
    const std::string header = std::string(kMagic) + std::to_string(kFormat) + "\n";
    // The exact header is required, since lines of another format could be misread as entries.
    if (text.substr(0, header.size()) != header) return 0;  // not ours, or another format
    std::size_t pos = header.size();
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        if (nl == std::string_view::npos) break;  // the line the cut went through
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        std::string key;
        SettingValue value;
        if (!parseEntry(line, key, value)) break;  // the end line, or where the damage starts
        values.insert_or_assign(std::move(key), std::move(value));
    }
    return values.size();
}

}  // namespace engine
