/*
 * Wires the service layer into the client's start-up without starting it: each step is handed over
 * as a lambda, and the calls inside it happen when that step runs. The message registry and the
 * handlers that attach to it share one step. Payment set-up goes to SDKMain in separate lambdas,
 * one per payment bridge, and SDKMain's own start is registered after them.
 */
#include "app/ServicesStartup.h"

#include "client/MyGVG.h"
#include "foundation/StartupHooks.h"
#include "net/NetworkClient.h"
#include "net/lockstep/LocalServices.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/messages/Msg.h"
#include "services/ADSDK.h"
#include "services/AlipayIAP.h"
#include "services/AppleIAP.h"
#include "services/GoogleIAB.h"
#include "services/IAProduct.h"
#include "services/LogReporter.h"
#include "services/Login.h"
#include "services/MyPlayer.h"
#include "services/PlayerDailyTaskData.h"
#include "services/PlayerMagicBoxSequenceData.h"
#include "services/PlayerMailData.h"
#include "services/PlayerPackageData.h"
#include "services/PlayerStoreData.h"
#include "services/SDKMain.h"
#include "services/WXPayIAP.h"
#include "ui/common/CommonWindows.h"
#include "ui/menus/UIDiamondExchangeGameCurrency.h"
#include "ui/menus/UIPasswordCard.h"

// RunWindowMatch calls this once the maps are read and before Entrance::Init, so the hooks are in
// place when the client starts.
void WireServicesStartupHooks() {
    StartupHooks::Set(StartupStep::LogReporterInit, [] { LogReporter::Init(); });
    // Msg::Init stays ahead of the bindings, which attach to the registry it sets up; a further
    // service's BindHandlers belongs after it.
    StartupHooks::Set(StartupStep::MsgInit, [] {
        Msg::Init();
        Login::BindHandlers();
        MyPlayer::BindHandlers();
        PlayerPackageData::BindHandlers();
        PlayerMailData::BindHandlers();
        PlayerDailyTaskData::BindHandlers();
        PlayerMagicBoxSequenceData::BindHandlers();
        IAProduct::BindHandlers();
        PlayerStoreData::BindHandlers();
        ADSDK::BindHandlers();
        AdvertisingBridge::SetSource(&ADSDK::Status);
        GoogleIAB::BindHandlers();
        AlipayIAP::BindHandlers();
        WXPayIAP::BindHandlers();
        AppleIAP::BindHandlers();
        BindLockstepHandlers();
        MyGVG::BindHandlers();
        BindCommonWindowHandlers();
        UIDiamondExchangeGameCurrency::BindHandlers();
        UIPasswordCard::BindHandlers();
    });
    StartupHooks::Set(StartupStep::NetworkClientInit, [] { NetworkClient::Init(); });
    // Handed over here so that they are known to SDKMain by the time SDKMain::Init runs.
    SDKMain::SetPaymentInit(SDKMain::PaymentBridge::AlipayIAP, [] { AlipayIAP::Init(); });
    SDKMain::SetPaymentInit(SDKMain::PaymentBridge::WXPayIAP, [] { WXPayIAP::Init(); });
    SDKMain::SetPaymentInit(SDKMain::PaymentBridge::GoogleIAB, [] { GoogleIAB::Init(); });
    StartupHooks::Set(StartupStep::SDKMainInit, [] { SDKMain::Init(); });
}
