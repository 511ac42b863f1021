#pragma once

// The message a global handler was given, as the class its number is bound to. A message of another
// class (only a mistake in the handler table can make one) is logged and answers null, and the
// handler drops it.

#include "foundation/Util.h"
#include "net/messages/Msg.h"

#include <memory>
#include <string>
#include <string_view>

template <typename M>
std::shared_ptr<M> HandlerMessage(const std::shared_ptr<Msg>& msg, std::string_view handler) {
    auto typed = std::dynamic_pointer_cast<M>(msg);
    if (!typed) {
        Util::LogError(std::string(handler) + ": 消息类型错误");
    }
    return typed;
}
