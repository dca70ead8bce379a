#include "hosts/headless/json.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace json {

namespace {

// Reads the text for the library and remembers how far it has read, so that an error found
// between the library's tokens (a repeated key, too deep a nesting) can name its place too.
class CountingIterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}

    reference operator*() const {
        if (*furthest_ < at_ + 1) *furthest_ = at_ + 1;
        return *at_;
    }
    CountingIterator& operator++() {
        ++at_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++at_;
        return old;
    }
    bool operator==(const CountingIterator& o) const { return at_ == o.at_; }
    bool operator!=(const CountingIterator& o) const { return at_ != o.at_; }

  private:
    const char* at_ = nullptr;
    const char** furthest_ = nullptr;
};

// Builds the document from the library's events, refusing repeated keys and deep nesting.
class Builder : public nlohmann::json_sax<Value> {
  public:
    Value root;
    std::string error;  // our own fault, without its place; the library's, with it

    bool null() override { return put(nullptr); }
    bool boolean(bool v) override { return put(v); }
    bool number_integer(number_integer_t v) override { return put(v); }
    bool number_unsigned(number_unsigned_t v) override { return put(v); }
    bool number_float(number_float_t v, const string_t&) override {
        if (!std::isfinite(v)) return fail("number out of range");
        return put(v);
    }
    bool string(string_t& v) override { return put(std::move(v)); }
    bool binary(binary_t&) override { return fail("binary values are not JSON"); }

    bool start_object(std::size_t) override {
        if (!open(Value::object())) return false;
        keys_.emplace_back();
        return true;
    }
    bool key(string_t& k) override {
        if (!keys_.back().insert(k).second) return fail("duplicate key \"" + k + "\"");
        slot_ = &(*open_.back())[k];
        return true;
    }
    bool end_object() override {
        keys_.pop_back();
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return open(Value::array()); }
    bool end_array() override {
        open_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        // names its place; "[json.exception.out_of_range.406] number overflow ..." does not.
        const std::string what = e.what();
        const std::string mark = "parse error at ";
        if (const auto at = what.find(mark); at != std::string::npos) {
            error = what.substr(at + mark.size());
            placed = true;
        } else {
            const auto close = what.find("] ");
            error = close == std::string::npos ? what : what.substr(close + 2);
        }
        return false;
    }

    bool placed = false;  // `error` already names the line and column

  private:
    std::vector<Value*> open_;  // the arrays and objects being filled
    std::vector<std::unordered_set<std::string>> keys_;
    Value* slot_ = nullptr;  // the member whose key was just read

    bool fail(std::string what) {
        error = std::move(what);
        return false;
    }

    // Places a value in the open array or object, or as the root; returns where it went.
    Value* place(Value&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        Value& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    bool put(Value&& v) {
        place(std::move(v));
        return true;
    }
    bool open(Value&& v) {
        if (static_cast<int>(open_.size()) >= kMaxDepth) return fail("nesting too deep");
        open_.push_back(place(std::move(v)));
        return true;
    }
};

std::string place(std::string_view text, std::size_t offset) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::optional<Value> Parse(std::string_view text, std::string& error) {
    const char* furthest = text.data();
    CountingIterator first(text.data(), &furthest), last(text.data() + text.size(), &furthest);
    Builder builder;
    if (Value::sax_parse(first, last, &builder)) return std::move(builder.root);
    if (builder.placed) {
        error = builder.error;
    } else {
        // Its place is the end of the token the library just read.
        error =
            place(text, static_cast<std::size_t>(furthest - text.data())) + ": " + builder.error;
    }
    return std::nullopt;
}

Type TypeOf(const Value& value) {
    if (value.is_boolean()) return Type::Bool;
    if (value.is_number()) return Type::Number;
    if (value.is_string()) return Type::String;
    if (value.is_array()) return Type::Array;
    if (value.is_object()) return Type::Object;
    return Type::Null;  // the reader makes no other kind
}

const char* TypeName(Type type) {
    switch (type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "a boolean";
        case Type::Number:
            return "a number";
        case Type::String:
            return "a string";
        case Type::Array:
            return "an array";
        case Type::Object:
            return "an object";
    }
    return "?";
}

const Value* Find(const Value& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool IsInteger(const Value& value) {
    if (!value.is_number()) return false;
    const double n = value.get<double>();
    if (value.is_number_float() && std::floor(n) != n) return false;
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
    }
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

}  // namespace json
