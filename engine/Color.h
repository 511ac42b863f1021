#pragma once

// Color: a float RGBA colour (each channel 0 to 1) and Color32, its byte form. Hex texts are "RRGGBB" or
// "RRGGBBAA", with or without a leading '#', as rich-text colour tags and authored tables write them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Color32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float cr, float cg, float cb, float ca = 1.0f)
        : r(cr)
        , g(cg)
        , b(cb)
        , a(ca) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }

    // Channel-wise product (tinting) and scaling, alpha included.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;

    // Part way from `a` to `b`, t clamped to 0 to 1.
    static Color Lerp(Color a, Color b, float t);

    // "RRGGBB" or "RRGGBBAA" (a leading '#' allowed, either case); nothing for any other text.
    static std::optional<Color> ParseHex(std::string_view text);
    // Upper-case hex without '#': "RRGGBBAA" and "RRGGBB".
    std::string ToHexRGBA() const;
    std::string ToHexRGB() const;

    // Rounded to bytes, each channel clamped to 0 to 1 first.
    Color32 ToColor32() const;
};

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr bool operator==(const Color32&) const = default;
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

} // namespace engine
