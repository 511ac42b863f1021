/*
 * Supplies the currency and shortage colours, as values and as hexadecimal text, from one constant
 * object that the getters share.
 */
#include "ui/menus/UICurrencyColor.h"

#include <fmt/format.h>

// Channels are expected within 0 to 1: 0.5 gives 127.5, cut to 127 and written 7F, while 2.0 would
// give 510 and a third digit.
std::string UICurrencyColor::ToText(const engine::Color& color) {
    const auto byte = [](float channel) {
        return static_cast<int>(channel * 255.0f);
    };
    return fmt::format("{0:02X}{1:02X}{2:02X}{3:02X}", byte(color.r), byte(color.g), byte(color.b),
                       byte(color.a));
}

const UICurrencyColor& UICurrencyColor::instance() {
    // The initializer runs once, on the first call, and derives the texts from the colours, so a
    // changed default reaches both forms.
    static const UICurrencyColor sAsset = [] {
        UICurrencyColor asset;
        asset.不足颜色16 = ToText(asset.不足颜色);
        asset.游戏币颜色16 = ToText(asset.游戏币颜色);
        asset.钻石颜色16 = ToText(asset.钻石颜色);
        return asset;
    }();
    return sAsset;
}

engine::Color UICurrencyColor::GetNoEnoughColor() {
    return instance().不足颜色;
}
engine::Color UICurrencyColor::GetGameCurrencyColor() {
    return instance().游戏币颜色;
}
engine::Color UICurrencyColor::GetDiamondColor() {
    return instance().钻石颜色;
}
std::string UICurrencyColor::GetGameCurrencyColor16() {
    return instance().游戏币颜色16;
}
std::string UICurrencyColor::GetDiamondColor16() {
    return instance().钻石颜色16;
}
std::string UICurrencyColor::GetNoEnoughColor16() {
    return instance().不足颜色16;
}
