#pragma once

// UIProcessTip: the busy overlay, a message followed by dots that count "", ".", "..", "..." for 0.5 s
// each until it is hidden. Made from "UIs/UIProcessTip" in the current scene on first use; a show while
// it is shown only replaces the text and empties the dots. Hide takes effect at once, and does nothing
// (and makes nothing) before the first show.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "ui/common/UIResizeByChildren.h"

#include <string_view>

class UIProcessTip final : public engine::Component {
public:
    static constexpr std::string_view kResource = "UIs/UIProcessTip";
    static constexpr float kDotTime = 0.5f;

    static engine::Handle<UIProcessTip> instance();
    static void Show(std::string_view msg);
    static void Hide();
    void ShowThis(std::string_view msg);
    void HideThis();

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<UIResizeByChildrenWidth> 调整大小;
    engine::Handle<engine::ui::Text> 信息;
    engine::Handle<engine::ui::Text> 点点点;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Dots();
};
