#pragma once

// UISystemNotice: the banner of the server's system notices, made from "UIs/UISystemNotice" at the
// first notice and kept across scene changes. The banner slides in, the text follows 0.25 s later and
// stays 5 s, then both slide out and the banner hides 5.85 s after the start. A new notice stops the
// running one's sequence and starts its own on the same widgets.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>
#include <string_view>

class Msg;

class UISystemNotice final : public engine::Component {
public:
    static constexpr std::string_view kResource = "UIs/UISystemNotice";
    static constexpr float kBannerTime = 0.4f;
    static constexpr float kTextDelay = 0.25f;
    static constexpr float kTextTime = 0.3f;
    static constexpr float kTextOffset = 50.0f;
    static constexpr float kHoldTime = 5.0f;
    static constexpr float kAfterBannerOut = 0.1f;
    static constexpr float kAfterTextOut = 0.5f;

    static engine::Handle<UISystemNotice> instance();
    // Makes the window when it does not exist.
    static void Load();
    static void ShowMessage(std::string_view message);
    void ShowMessageThis(std::string_view message);

    // Binds HandleCmdSystemNotice to its message slot (after the message table is built).
    static void BindHandlers();
    static void HandleCmdSystemNotice(const std::shared_ptr<Msg>& msg);

    engine::Handle<engine::GameObject> 消息框;
    engine::Handle<engine::ui::Image> BG;
    engine::Handle<engine::ui::Text> 消息;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override {
        visit(消息框);
        visit(BG);
        visit(消息);
    }

private:
    engine::Routine _Show(std::string message);
};
