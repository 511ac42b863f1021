/*
 * Keeps one hook per payment bridge and runs the filled ones in the enum's order, then starts the
 * Google sign-in.
 */
#include "services/SDKMain.h"

#include "foundation/Util.h"
#include "services/OAuth.h"

#include <array>
#include <cstddef>
#include <exception>
#include <utility>

namespace {

std::array<SDKMain::InitHook, 3>& PaymentInits() {
    static std::array<SDKMain::InitHook, 3> hooks;
    return hooks;
}

} // namespace

void SDKMain::SetPaymentInit(PaymentBridge bridge, InitHook init) {
    // The enumerator's value is the array index, so a new bridge also needs a larger array.
    PaymentInits()[static_cast<std::size_t>(bridge)] = std::move(init);
}

void SDKMain::Init() {
    try {
        for (const InitHook& init : PaymentInits()) {
            if (init) {
                init();
            }
        }
        OAuth::GoogleAPIInit();
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
}
