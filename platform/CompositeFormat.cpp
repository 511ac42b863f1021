#include "platform/CompositeFormat.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace platform {
namespace {

// A custom numeric format of zeros with an optional point: the integer digits and the decimals.
bool ZeroPattern(std::string_view format, int& integerDigits, int& decimals) {
    const std::size_t point = format.find('.');
    const std::string_view whole = format.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : format.substr(point + 1);
    const auto zeros = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c == '0'; });
    };
    if (whole.empty() || !zeros(whole) || !zeros(fraction) ||
        (point != std::string_view::npos && fraction.empty())) {
        return false;
    }
    integerDigits = static_cast<int>(whole.size());
    decimals = static_cast<int>(fraction.size());
    return true;
}

// Leading zeros after the sign so that at least `digits` digits stand before the point.
std::string PadInteger(std::string text, int digits) {
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t point = std::min(text.find('.'), text.size());
    const int have = static_cast<int>(point - start);
    if (have < digits) {
        text.insert(start, static_cast<std::size_t>(digits - have), '0');
    }
    return text;
}

// The digits after a standard format's letter: none, or 0 to 99.
bool Precision(std::string_view digits, int& precision) {
    if (digits.empty()) {
        precision = -1;
        return true;
    }
    if (digits.size() > 2 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    precision = std::stoi(std::string(digits));
    return true;
}

bool WriteInteger(std::int64_t value, std::string_view format, std::string& out) {
    if (format.empty()) {
        out += FormatInteger(value);
        return true;
    }
    int integerDigits = 0;
    int decimals = 0;
    if (ZeroPattern(format, integerDigits, decimals)) {
        std::string text = FormatInteger(value, integerDigits);
        if (decimals > 0) {
            text += "." + std::string(static_cast<std::size_t>(decimals), '0');
        }
        out += text;
        return true;
    }
    const char letter = format[0];
    int precision = 0;
    if (!Precision(format.substr(1), precision)) {
        return false;
    }
    switch (letter) {
    case 'D':
    case 'd':
        out += FormatInteger(value, std::max(precision, 1));
        return true;
    case 'X':
    case 'x': {
        std::string text = FormatHex(value, std::max(precision, 1));
        if (letter == 'x') {
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        }
        out += text;
        return true;
    }
    default:
        // F, G and R of an integer read it as a number with decimals.
        try {
            out += FormatSingle(static_cast<float>(value), format);
            return true;
        } catch (const std::invalid_argument&) {
            return false;
        }
    }
}

bool WriteFloat(float value, std::string_view format, std::string& out) {
    int integerDigits = 0;
    int decimals = 0;
    if (!format.empty() && ZeroPattern(format, integerDigits, decimals)) {
        out += PadInteger(FormatSingleFixed(value, decimals), integerDigits);
        return true;
    }
    try {
        out += FormatSingle(value, format);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

} // namespace

bool FormatArg::Write(std::string_view format, std::string& out) const {
    if (const auto* integer = std::get_if<std::int64_t>(&mValue)) {
        return WriteInteger(*integer, format, out);
    }
    if (const auto* single = std::get_if<float>(&mValue)) {
        return WriteFloat(*single, format, out);
    }
    if (const auto* number = std::get_if<double>(&mValue)) {
        if (format.empty()) {
            out += FormatDoubleGeneral(*number);
            return true;
        }
        return WriteFloat(static_cast<float>(*number), format, out);
    }
    out += std::get<std::string>(mValue);
    return true;
}

std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size());
    std::size_t at = 0;
    while (at < format.size()) {
        const char c = format[at];
        if (c == '}') {
            out.push_back('}');
            at += at + 1 < format.size() && format[at + 1] == '}' ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++at;
            continue;
        }
        if (at + 1 < format.size() && format[at + 1] == '{') {
            out.push_back('{');
            at += 2;
            continue;
        }
        const std::size_t end = format.find('}', at);
        if (end == std::string_view::npos) {
            out.append(format.substr(at));
            break;
        }
        const std::string_view place = format.substr(at + 1, end - at - 1);
        const std::string_view written = format.substr(at, end - at + 1);
        at = end + 1;

        const std::size_t colon = place.find(':');
        const std::string_view head = place.substr(0, colon);
        const std::string_view itemFormat =
            colon == std::string_view::npos ? std::string_view() : place.substr(colon + 1);
        const std::size_t comma = head.find(',');
        const std::string_view indexText = head.substr(0, comma);
        std::size_t index = 0;
        int width = 0;
        const auto parsed = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        bool ok = !indexText.empty() && parsed.ec == std::errc() &&
                  parsed.ptr == indexText.data() + indexText.size() && index < args.size();
        if (ok && comma != std::string_view::npos) {
            std::string_view widthText = head.substr(comma + 1);
            while (!widthText.empty() && widthText.front() == ' ') {
                widthText.remove_prefix(1);
            }
            const auto w = std::from_chars(widthText.data(), widthText.data() + widthText.size(), width);
            ok = !widthText.empty() && w.ec == std::errc() && w.ptr == widthText.data() + widthText.size() &&
                 width > -1000 && width < 1000;
        }
        std::string value;
        if (!ok || !args[index].Write(itemFormat, value)) {
            out.append(written);
            continue;
        }
        // The width counts characters, not bytes.
        const std::size_t pad = static_cast<std::size_t>(width < 0 ? -width : width);
        const auto length = static_cast<std::size_t>(std::count_if(value.begin(), value.end(), [](char ch) {
            return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        }));
        if (length < pad && width > 0) {
            out.append(pad - length, ' ');
        }
        out += value;
        if (length < pad && width < 0) {
            out.append(pad - length, ' ');
        }
    }
    return out;
}

} // namespace platform
