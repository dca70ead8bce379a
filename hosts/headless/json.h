#pragma once
// A strict JSON reader for the headless tools' input files, on the JSON library: the library
// reads the text; this layer adds what the tools need from a file a person wrote or a program
// made up: a repeated key in an object is an error (found in linear time, so a file with many
// keys cannot stall the reader), nesting is bounded so a hostile file cannot exhaust the stack
// of whatever walks it, and every error names the line and column.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace json {

using Value = nlohmann::json;

// Objects nested deeper than this are refused.
inline constexpr int kMaxDepth = 64;

// The value of the whole text, or nothing with `error` set ("line L, column C: ...").
std::optional<Value> Parse(std::string_view text, std::string& error);

enum class Type { Null, Bool, Number, String, Array, Object };
Type TypeOf(const Value& value);
// "null", "a boolean", "a number", "a string", "an array" or "an object".
const char* TypeName(Type type);

// The member of an object with that key, or nullptr (also when `object` is no object).
const Value* Find(const Value& object, std::string_view key);

// A number with no fractional part, within int range.
bool IsInteger(const Value& value);

}  // namespace json
