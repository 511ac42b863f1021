#pragma once

// UIMessageTip: a short message (a toast) that rises in three stages, fading in, holding and fading out,
// then hides. Made from "UIs/UIMessageTip" in the current scene on first use; a new toast replaces the
// running one at once and starts again from the first stage.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <string_view>

class UIMessageTip final : public engine::Component {
public:
    static constexpr std::string_view kResource = "UIs/UIMessageTip";

    static engine::Handle<UIMessageTip> instance();
    static void ShowMessage(std::string_view message);
    void ShowMessageThis(std::string_view message);

    engine::Handle<engine::ui::RectTransform> 消息框;
    engine::Handle<engine::ui::Text> 消息;
    float 位移1 = 0.0f;
    float 时间1 = 0.0f;
    float 位移2 = 0.0f;
    float 时间2 = 0.0f;
    float 位移3 = 0.0f;
    float 时间3 = 0.0f;
    float 原始Y = 0.0f;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override {
        visit(消息框);
        visit(消息);
    }
};
