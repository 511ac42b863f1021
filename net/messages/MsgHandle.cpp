/*
 * Resolves registered handler names to message numbers and calls the bound functions when a
 * message is fired. Init, run by Msg::Init once the number names are known, appends the slots;
 * Bind then fills a slot by its full name, and Fire goes from the message's number to its slots.
 * They share one table without a lock.
 */
#include "net/messages/MsgHandle.h"

#include "foundation/Util.h"
#include "net/messages/Msg.h"
#include "net/messages/MsgRegistration.h"

#include <deque>
#include <exception>
#include <unordered_map>
#include <utility>

namespace {

struct HandlerEntry {
    std::string fullName;
    MsgHandle::Handler handler;
};

struct HandlerTable {
    // Slots are addressed by index, which stays valid because entries are only appended until
    // Reset replaces the whole table.
    std::deque<HandlerEntry> entries;
    // The entries of each number, in table order.
    std::unordered_map<MsgNo, std::vector<std::size_t>> msgHandleFunc;
};

HandlerTable& table() {
    static HandlerTable t;
    return t;
}

constexpr std::string_view kPrefix = "Handle";

} // namespace

void MsgHandle::Init(std::span<const MsgRegistration* const> entries) {
    HandlerTable& t = table();
    for (const MsgRegistration* e : entries) {
        if (e->kind != MsgRegistration::Kind::Handler) {
            continue;
        }
        const std::string simple(e->simpleName);
        if (!e->simpleName.starts_with(kPrefix)) {
            Util::LogError("MsgHandle " + simple +
                           "，类名称必须以Handle开始，接MsgNo名称，比如HandleEcho, HandleLogin");
            continue;
        }
        // "HandleResLogin" loses its six-letter prefix, and "ResLogin" resolves to 101.
        const MsgNo no = Msg::GetMsgNoByName(e->simpleName.substr(kPrefix.size()));
        if (no == MsgNo::Null) {
            Util::LogError("MsgHandle " + simple + " 没有对应的MsgNo");
            continue;
        }
        // A declared slot may lack a function; it gets an empty handler, which Fire skips until
        // Bind fills it.
        if (!e->slot && e->handle == nullptr) {
            Util::LogError(std::string(e->fullName) + " 没有Handle方法");
            continue;
        }
        t.entries.push_back(
            HandlerEntry{std::string(e->fullName), e->handle ? Handler(e->handle) : Handler{}});
        t.msgHandleFunc[no].push_back(t.entries.size() - 1);
    }
}

void MsgHandle::Reset() {
    table() = HandlerTable{};
}

bool MsgHandle::Bind(std::string_view fullName, Handler handler) {
    // The scan stops at the first match and changes just the function, so the firing order stays
    // as registered.
    for (HandlerEntry& e : table().entries) {
        if (e.fullName == fullName) {
            e.handler = std::move(handler);
            return true;
        }
    }
    Util::LogError("MsgHandle.Bind: no handler " + std::string(fullName) + " in the registration table");
    return false;
}

void MsgHandle::Fire(const std::shared_ptr<Msg>& msg) {
    if (!msg) {
        return;
    }
    HandlerTable& t = table();
    const auto found = t.msgHandleFunc.find(msg->msgNo());
    // Init refuses MsgNo::Null, so a message whose class is not bound also ends here.
    if (found == t.msgHandleFunc.end()) {
        return;
    }
    for (const std::size_t index : found->second) {
        // A copy, so a handler may rebind itself while it runs.
        const Handler handler = t.entries[index].handler;
        if (!handler) {
            continue;
        }
        try {
            handler(msg);
        } catch (const std::exception& e) {
            Util::LogException(e);
        } catch (...) {
            Util::LogException(std::current_exception());
        }
    }
}

std::vector<std::string> MsgHandle::HandlerNames(MsgNo n) {
    std::vector<std::string> names;
    const HandlerTable& t = table();
    if (const auto found = t.msgHandleFunc.find(n); found != t.msgHandleFunc.end()) {
        for (const std::size_t index : found->second) {
            names.push_back(t.entries[index].fullName);
        }
    }
    return names;
}
