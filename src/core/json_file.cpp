/*
 * Turns files and text into JSON objects and reads single members out of them, handing back the
 * caller's fallback where a member does not fit. File reading goes through parse_json_object,
 * which adds the object test to the size and depth limits of parse_json. The text helpers at the
 * end stand apart and work on plain strings.
 */
#include "core/json_file.h"

#include <cctype>
#include <climits>
#include <cmath>

namespace batu {

std::optional<nlohmann::json> parse_json_object(const std::string& text) {
    auto value = parse_json(text);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

std::optional<nlohmann::json> read_json_object(const platform::Files& files, const std::string& name) {
    auto text = files.read_text(name);
    if (!text) return std::nullopt;
    return parse_json_object(*text);
}

std::string text_member(const nlohmann::json& object, const char* key, const std::string& fallback) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

double number_member(const nlohmann::json& object, const char* key, double fallback) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return fallback;
    const double value = it->get<double>();
    // An infinity or NaN has the number type too, but gives the fallback.
    return std::isfinite(value) ? value : fallback;
}

bool bool_member(const nlohmann::json& object, const char* key, bool fallback) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) return fallback;
    return it->get<bool>();
}

std::string trimmed(const std::string& text) {
    // The second scan stops at begin, so a text of blanks alone gives an empty string.
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

int leading_integer(const std::string& text) {
    const std::string t = trimmed(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    long long value = 0;
    bool any = false;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
        any = true;
        // Capping after each digit keeps the long long from overflowing however long the text is:
        // 99999999999 gives 2147483647, and with a minus sign -2147483647. Reading stops at the
        // first non-digit, so "12abc" gives 12.
        value = std::min<long long>(value * 10 + (t[i] - '0'), INT_MAX);
    }
    if (!any) return 0;
    return int(negative ? -value : value);
}

}  // namespace batu
