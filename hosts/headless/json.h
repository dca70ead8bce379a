#pragma once
// A small, strict JSON reader for the headless tools' input files. Errors name the line and
// column; nesting is bounded so a hostile file cannot exhaust the stack.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json {

struct Member;

struct Value {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Value> array;
    std::vector<Member> object;  // in file order, keys unique

    const Value* find(std::string_view key) const;
    bool isInteger() const;  // a number with no fractional part, within int range
};

struct Member {
    std::string key;
    Value value;
};

const char* TypeName(Value::Type type);

// The value of the whole text, or nothing with `error` set ("line L, column C: ...").
std::optional<Value> Parse(std::string_view text, std::string& error);

}  // namespace json
