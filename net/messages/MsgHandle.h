#pragma once

// MsgHandle: the table of global message handlers, fired on the main thread for every received
// message (after the handlers of the message's own agent) and for messages made locally.
//
// A handler is named "Handle" followed by the message class name, inside the class that owns it
// ("Login.HandleResLogin"). The messages layer cannot see the layers above it, so the catalogue's
// registration table (MsgRegistration.h) declares every handler as a slot, in the catalogue's fixed
// order, and the owning layer binds its function to the slot at start-up, after Msg::Init:
//
//   MsgHandle::Bind("Login.HandleResLogin", &Login::HandleResLogin);
//
// Handlers of one number fire in the table's order, whatever the order of binding: for ResLogin
// Login, MyPlayer, PlayerMailData; for CmdGVGResult MyGVG, UIPasswordCard; for ResBuyStoreCommodity
// PlayerPackageData, PlayerStoreData; for ResGooglePrepurchase the unnested HandleResGooglePrepurchase,
// SDK.GoogleIAB; for ResGuideCombatFinish MyGuideCombat, UIPasswordCard. A slot not bound yet is
// skipped. A handler that throws is logged and the others still run.

#include "net/messages/MsgNo.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Msg;
struct MsgRegistration;

class MsgHandle {
public:
    MsgHandle() = delete;

    using HandleFunc = void (*)(const std::shared_ptr<Msg>& msg);
    using Handler = std::function<void(const std::shared_ptr<Msg>& msg)>;

    // Builds the handler table from the registration entries; called by Msg::Init only.
    static void Init(std::span<const MsgRegistration* const> entries);
    static void Reset();

    // Binds (or, with an empty handler, unbinds) the handler of the slot with that full name; false,
    // logged, when the table has no such slot.
    static bool Bind(std::string_view fullName, Handler handler);

    // Runs every bound handler of msg's number in table order; nothing for null or a number without
    // handlers.
    static void Fire(const std::shared_ptr<Msg>& msg);

    // The full names of the handlers registered for n, in firing order.
    static std::vector<std::string> HandlerNames(MsgNo n);
};
