/*
 * Forwards each box request to the matching function in one shared set of hooks, or writes a log
 * line when that function is empty. Each form tests only its own hook, so a partly filled set
 * works. Button callbacks are moved into the hook, which then decides when they run.
 */
#include "services/MessageBox.h"

#include "foundation/Util.h"

#include <utility>

namespace {

void LogUnshown(std::string_view form, std::string_view title, std::string_view message) {
    Util::Log("MessageBox." + std::string(form) + " (no interface): " + std::string(title) + " / " +
              std::string(message));
}

} // namespace

MessageBox::Hooks& MessageBox::hooks() {
    // Built at the first call, so a layer may fill it during static initialisation, whatever the
    // order of the source files.
    static Hooks instance;
    return instance;
}

void MessageBox::ShowMessage(std::string_view title, std::string_view message, float fadeTime) {
    if (hooks().showMessage) {
        hooks().showMessage(std::string(title), std::string(message), fadeTime);
    } else {
        LogUnshown("ShowMessage", title, message);
    }
}

void MessageBox::ShowOk(std::string_view title, std::string_view message, float fadeTime, Callback onOk) {
    if (hooks().showOk) {
        // The two strings are temporaries that end with this call; a hook that shows them later
        // must copy them.
        hooks().showOk(std::string(title), std::string(message), fadeTime, std::move(onOk));
    } else {
        LogUnshown("ShowOk", title, message);
    }
}

void MessageBox::ShowYesNo(std::string_view title, std::string_view message, float fadeTime, Callback onYes,
                           Callback onNo) {
    if (hooks().showYesNo) {
        hooks().showYesNo(std::string(title), std::string(message), fadeTime, std::move(onYes),
                          std::move(onNo));
    } else {
        // Both callbacks are destroyed uncalled on this path, so no answer reaches the caller.
        LogUnshown("ShowYesNo", title, message);
    }
}

void MessageBox::ShowOkCancel(std::string_view title, std::string_view message, float fadeTime, Callback onOk,
                              Callback onCancel) {
    if (hooks().showOkCancel) {
        hooks().showOkCancel(std::string(title), std::string(message), fadeTime, std::move(onOk),
                             std::move(onCancel));
    } else {
        LogUnshown("ShowOkCancel", title, message);
    }
}

void MessageBox::Hide() {
    if (hooks().hide) {
        hooks().hide();
    }
}
