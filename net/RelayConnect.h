#pragma once

// The two steps every relay chooser takes, each bounded by a time-out: a TCP connect (through the
// address mapping) and the relay handshake on a DelegateAuthConnection.

#include "net/IPEndPoint.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <functional>
#include <memory>

class DelegateAuthConnection;
class Msg;

namespace RelayConnect {

using ConnectDone = std::function<void(std::unique_ptr<asio::ip::tcp::socket> socket)>;
using ReplyAction = std::function<void(DelegateAuthConnection& auth, const std::shared_ptr<Msg>& reply)>;
using LossAction = std::function<void()>;

// Maps `remote`, makes a socket of its family (don't-linger, and no-delay when asked), logs
// "开始连接服务器 {0}" and begins connecting. `done` gets the connected socket, or null when the connect
// failed or did not complete within `timeout` (logged); it runs on a socket thread. Throws when the
// connect cannot begin (the mapping, the socket).
void Connect(asio::io_context& sockets, const IPEndPoint& remote, bool noDelay,
             std::chrono::milliseconds timeout, ConnectDone done);

// Wraps `socket` in a started DelegateAuthConnection and sends `request` on it. `onReply` gets the
// first message (on the link's strand); `onLost` is told when the link closes before its socket was
// released, also when no reply came within `timeout` (the link is then destroyed).
void Handshake(asio::io_context& sockets, std::unique_ptr<asio::ip::tcp::socket> socket,
               const std::shared_ptr<Msg>& request, std::chrono::milliseconds timeout, ReplyAction onReply,
               LossAction onLost);

} // namespace RelayConnect
