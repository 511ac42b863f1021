/*
 * Answers each payment switch by asking the Java plugin for one metadata entry and comparing the
 * text.
 */
#include "services/ChannelConfig.h"

#include "foundation/Util.h"
#include "platform/android/PluginCatalogue.h"
#include "services/JavaBridge.h"

#include <exception>
#include <string>

bool ChannelConfig::使用支付宝支付() {
    return IsSwitchedOn(kUseAliPayKey);
}

bool ChannelConfig::使用微信支付() {
    return IsSwitchedOn(kUseWXPayKey);
}

bool ChannelConfig::使用谷歌支付() {
    return IsSwitchedOn(kGoogleIABKey);
}

bool ChannelConfig::IsSwitchedOn(std::string_view key) {
    // Obtaining the bridge and making the call both sit inside the try, so a standard exception
    // from either turns the payment service off instead of reaching the caller.
    try {
        const platform::JavaValue arguments[] = {std::string(key)};
        return JavaBridge::Current().CallString(platform::PluginClass::Util, "GetApplicationMetaData",
                                                arguments) == "true";
    } catch (const std::exception& e) {
        JavaBridge::LogFailure("", e);
        return false;
    }
}
