#pragma once

// MessageBox: the services' way to the interface's message box. The box itself is a window of the
// interface layer, which fills hooks() when it is built in; without it every form only logs the box
// (title and message) and no button is ever pressed. Tests fill the hooks to see the boxes and press
// their buttons. Each call replaces what the box shows; there is no queue.
//
// Main thread only.

#include <functional>
#include <string>
#include <string_view>

class MessageBox {
public:
    MessageBox() = delete;

    using Callback = std::function<void()>;

    struct Hooks {
        // A box without a button.
        std::function<void(const std::string& title, const std::string& message, float fadeTime)> showMessage;
        // One button captioned "消息框/确定".
        std::function<void(const std::string& title, const std::string& message, float fadeTime,
                           Callback onOk)>
            showOk;
        // Two buttons captioned "消息框/是" and "消息框/否".
        std::function<void(const std::string& title, const std::string& message, float fadeTime,
                           Callback onYes, Callback onNo)>
            showYesNo;
        // Two buttons captioned "消息框/确定" and "消息框/取消".
        std::function<void(const std::string& title, const std::string& message, float fadeTime,
                           Callback onOk, Callback onCancel)>
            showOkCancel;
        // Fades the box out when it exists.
        std::function<void()> hide;
    };
    static Hooks& hooks();

    static void ShowMessage(std::string_view title, std::string_view message, float fadeTime);
    static void ShowOk(std::string_view title, std::string_view message, float fadeTime, Callback onOk);
    static void ShowYesNo(std::string_view title, std::string_view message, float fadeTime, Callback onYes,
                          Callback onNo);
    static void ShowOkCancel(std::string_view title, std::string_view message, float fadeTime, Callback onOk,
                             Callback onCancel);
    static void Hide();
};
