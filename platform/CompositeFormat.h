#pragma once

// Composite format texts as the platform fills them, for texts that come from terms, scenes or tables
// ("{0}秒", "{0:00}:{1:00}", "+{0}"): each place "{index[,width][:format]}" takes argument `index`,
// "{{" and "}}" are literal braces. Numbers are written by the invariant number texts
// (platform/NumberText.h):
//   integers   "" (plain), "D<n>", "X<n>" ("x<n>" in lower case), and the custom form of zeros
//              ("0", "00", "000": at least that many digits);
//   floats     "" (general text), "G<n>", "F<n>", "R" (platform::FormatSingle), and zeros with an
//              optional point ("00", "0.0", "00.00": integer digits and decimals);
//   doubles    "" (general text, 15 digits); with a format they are written as floats;
//   texts      as they are, whatever the format; true and false as "True" and "False".
// A width pads with spaces: on the left when positive, on the right when negative.
//
// A place that cannot be filled (an index without an argument, a format that does not suit the value,
// an unclosed brace) is left in the text as it is written, so a broken term shows on the screen instead
// of stopping the caller.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class FormatArg {
public:
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T value)
        : mValue(static_cast<std::int64_t>(value)) {}
    FormatArg(bool value)
        : mValue(std::string(value ? "True" : "False")) {}
    FormatArg(float value)
        : mValue(value) {}
    FormatArg(double value)
        : mValue(value) {}
    FormatArg(std::string_view value)
        : mValue(std::string(value)) {}
    FormatArg(const std::string& value)
        : mValue(value) {}
    FormatArg(const char* value)
        : mValue(std::string(value != nullptr ? value : "")) {}

    // The argument written with `format` (the part after ':'); false when the format does not suit it.
    bool Write(std::string_view format, std::string& out) const;

private:
    std::variant<std::int64_t, float, double, std::string> mValue;
};

std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args);
inline std::string CompositeFormat(std::string_view format, std::initializer_list<FormatArg> args) {
    return CompositeFormat(format, std::span<const FormatArg>(args.begin(), args.size()));
}

} // namespace platform
