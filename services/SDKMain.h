#pragma once

// SDKMain: the start-up of the payment and sign-in bridges, run once by the start-up sequence after
// the network client exists. In order: Alipay, WeChat Pay, Google Play billing (each bridge fills its
// slot when it is built in), then the Google sign-in. One guard covers the four: the first failure is
// logged and the rest are skipped (each bridge guards its own plugin call, so in practice all run).
// Main thread only.

#include <functional>

class SDKMain {
public:
    SDKMain() = delete;

    enum class PaymentBridge { AlipayIAP, WXPayIAP, GoogleIAB };
    using InitHook = std::function<void()>;

    // Fills the bridge's slot (an empty hook empties it).
    static void SetPaymentInit(PaymentBridge bridge, InitHook init);

    static void Init();
};
