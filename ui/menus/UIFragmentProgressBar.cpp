/*
 * Turns a held and a needed count into a slider value, a label and one of two looks, and moves the
 * highlight frame by frame. SetData and Update both go through Init first, so either may be the
 * first call. SetData leaves its verdict in 是否可以升级, and Update moves the highlight only while that
 * is set. A part that was not found stays an empty handle and is skipped wherever it is used.
 */
#include "ui/menus/UIFragmentProgressBar.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/Util.h"

#include <fmt/format.h>

// The flag is set before the lookups, so a bar without a slider logs its error once, not every
// frame from Update. Parts added to the tree after this call are not picked up.
void UIFragmentProgressBar::Init() {
    if (是否初始化) {
        return;
    }
    是否初始化 = true;
    绿色移动速度 = kHighlightSpeed;
    const auto self = GetGameObject();
    if (const auto count = self->FindChild("碎片数量")) {
        碎片数量 = count->GetComponent<engine::ui::Text>();
    }
    进度条 = self->GetComponent<engine::ui::Slider>();
    if (!进度条) {
        Util::LogError("UIFragmentProgressBar: " + self->GetName() + " has no slider");
        return;
    }
    if (const auto& fill = 进度条->GetFillRect()) {
        const auto fillObject = fill->GetGameObject();
        进度条底图 = fillObject->GetComponent<engine::ui::Image>();
        if (const auto parent = fillObject->GetParent()) {
            if (const auto mask = parent->FindChild("绿色移动遮罩")) {
                绿色遮罩 = mask->GetComponent<engine::ui::RectTransform>();
                if (mask->GetChildCount() > 0) {
                    绿色移动 = mask->GetChild(0)->GetComponent<engine::ui::RectTransform>();
                }
            }
        }
    }
    if (const auto& handle = 进度条->GetHandleRect();
        handle && handle->GetGameObject()->GetChildCount() > 0) {
        进度条光标 = handle->GetGameObject()->GetChild(0)->GetComponent<engine::ui::Image>();
    }
}

void UIFragmentProgressBar::SetLook(bool enough) {
    if (进度条底图) {
        进度条底图->SetSprite(enough ? 绿色进度 : 蓝色进度);
        进度条底图->SetColor(enough ? 绿色 : 蓝色);
    }
    // The handle's picture is set only for the blue look, because the green look disables the
    // image.
    if (进度条光标) {
        if (!enough) {
            进度条光标->SetSprite(蓝色光标);
        }
        进度条光标->SetEnabled(!enough);
    }
    for (const auto& part : {绿色遮罩, 绿色移动}) {
        if (part) {
            part->GetGameObject()->SetActive(enough);
        }
    }
}

void UIFragmentProgressBar::SetData(int fragmentNumber, int levelUpFragmentNumber, bool isMaxLevel) {
    Init();
    if (isMaxLevel) {
        if (碎片数量) {
            碎片数量->SetText("0/0");
        }
        if (进度条) {
            进度条->SetValue(0.0f);
        }
        // Clearing the flag stops Update from moving a highlight that an earlier call had started.
        是否可以升级 = false;
        SetLook(false);
        if (进度条光标) {
            进度条光标->SetEnabled(false); // nothing more to collect: no handle
        }
        return;
    }
    if (碎片数量) {
        碎片数量->SetText(fmt::format("{0}/{1}", fragmentNumber, levelUpFragmentNumber));
    }
    // A need of 0 is met by any holding: a full bar, never a division by it.
    const float value = levelUpFragmentNumber <= 0
                            ? 1.0f
                            : static_cast<float>(fragmentNumber) / static_cast<float>(levelUpFragmentNumber);
    // The ratio is passed on unclamped: 15 held of 20 gives 0.75, 30 of 20 gives 1.5.
    if (进度条) {
        进度条->SetValue(value);
    }
    // Compares the integers, not the ratio, so no rounding decides the look; 0 held of 0 needed
    // passes, in agreement with the full bar.
    是否可以升级 = fragmentNumber >= levelUpFragmentNumber;
    SetLook(是否可以升级);
}

void UIFragmentProgressBar::Update() {
    Init();
    if (!是否可以升级 || !绿色移动 || !绿色遮罩) {
        return;
    }
    auto at = 绿色移动->GetAnchoredPosition();
    // The test comes before the step. With a mask 200 wide the highlight restarts at 0 once it is
    // past 230, about 2.3 s per pass at speed 100.
    if (at.x > 绿色遮罩->GetRect().width + kHighlightOvershoot) {
        at.x = 0.0f;
    }
    at.x += 绿色移动速度 * engine::Engine::Current().GetTime().GetDeltaTime();
    绿色移动->SetAnchoredPosition(at);
}

void UIFragmentProgressBar::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(碎片数量);
    visit(进度条);
    visit(进度条底图);
    visit(进度条光标);
    visit(绿色遮罩);
    visit(绿色移动);
}
