#pragma once

// UIUpdateContent: the dialog with the update notes of the server configuration ("UpdateNotice",
// empty when missing), made from "UIs/UIUpdateContent" on its first use in a scene.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"

#include <string_view>

class UIUpdateContent final : public engine::Component {
public:
    static constexpr std::string_view kResource = "UIs/UIUpdateContent";
    static constexpr float kFadeTime = 0.1f;

    static engine::Handle<UIUpdateContent> instance();
    static void Show();
    // Only when the window exists.
    static void Hide();
    void ShowThis();
    void HideThis();

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::Text> 消息;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override {
        visit(界面);
        visit(消息);
    }
};
