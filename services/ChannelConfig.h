#pragma once

// ChannelConfig: the switches that choose the payment services, read from the application's metadata
// through the plugin on every access (never cached). A switch is on only for the exact text "true"
// ("True" and "TRUE" are off); a failed call is logged and reads as off. Main thread only.

#include <string_view>

class ChannelConfig {
public:
    ChannelConfig() = delete;

    static constexpr std::string_view kUseAliPayKey = "Vek_UseAliPay";
    static constexpr std::string_view kUseWXPayKey = "Vek_UseWXPay";
    static constexpr std::string_view kGoogleIABKey = "Vek_GoogleIAB";

    static bool 使用支付宝支付();
    static bool 使用微信支付();
    static bool 使用谷歌支付();
    // There is no Apple payment on this platform.
    static bool 使用苹果支付() { return false; }

    // The metadata switch `key`, as above.
    static bool IsSwitchedOn(std::string_view key);
};
