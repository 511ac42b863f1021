#pragma once

// UICurrencyColor: the colours of the currencies and of a shortage, the data asset "UIs/UICurrencyColor"
// made on first use and kept for the process, with each colour's text form "RRGGBBAA" (each channel
// times 255, truncated) for rich texts.

#include "engine/Color.h"

#include <string>
#include <string_view>

class UICurrencyColor {
public:
    static constexpr std::string_view kResource = "UIs/UICurrencyColor";

    engine::Color 不足颜色{255.0f / 255.0f, 54.0f / 255.0f, 54.0f / 255.0f, 1.0f};
    engine::Color 游戏币颜色{128.0f / 255.0f, 1.0f, 0.0f, 1.0f};
    engine::Color 钻石颜色{0.0f, 171.0f / 255.0f, 1.0f, 1.0f};
    std::string 不足颜色16;
    std::string 游戏币颜色16;
    std::string 钻石颜色16;

    static engine::Color GetNoEnoughColor();
    static engine::Color GetGameCurrencyColor();
    static engine::Color GetDiamondColor();
    static std::string GetGameCurrencyColor16();
    static std::string GetDiamondColor16();
    static std::string GetNoEnoughColor16();

    // "RRGGBBAA" of a colour.
    static std::string ToText(const engine::Color& color);

private:
    static const UICurrencyColor& instance();
};
