/*
 * Keeps one flag per kind of binding request, so that a reply can be checked against a request
 * that was sent. Sent raises the flag, Accept tests it and Answered lowers it.
 */
#include "ui/menus/BindingRequests.h"

#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "net/TcpClientLink.h"

#include <array>
#include <string>

namespace BindingRequests {

namespace {

std::array<bool, 3>& Outstanding() {
    static std::array<bool, 3> sOutstanding{};
    return sOutstanding;
}

bool& Flag(BindingRequest request) {
    // The enum value is the index and is not range-checked, so it must be 0, 1 or 2.
    return Outstanding()[static_cast<std::size_t>(request)];
}

} // namespace

void Sent(BindingRequest request) {
    // A flag, not a count: after two sends, one Answered clears both.
    Flag(request) = true;
}

bool IsOutstanding(BindingRequest request) {
    return Flag(request);
}

void Answered(BindingRequest request) {
    Flag(request) = false;
}

bool Accept(BindingRequest request, std::string_view reply) {
    // An accepted reply leaves the flag raised; until Answered or Reset runs, further replies are
    // accepted too.
    if (!Flag(request)) {
        Util::LogWarning(std::string(reply) + ": 没有发出过这个绑定请求，回复被忽略");
        return false;
    }
    return true;
}

void Reset() {
    Outstanding().fill(false);
}

} // namespace BindingRequests

namespace BindingRequests {

void DropMainServerLink() {
    if (const auto link = NetworkClient::tcpConnection()) {
        link->Destroy();
    } else {
        Util::LogWarning("没有主服务器连接可以断开");
    }
}

} // namespace BindingRequests
