#pragma once

// Fills the message-box hooks for a test: every box shown is recorded with its buttons, and the test
// presses them. The hooks are emptied again when the recorder goes.

#include "services/MessageBox.h"

#include <string>
#include <utility>
#include <vector>

class MessageBoxRecorder {
public:
    enum class Form { Message, Ok, YesNo, OkCancel };

    struct Box {
        Form form = Form::Message;
        std::string title;
        std::string message;
        float fadeTime = 0;
        MessageBox::Callback first;  // OK, Yes
        MessageBox::Callback second; // No, Cancel
    };

    MessageBoxRecorder() {
        auto& h = MessageBox::hooks();
        h.showMessage = [this](const std::string& title, const std::string& message, float fade) {
            boxes.push_back({Form::Message, title, message, fade, {}, {}});
        };
        h.showOk = [this](const std::string& title, const std::string& message, float fade,
                          MessageBox::Callback ok) {
            boxes.push_back({Form::Ok, title, message, fade, std::move(ok), {}});
        };
        h.showYesNo = [this](const std::string& title, const std::string& message, float fade,
                             MessageBox::Callback yes, MessageBox::Callback no) {
            boxes.push_back({Form::YesNo, title, message, fade, std::move(yes), std::move(no)});
        };
        h.showOkCancel = [this](const std::string& title, const std::string& message, float fade,
                                MessageBox::Callback ok, MessageBox::Callback cancel) {
            boxes.push_back({Form::OkCancel, title, message, fade, std::move(ok), std::move(cancel)});
        };
        h.hide = [this] {
            ++hides;
        };
    }
    ~MessageBoxRecorder() { MessageBox::hooks() = {}; }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Presses the first (OK, Yes) or second (No, Cancel) button of the newest box; a button without a
    // callback only closes the box.
    void PressFirst() { Press(boxes.back().first); }
    void PressSecond() { Press(boxes.back().second); }

    std::vector<Box> boxes;
    int hides = 0;

private:
    // A copy: the callback may show the next box, which moves the recorded ones.
    static void Press(MessageBox::Callback callback) {
        if (callback) {
            callback();
        }
    }
};
