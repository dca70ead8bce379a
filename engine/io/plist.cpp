/*
 * Turns property list XML into a tree of Value objects and converts those values leniently between
 * types. A Reader makes one forward pass over the text: document() reads the wrapper, value()
 * picks a parser by element name, and dict() and array() call value() again for what they hold.
 * The parsing steps share one position and report failure by returning false, with the first
 * message and its offset kept for run() to turn into a line number. The accessors on Value never
 * fail: a value that does not convert gives zero, false or something empty. The number parsers
 * serve both sides, strictly for XML elements and as a first attempt for strings.
 */
#include "engine/io/plist.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/io/file_utils.h"
#include "engine/io/number_text.h"
#include "engine/io/utf8.h"

namespace engine {

// ---- Value conversions ----

namespace {

// The result is a view into `s`, so it lives only as long as that text; text of nothing but
// whitespace gives an empty view.
std::string_view trimmed(std::string_view s) {
    const char* space = " \t\r\n";
    auto b = s.find_first_not_of(space);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(space);
    return s.substr(b, e - b + 1);
}

// Reads the sign separately and the digits as an unsigned magnitude, so the most negative value
// can be read although its positive counterpart does not fit. `out` is written only on success.
bool parseInt64(std::string_view text, std::int64_t& out) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    int base = 10;
    // The prefix is looked for after the sign, so "-0x10" is -16. A bare "0x" stays decimal and
    // fails at the 'x'.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    if (digits.empty() || digits.front() == '-' || digits.front() == '+') return false;
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    constexpr auto maxPositive =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        // The negative side reaches one further: 9223372036854775808 is accepted only with a
        // minus, and then gets min() directly, because negating it as a signed number would
        // overflow.
        if (magnitude > maxPositive + 1) return false;
        out = magnitude == maxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                           : -static_cast<std::int64_t>(magnitude);
    } else {
        if (magnitude > maxPositive) return false;
        out = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

// Surrounding whitespace and one leading '+' are removed here because textToDouble() refuses both.
bool parseDouble(std::string_view text, double& out) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    return textToDouble(text, out);
}

// Drops the fraction toward zero (2.9 gives 2, -2.9 gives -2) and saturates outside the 64-bit
// range.
std::int64_t doubleToInt64(double d) {
    if (std::isnan(d)) return 0;
    // The bound is 2^63, as the largest int64 has no exact double. The range is tested before the
    // cast because converting a double that does not fit is undefined behaviour.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// One shared object for failed lookups, so that operator[] can return a reference that stays
// valid.
const Value& nullValue() {
    static const Value v;
    return v;
}

}  // namespace

// Scalars become text; an array, a map or an empty value gives an empty string.
std::string Value::asString() const {
    if (auto* s = std::get_if<std::string>(&data)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&data)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&data)) {
        return doubleToText(*d);
    }
    if (auto* b = std::get_if<bool>(&data)) return *b ? "true" : "false";
    return {};
}

std::int64_t Value::asInt64() const {
    if (auto* i = std::get_if<std::int64_t>(&data)) return *i;
    if (auto* d = std::get_if<double>(&data)) return doubleToInt64(*d);
    if (auto* b = std::get_if<bool>(&data)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&data)) {
        std::int64_t i = 0;
        // The integer reading goes first because a double cannot hold every integer beyond 2^53.
        // "12.7" fails here and becomes 12 through the double; a whole number too large for 64
        // bits takes the same path and saturates.
        if (parseInt64(*s, i)) return i;
        double d = 0;
        if (parseDouble(*s, d)) return doubleToInt64(d);
    }
    return 0;
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647 with a 32-bit int.
int Value::asInt() const {
    std::int64_t i = asInt64();
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(i);
}

double Value::asDouble() const {
    if (auto* d = std::get_if<double>(&data)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&data)) return static_cast<double>(*i);
    if (auto* b = std::get_if<bool>(&data)) return *b ? 1.0 : 0.0;
    if (auto* s = std::get_if<std::string>(&data)) {
        double d = 0;
        if (parseDouble(*s, d)) return d;
    }
    return 0.0;
}

// Numbers are true when they are not zero. Strings are true for "true" or "yes" in any case, or
// for a nonzero number such as "1"; text that is neither is false.
bool Value::asBool() const {
    if (auto* b = std::get_if<bool>(&data)) return *b;
    if (auto* i = std::get_if<std::int64_t>(&data)) return *i != 0;
    if (auto* d = std::get_if<double>(&data)) return *d != 0.0;
    if (auto* s = std::get_if<std::string>(&data)) {
        std::string lower;
        for (char c : trimmed(*s)) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (lower == "true" || lower == "yes") return true;
        double d = 0;
        return parseDouble(lower, d) && d != 0.0;
    }
    return false;
}

// For another type this returns a shared empty array, so callers can loop without checking first.
// Otherwise the reference points into this value and lives no longer than it.
const ValueArray& Value::asArray() const {
    static const ValueArray empty;
    auto* a = std::get_if<ValueArray>(&data);
    return a ? *a : empty;
}

const ValueMap& Value::asMap() const {
    static const ValueMap empty;
    auto* m = std::get_if<ValueMap>(&data);
    return m ? *m : empty;
}

// A missing key and a value that is not a map give the same null value, so lookups can be chained,
// as in v["a"]["b"], without testing each step. Nothing is inserted; has() tells a missing key
// from one that is present.
const Value& Value::operator[](const std::string& key) const {
    auto* m = std::get_if<ValueMap>(&data);
    if (!m) return nullValue();
    auto it = m->find(key);
    return it == m->end() ? nullValue() : it->second;
}

bool Value::has(const std::string& key) const {
    auto* m = std::get_if<ValueMap>(&data);
    return m && m->count(key) > 0;
}

// ---- The XML reader ----
// Property lists use a small, regular part of XML: elements without meaningful attributes,
// text with the five named entities and numeric character references, comments, CDATA and
// the declaration and document type headers. This reader accepts exactly that and names the
// line of anything else.

namespace {

// Each nested list takes several stack frames, so the depth is bounded to keep the recursion from
// exhausting the stack.
constexpr int kMaxDepth = 256;

// One tag as tag() read it. The name is a view into the document text, not a copy.
struct Tag {
    enum Kind { Open, Close, Empty } kind = Open;
    std::string_view name;
    std::size_t at = 0;  // offset of its '<', for messages
    std::string describe() const {
        std::string n(name);
        return kind == Close ? "</" + n + ">" : kind == Empty ? "<" + n + "/>" : "<" + n + ">";
    }
};

// A reader for a single run: the position only moves forward and the error is never reset. It
// holds a view, so the text must outlive it.
class Reader {
  public:
    explicit Reader(std::string_view s) : s_(s) {}

    PlistResult run() {
        PlistResult result;
        if (!document(result.value)) {
            // Drops whatever was built before the fault, so a failed parse hands out no partial
            // tree.
            result.value = Value();
            result.error = "line " + std::to_string(lineOf(errorAt_)) + ": " + error_;
        }
        return result;
    }

  private:
    // Keeps only the first message, the one nearest the cause. Returning false lets callers write
    // `return fail(...)`.
    bool fail(std::size_t at, std::string message) {
        if (error_.empty()) {
            error_ = std::move(message);
            errorAt_ = at;
        }
        return false;
    }

    int lineOf(std::size_t at) const {
        int line = 1;
        for (std::size_t i = 0; i < at && i < s_.size(); ++i) line += s_[i] == '\n';
        return line;
    }

    bool startsWith(std::string_view prefix) const {
        return s_.substr(pos_, prefix.size()) == prefix;
    }

    // Skips the given terminator-ended construct (comment, declaration, ...).
    bool skipPast(std::string_view end, const char* what) {
        std::size_t start = pos_;
        auto found = s_.find(end, pos_);
        if (found == std::string_view::npos)
            return fail(start, std::string("unterminated ") + what);
        pos_ = found + end.size();
        return true;
    }

    // An internal subset in square brackets holds declarations with their own '>', so only a '>'
    // outside the brackets ends the header.
    bool skipDoctype() {
        std::size_t start = pos_;
        int brackets = 0;
        for (; pos_ < s_.size(); ++pos_) {
            char c = s_[pos_];
            if (c == '[') ++brackets;
            if (c == ']') --brackets;
            if (c == '>' && brackets <= 0) {
                ++pos_;
                return true;
            }
        }
        return fail(start, "unterminated <!DOCTYPE>");
    }

    // Whitespace, comments, processing instructions and the document type, between elements.
    bool skipMisc() {
        // On success the position is at a '<' that starts a tag, or at the end of the text. tag()
        // relies on this when it steps over the '<' without looking.
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (startsWith("<!--")) {
                if (!skipPast("-->", "comment")) return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>", "<?...?> declaration")) return false;
            } else if (startsWith("<!DOCTYPE")) {
                if (!skipDoctype()) return false;
            } else if (c == '<') {
                return true;
            } else {
                // Without a later '<' the search gives npos and substr() clips the length to the
                // rest of the text. The quoted part is cut to 20 bytes to keep the message short.
                std::size_t end = s_.find('<', pos_);
                std::string_view text = trimmed(s_.substr(pos_, end - pos_));
                if (text.size() > 20) text = text.substr(0, 20);
                return fail(pos_, "unexpected text \"" + std::string(text) + "\" between elements");
            }
        }
        return true;
    }

    // Bytes from 0x80 up count as name characters, so non-ASCII UTF-8 names are read whole and can
    // be shown in messages.
    static bool isNameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.' || c == ':' ||
               static_cast<unsigned char>(c) >= 0x80;
    }

    // Skips what may stand between elements, then reads one tag and leaves the position just after
    // its '>'. `expecting` is used only in the message for a file that ends too early.
    bool tag(Tag& t, const char* expecting) {
        if (!skipMisc()) return false;
        if (pos_ >= s_.size()) {
            return fail(s_.size(), std::string("unexpected end of file, expected ") + expecting);
        }
        t.at = pos_;
        ++pos_;  // '<'
        t.kind = Tag::Open;
        if (pos_ < s_.size() && s_[pos_] == '/') {
            t.kind = Tag::Close;
            ++pos_;
        }
        std::size_t nameStart = pos_;
        while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
        t.name = s_.substr(nameStart, pos_ - nameStart);
        if (t.name.empty()) return fail(t.at, "malformed tag");
        // Attributes (plist version="1.0") carry nothing we need; check their shape only.
        while (true) {
            while (pos_ < s_.size() &&
                   (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n')) {
                ++pos_;
            }
            if (pos_ >= s_.size()) return fail(t.at, "unterminated tag <" + std::string(t.name));
            char c = s_[pos_];
            if (c == '>') {
                ++pos_;
                return true;
            }
            // Only an opening tag may turn into an empty one: <true/> becomes Empty, while
            // "</true/>" falls through to the error below.
            if (c == '/' && t.kind == Tag::Open && pos_ + 1 < s_.size() && s_[pos_ + 1] == '>') {
                t.kind = Tag::Empty;
                pos_ += 2;
                return true;
            }
            if (t.kind == Tag::Close || !isNameChar(c)) {
                return fail(pos_, "malformed tag <" + std::string(t.name));
            }
            while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
            if (pos_ + 1 >= s_.size() || s_[pos_] != '=' ||
                (s_[pos_ + 1] != '"' && s_[pos_ + 1] != '\'')) {
                return fail(pos_, "malformed attribute in <" + std::string(t.name) + ">");
            }
            // The value runs to the same kind of quote that opened it, so a '>' or the other quote
            // inside does not end the tag.
            char quote = s_[pos_ + 1];
            auto close = s_.find(quote, pos_ + 2);
            if (close == std::string_view::npos) {
                return fail(pos_, "unterminated attribute in <" + std::string(t.name) + ">");
            }
            pos_ = close + 1;
        }
    }

    bool entity(std::string& out) {
        std::size_t start = pos_;
        auto semi = s_.find(';', pos_);
        // The distance limit makes a stray '&' with a semicolon far behind it report a missing
        // entity, not a long unknown name. The longest plain form, "&#x10FFFF;", has its semicolon
        // 9 bytes on.
        if (semi == std::string_view::npos || semi - pos_ > 12) {
            return fail(start, "'&' that starts no entity (write &amp;)");
        }
        std::string_view name = s_.substr(pos_ + 1, semi - pos_ - 1);
        pos_ = semi + 1;
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            std::string_view digits = name.substr(1);
            int base = 10;
            if (digits[0] == 'x' || digits[0] == 'X') {
                digits.remove_prefix(1);
                base = 16;
            }
            std::uint32_t cp = 0;
            auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), cp, base);
            // The digits must be used up completely, and zero, surrogates and values above
            // 0x10FFFF are refused before encoding. "&#x41;" passes as 65, the letter A.
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
                cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                return fail(start, "bad character reference &" + std::string(name) + ";");
            }
            appendUtf8(out, static_cast<char32_t>(cp));
        } else {
            return fail(start, "unknown entity &" + std::string(name) + ";");
        }
        return true;
    }

    // The text of an element up to its closing tag.
    bool text(const Tag& open, std::string& out) {
        // <string/> leaves `out` as it was and has no closing tag to look for.
        if (open.kind == Tag::Empty) return true;
        while (true) {
            if (pos_ >= s_.size()) {
                return fail(s_.size(), "unexpected end of file inside <" + std::string(open.name) +
                                           "> opened on line " + std::to_string(lineOf(open.at)));
            }
            char c = s_[pos_];
            if (c == '&') {
                if (!entity(out)) return false;
            } else if (c != '<') {
                // Copies a whole run up to the next markup at once. Whitespace is kept, since it
                // belongs to a string; number parsing trims it later.
                auto stop = s_.find_first_of("<&", pos_);
                if (stop == std::string_view::npos) stop = s_.size();
                out.append(s_.substr(pos_, stop - pos_));
                pos_ = stop;
            } else if (startsWith("<!--")) {
                // A comment adds nothing and the text around it joins: "ab<!-- x -->cd" reads as
                // "abcd".
                if (!skipPast("-->", "comment")) return false;
            } else if (startsWith("<![CDATA[")) {
                // Starts after the 9 characters of the opening mark. The content is copied raw, so
                // "&amp;" inside stays five characters.
                std::size_t start = pos_ + 9;
                auto end = s_.find("]]>", start);
                if (end == std::string_view::npos) return fail(pos_, "unterminated CDATA section");
                out.append(s_.substr(start, end - start));
                pos_ = end + 3;
            } else {
                // These elements hold text only, so the next tag has to be the matching close; a
                // nested element is an error.
                Tag t;
                if (!tag(t, "a closing tag")) return false;
                if (t.kind == Tag::Close && t.name == open.name) return true;
                return fail(t.at,
                            "expected </" + std::string(open.name) + "> but found " + t.describe());
            }
        }
    }

    // Expects the opening tag to be read already and consumes everything through the matching
    // close. `out` is set only when the element is complete.
    bool value(const Tag& open, Value& out, int depth) {
        if (open.kind == Tag::Close) return fail(open.at, "unexpected " + open.describe());
        // The outermost value has depth 1 and each dictionary or array adds one, so 256 levels
        // pass and the next fails.
        if (depth > kMaxDepth) return fail(open.at, "lists nested too deeply");
        std::string_view n = open.name;
        if (n == "dict") return dict(open, out, depth);
        if (n == "array") return array(open, out, depth);
        if (n == "string" || n == "date" || n == "data") {
            std::string s;
            if (!text(open, s)) return false;
            if (n == "data") {  // base64, kept as text; line breaks inside are not part of it
                std::string packed;
                for (char c : s) {
                    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') packed += c;
                }
                s = std::move(packed);
            }
            out = Value(std::move(s));
            return true;
        }
        if (n == "integer" || n == "real") {
            std::string s;
            if (!text(open, s)) return false;
            if (n == "integer") {
                std::int64_t i = 0;
                // An empty element such as <integer/> arrives here as empty text and is refused,
                // not read as zero. The message points at the opening tag.
                if (!parseInt64(s, i)) {
                    return fail(open.at, "bad integer \"" + std::string(trimmed(s)) +
                                             "\" (a whole number within 64 bits)");
                }
                out = Value(i);
            } else {
                double d = 0;
                if (!parseDouble(s, d)) {
                    return fail(open.at, "bad real \"" + std::string(trimmed(s)) + "\"");
                }
                out = Value(d);
            }
            return true;
        }
        if (n == "true" || n == "false") {
            std::string s;
            if (!text(open, s)) return false;
            // Both <true/> and <true></true> are accepted, with whitespace or comments inside but
            // no other text.
            if (!trimmed(s).empty()) return fail(open.at, "<" + std::string(n) + "> holds text");
            out = Value(n == "true");
            return true;
        }
        return fail(open.at, "unknown element " + open.describe());
    }

    // Reads key and value pairs until the closing tag. The map is built locally and moved into
    // `out` at the end.
    bool dict(const Tag& open, Value& out, int depth) {
        ValueMap map;
        if (open.kind == Tag::Empty) {
            out = Value(std::move(map));
            return true;
        }
        while (true) {
            Tag t;
            if (!tag(t, "</dict>")) return false;
            if (t.kind == Tag::Close) {
                if (t.name != "dict")
                    return fail(t.at, "expected </dict> but found " + t.describe());
                out = Value(std::move(map));
                return true;
            }
            if (t.name != "key") {
                return fail(t.at, "expected <key> in a dictionary but found " + t.describe());
            }
            std::string key;
            if (!text(t, key)) return false;
            Tag v;
            if (!tag(v, "a value")) return false;
            // Checked before value() is called, so the message can name the key that lacks its
            // value.
            if (v.kind == Tag::Close || v.name == "key") {
                return fail(v.at, "key \"" + key + "\" has no value");
            }
            Value item;
            if (!value(v, item, depth + 1)) return false;
            // A repeated key replaces the earlier value, so the last one in the file wins.
            map.insert_or_assign(std::move(key), std::move(item));
        }
    }

    // Works as dict() does but without keys: a tag that is not a close starts the next item, and
    // items keep their order in the file.
    bool array(const Tag& open, Value& out, int depth) {
        ValueArray items;
        if (open.kind == Tag::Empty) {
            out = Value(std::move(items));
            return true;
        }
        while (true) {
            Tag t;
            if (!tag(t, "</array>")) return false;
            if (t.kind == Tag::Close) {
                if (t.name != "array") {
                    return fail(t.at, "expected </array> but found " + t.describe());
                }
                out = Value(std::move(items));
                return true;
            }
            Value item;
            if (!value(t, item, depth + 1)) return false;
            items.push_back(std::move(item));
        }
    }

    // Reads the whole text: an optional byte order mark, the headers, one value with or without
    // the <plist> wrapper, and then nothing but whitespace, comments and declarations.
    bool document(Value& out) {
        // The whole text is checked first, so the strings, keys and messages built later come from
        // valid UTF-8.
        if (auto bad = firstInvalidUtf8(s_); bad != std::string_view::npos) {
            return fail(bad, "text is not valid UTF-8");
        }
        // The mark is three bytes and is not whitespace, so skipMisc() would report it as
        // unexpected text.
        if (startsWith("\xEF\xBB\xBF")) pos_ += 3;
        if (!skipMisc()) return false;
        // Caught here to give a clearer message than the one tag() has for an early end of file.
        if (pos_ >= s_.size()) return fail(pos_, "empty document");
        Tag t;
        if (!tag(t, "<plist>")) return false;
        if (t.kind == Tag::Open && t.name == "plist") {
            Tag inner;
            if (!tag(inner, "a value")) return false;
            if (inner.kind == Tag::Close && inner.name == "plist") {
                out = Value();  // an empty list
            } else {
                if (!value(inner, out, 1)) return false;
                // The wrapper holds a single value: a second one is read here in place of the
                // close and reported.
                Tag close;
                if (!tag(close, "</plist>")) return false;
                if (close.kind != Tag::Close || close.name != "plist") {
                    return fail(close.at, "expected </plist> but found " + close.describe());
                }
            }
        } else if (t.kind == Tag::Empty && t.name == "plist") {
            out = Value();
        } else if (!value(t, out, 1)) {  // a bare value without the <plist> wrapper
            return false;
        }
        if (!skipMisc()) return false;
        // skipMisc() has already refused loose text, so what is left here starts with another tag.
        if (pos_ < s_.size()) return fail(pos_, "unexpected content after the end of the list");
        return true;
    }

    std::string_view s_;
    // Offset of the next unread byte, shared by all parsing steps.
    std::size_t pos_ = 0;
    std::string error_;
    std::size_t errorAt_ = 0;
};

// Words for the message about a wrong root. It has no case for a map, because the caller asks only
// after ruling one out.
const char* kindName(const Value& v) {
    if (v.isArray()) return "an array";
    if (v.isString()) return "a string";
    if (v.isNumber()) return "a number";
    if (v.isBool()) return "a boolean";
    return "empty";
}

}  // namespace

// The values own their strings, so `xml` may be released once this returns.
PlistResult parsePlist(std::string_view xml) {
    return Reader(xml).run();
}

// Failure at any stage, from finding the file to the type of its root, gives an empty map. An
// empty dictionary looks the same, so a caller that must tell them apart has to pass `error`.
ValueMap readPlistDictionary(const std::string& nameOrPath, std::string* error) {
    auto setError = [&](const std::string& message) {
        if (error) *error = nameOrPath + ": " + message;
        return ValueMap();
    };
    // Cleared first, so a message from an earlier call does not survive a successful one.
    if (error) error->clear();
    std::string path = FileUtils::shared().fullPathFor(nameOrPath);
    if (path.empty()) return setError("file not found");
    FileRead text = readRegularFile(path, kMaxPlistFileBytes);
    if (!text.ok()) return setError(text.why);
    PlistResult result = parsePlist(
        std::string_view(reinterpret_cast<const char*>(text.bytes.data()), text.bytes.size()));
    if (!result.ok()) return setError(result.error);
    // An empty <plist/> parses without error but stops here, as its root is not a dictionary.
    if (!result.value.isMap()) {
        return setError(std::string("the root is ") + kindName(result.value) +
                        ", not a dictionary");
    }
    // Moves the map out of the local result, which saves copying the whole tree; the isMap() check
    // above keeps std::get from throwing.
    return std::move(std::get<ValueMap>(result.value.data));
}

}  // namespace engine
