#pragma once
// Property lists in their XML form: the data files of pictures, particle effects and
// layouts. A parsed list is a tree of Values.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

struct Value;
using ValueArray = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

struct Value {
    using Storage =
        std::variant<std::monostate, bool, std::int64_t, double, std::string, ValueArray, ValueMap>;
    Storage data;

    Value() = default;
    Value(bool b) : data(b) {}
    Value(int i) : data(std::int64_t{i}) {}
    Value(std::int64_t i) : data(i) {}
    Value(double d) : data(d) {}
    Value(const char* s) : data(std::string(s)) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(ValueArray a) : data(std::move(a)) {}
    Value(ValueMap m) : data(std::move(m)) {}

    bool isNull() const { return data.index() == 0; }
    bool isBool() const { return std::holds_alternative<bool>(data); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(data); }
    bool isDouble() const { return std::holds_alternative<double>(data); }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return std::holds_alternative<std::string>(data); }
    bool isArray() const { return std::holds_alternative<ValueArray>(data); }
    bool isMap() const { return std::holds_alternative<ValueMap>(data); }

    // Conversions as a data file means them: the text "12" is the number 12, the integer 12
    // is the text "12", a real becomes an integer by dropping its fraction, "true"/"yes"/a
    // non-zero number is true. What cannot be converted answers "" / 0 / false.
    std::string asString() const;
    std::int64_t asInt64() const;
    int asInt() const;  // clamped to the int range
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    bool asBool() const;
    // An empty array / map when the value is something else.
    const ValueArray& asArray() const;
    const ValueMap& asMap() const;

    // The entry of a map, or a null value when this is no map or the key is absent.
    const Value& operator[](const std::string& key) const;
    bool has(const std::string& key) const;

    bool operator==(const Value&) const = default;
};

struct PlistResult {
    Value value;
    std::string error;  // "line N: what is wrong"; empty when the list was read
    bool ok() const { return error.empty(); }
};

// Never throws: malformed input answers an error naming the problem and its line.
PlistResult parsePlist(std::string_view xml);

// Reads a property list whose root is a dictionary, through FileUtils. A missing file, a
// malformed one or another kind of root gives an empty map and a one-line *error
// ("<name>: <problem>"). Never throws.
ValueMap readPlistDictionary(const std::string& nameOrPath, std::string* error = nullptr);
// A property-list file larger than this is refused unread (ours are a few KiB).
inline constexpr std::size_t kMaxPlistFileBytes = std::size_t{8} << 20;

}  // namespace engine
