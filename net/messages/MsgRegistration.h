#pragma once

// MsgRegistration: one entry of the ordered registration table that Msg::Init reads (C++ has no
// reflection, so the program lists its number groups, message classes and handler classes itself).
// The table's order is the order of every check of Init and the firing order of the handlers that
// share a number. The program's own table is MsgCatalogue(); further modules follow it.

#include "net/messages/Msg.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/MsgNo.h"
#include "net/messages/MsgOf.h"

#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

struct MsgRegistration {
    enum class Kind { NumberGroup, Message, Handler };

    Kind kind = Kind::Message;
    // The class's simple name ("ReqLogin", "HandleResLogin") and its full name with namespace and
    // enclosing classes ("Msgs.ReqLogin", "Login.HandleResLogin").
    std::string_view simpleName;
    std::string_view fullName;
    // NumberGroup: its constants.
    std::span<const MsgNoNS::MsgNoConstant> constants;
    // Message: the class and its decoding function (null: the class has none, it cannot be decoded).
    const std::type_info* type = nullptr;
    Msg::DeserializeThisFunc deserialize = nullptr;
    std::vector<BodyFieldName> (*fieldNames)() = nullptr;
    // Handler: its function, or none. A slot has none yet: the layer that owns the handler binds its
    // function at start-up with MsgHandle::Bind. A handler that is neither is refused at Init.
    MsgHandle::HandleFunc handle = nullptr;
    bool slot = false;
};

constexpr MsgRegistration NumberGroup(std::string_view fullName,
                                      std::span<const MsgNoNS::MsgNoConstant> constants) {
    MsgRegistration r;
    r.kind = MsgRegistration::Kind::NumberGroup;
    r.fullName = fullName;
    r.simpleName = fullName.substr(fullName.rfind('.') + 1);
    r.constants = constants;
    return r;
}

// A message class T with its own decoding function.
template <typename T>
MsgRegistration MessageClass(std::string_view simpleName, std::string_view fullName) {
    MsgRegistration r;
    r.kind = MsgRegistration::Kind::Message;
    r.simpleName = simpleName;
    r.fullName = fullName;
    r.type = &typeid(T);
    r.deserialize = &T::DeserializeThis;
    r.fieldNames = &T::FieldNames;
    return r;
}

// A handler class whose function the owning layer binds later ("Login.HandleResLogin").
constexpr MsgRegistration HandlerSlot(std::string_view fullName) {
    MsgRegistration r;
    r.kind = MsgRegistration::Kind::Handler;
    r.fullName = fullName;
    r.simpleName =
        fullName.substr(fullName.rfind('.') == std::string_view::npos ? 0 : fullName.rfind('.') + 1);
    r.slot = true;
    return r;
}

// A handler class with its function (null: a class without Handle, refused at Init).
constexpr MsgRegistration HandlerClass(std::string_view fullName, MsgHandle::HandleFunc handle) {
    MsgRegistration r = HandlerSlot(fullName);
    r.slot = false;
    r.handle = handle;
    return r;
}

// The program's own registration table: the three number groups, the 105 message classes and the
// handler slots of every subsystem, in the catalogue's order.
std::span<const MsgRegistration> MsgCatalogue();
