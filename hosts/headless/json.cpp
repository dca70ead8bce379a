#include "hosts/headless/json.h"

#include "engine/io/json_string.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace json {

namespace {

constexpr int kMaxDepth = 64;

class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<Value> document(std::string& error) {
        Value v;
        skipSpace();
        if (!value(v, 0)) {
            error = error_;
            return std::nullopt;
        }
        skipSpace();
        if (pos_ != text_.size()) {
            fail("unexpected text after the end of the document");
            error = error_;
            return std::nullopt;
        }
        return v;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;

    bool fail(const std::string& what) {
        if (!error_.empty()) return false;
        int line = 1, column = 1;
        for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        error_ =
            "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return false;
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++pos_;
    }

    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word)
            return fail("unexpected character '" + std::string(1, peek()) + "'");
        pos_ += word.size();
        return true;
    }

    bool value(Value& v, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        if (atEnd()) return fail("unexpected end of the file");
        switch (peek()) {
            case '{':
                return object(v, depth);
            case '[':
                return array(v, depth);
            case '"':
                v.type = Value::Type::String;
                return string(v.string);
            case 't':
                v.type = Value::Type::Bool;
                v.boolean = true;
                return literal("true");
            case 'f':
                v.type = Value::Type::Bool;
                v.boolean = false;
                return literal("false");
            case 'n':
                v.type = Value::Type::Null;
                return literal("null");
            default:
                return number(v);
        }
    }

    bool object(Value& v, int depth) {
        v.type = Value::Type::Object;
        ++pos_;
        skipSpace();
        if (peek() == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            if (peek() != '"') return fail("expected a key in double quotes");
            std::string key;
            if (!string(key)) return false;
            if (v.find(key) != nullptr) return fail("duplicate key \"" + key + "\"");
            skipSpace();
            if (peek() != ':') return fail("expected ':' after the key \"" + key + "\"");
            ++pos_;
            skipSpace();
            Value member;
            if (!value(member, depth + 1)) return false;
            v.object.push_back(Member{std::move(key), std::move(member)});
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == '}') {
                ++pos_;
                return true;
            }
            return fail(atEnd() ? "unexpected end of the file in an object"
                                : "expected ',' or '}' in an object");
        }
    }

    bool array(Value& v, int depth) {
        v.type = Value::Type::Array;
        ++pos_;
        skipSpace();
        if (peek() == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            Value element;
            if (!value(element, depth + 1)) return false;
            v.array.push_back(std::move(element));
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == ']') {
                ++pos_;
                return true;
            }
            return fail(atEnd() ? "unexpected end of the file in an array"
                                : "expected ',' or ']' in an array");
        }
    }

    bool string(std::string& out) {
        if (const char* problem = engine::jsonUnquote(text_, pos_, out)) return fail(problem);
        return true;
    }

    bool number(Value& v) {
        const std::size_t start = pos_;
        const auto digits = [&] {
            const std::size_t from = pos_;
            while (!atEnd() && peek() >= '0' && peek() <= '9') ++pos_;
            return pos_ > from;
        };
        if (peek() == '-') ++pos_;
        if (peek() == '0') {
            ++pos_;
        } else if (!digits()) {
            pos_ = start;
            return fail(atEnd() ? "unexpected end of the file"
                                : "unexpected character '" + std::string(1, peek()) + "'");
        }
        if (peek() == '.') {
            ++pos_;
            if (!digits()) return fail("expected digits after '.'");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (!digits()) return fail("expected digits in the exponent");
        }
        const std::string token(text_.substr(start, pos_ - start));
        v.type = Value::Type::Number;
        v.number = std::strtod(token.c_str(), nullptr);
        if (!std::isfinite(v.number)) return fail("number out of range");
        return true;
    }
};

}  // namespace

const Value* Value::find(std::string_view key) const {
    for (const auto& [k, v] : object)
        if (k == key) return &v;
    return nullptr;
}

bool Value::isInteger() const {
    return type == Type::Number && std::floor(number) == number &&
           number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

const char* TypeName(Value::Type type) {
    switch (type) {
        case Value::Type::Null:
            return "null";
        case Value::Type::Bool:
            return "a boolean";
        case Value::Type::Number:
            return "a number";
        case Value::Type::String:
            return "a string";
        case Value::Type::Array:
            return "an array";
        case Value::Type::Object:
            return "an object";
    }
    return "?";
}

std::optional<Value> Parse(std::string_view text, std::string& error) {
    return Parser(text).document(error);
}

}  // namespace json
