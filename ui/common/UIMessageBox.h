#pragma once

// UIMessageBox: the common message box, with a title, a message and no button, one button or two, each
// button with an optional callback. Made from "UIs/UIMessageBox" in the current scene on first use
// (and again after a scene change); a new show replaces what the box shows and its callbacks, and stops
// a fade-out still running from the last box. A button press starts the fade-out and calls its callback
// once; further presses while the box closes do nothing (one tap is one action).

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

#include <functional>
#include <string_view>

class UIMessageBox final : public engine::Component {
public:
    using Callback = std::function<void()>;
    static constexpr std::string_view kResource = "UIs/UIMessageBox";

    // The box of the current scene; empty before the first show in it.
    static engine::Handle<UIMessageBox> instance();

    static void ShowMessage(std::string_view title, std::string_view message, float fadeTime);
    static void ShowOk(std::string_view title, std::string_view message, float fadeTime, Callback OnOk);
    static void ShowYesNo(std::string_view title, std::string_view message, float fadeTime, Callback OnYes,
                          Callback OnNo);
    static void ShowOkCancel(std::string_view title, std::string_view message, float fadeTime, Callback OnOk,
                             Callback OnCancel);
    // Fades the box out when it exists; otherwise nothing.
    static void Hide();

    void ShowMessageThis(std::string_view title, std::string_view message, float fadeTime);
    void ShowOkThis(std::string_view title, std::string_view message, float fadeTime, Callback OnOk);
    void ShowYesNoThis(std::string_view title, std::string_view message, float fadeTime, Callback OnYes,
                       Callback OnNo);
    void ShowOkCancelThis(std::string_view title, std::string_view message, float fadeTime, Callback OnOk,
                          Callback OnCancel);
    void HideThis();

    // The button handlers.
    void OnOk();
    void OnYes();
    void OnNo();

    engine::Handle<engine::GameObject> 消息框;
    engine::Handle<engine::ui::Text> 标题;
    engine::Handle<engine::ui::Text> 消息;
    engine::Handle<engine::ui::Button> 确定;
    engine::Handle<engine::ui::Text> 确定Text;
    engine::Handle<engine::ui::Button> 是;
    engine::Handle<engine::ui::Text> 是Text;
    engine::Handle<engine::ui::Button> 否;
    engine::Handle<engine::ui::Text> 否Text;
    float mFadeTime = 0.0f;
    Callback mOk;
    Callback mYes;
    Callback mNo;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    static engine::Handle<UIMessageBox> Obtain();
    // The steps every form begins with: the root shown, the texts set, the buttons hidden.
    void Begin(std::string_view title, std::string_view message, float fadeTime);
    // The fade-in, once the form has shown its buttons (so that they fade in with the rest).
    void FadeIn();
    void Press(const Callback& callback);

    bool mClosing = false;
};
