/*
 * Runs the loading screen from Awake, which publishes the instance, hooks up the tip's button and
 * calls Show. From then on Update drives the dots and the picture cycle off two time stamps, while
 * tips change only on Show or a tap. Swaps and the final hide are coroutines, so the calls that
 * start them return before the fade is over.
 */
#include "ui/common/UILoading.h"

#include "engine/Engine.h"
#include "engine/WaitForSeconds.h"
#include "engine/ui/Widgets.h"
#include "foundation/OrbUtil.h"

#include <string>

namespace {

engine::Handle<UILoading> sInstance;
const std::string kCaption = "加载中";

float Now() {
    return engine::Engine::Current().GetTime().GetTime();
}

engine::Handle<engine::GameObject> ObjectOf(const engine::Handle<engine::ui::Graphic>& graphic) {
    return graphic ? graphic->GetGameObject() : engine::Handle<engine::GameObject>();
}

} // namespace

engine::Handle<UILoading> UILoading::instance() {
    return sInstance;
}

void UILoading::Awake() {
    // The screen that woke last becomes the one that instance() returns.
    sInstance = engine::HandleCast<UILoading>(engine::Handle<engine::Object>(shared_from_this()));
    // A tap on the tip line (or the button around it) changes the tip.
    if (提示) {
        auto button = 提示->GetComponentInParent<engine::ui::Button>();
        if (button) {
            button->onClick.AddListener([this] { ChangeTip(); });
        }
    }
    Show();
}

void UILoading::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(加载);
    visit(提示);
    visit(加载文字);
    visit(加载图);
}

void UILoading::Show() {
    if (加载) {
        加载->SetActive(true);
    }
    if (加载文字) {
        加载文字->SetText(kCaption);
    }
    mPointCount = 0;
    if (加载图 && !循环加载图.empty()) {
        // The upper bound is taken as exclusive, so the pick is a valid index; the list was tested
        // for being empty just above.
        const int pick = engine::Engine::Current().GetRandom().Range(0, static_cast<int>(循环加载图.size()));
        加载图->SetSprite(循环加载图[static_cast<std::size_t>(pick)]);
    }
    // Called directly, with no fade and without starting the tap guard.
    _ChangeTip();
    // Both clocks start now, so the first dot and the first picture change come a full interval
    // after showing.
    mLastUpdateImage = mLastUpdatePoint = Now();
}

void UILoading::Hide() {
    if (!加载) {
        return;
    }
    // The callback runs after the fade, when the object may already be destroyed, so it keeps its
    // own handle and tests it.
    auto root = 加载;
    StartCoroutine(OrbUtil::FadeOutWindow(加载, kHideFadeTime, [root] {
        if (root) {
            root->SetActive(false);
        }
    }));
}

// mTipIndex holds the tips not yet shown in this round. With three tips it starts as {0, 1, 2};
// drawing position 1 shows tip 1 and leaves {0, 2}. Once it is empty the next call refills it, so
// the last tip of one round may open the next.
void UILoading::_ChangeTip() {
    if (提示文字.empty() || !提示) {
        return;
    }
    if (mTipIndex.empty()) {
        for (int i = 0; i < static_cast<int>(提示文字.size()); ++i) {
            mTipIndex.push_back(i);
        }
    }
    const int at = engine::Engine::Current().GetRandom().Range(0, static_cast<int>(mTipIndex.size()));
    提示->SetText(提示文字[static_cast<std::size_t>(mTipIndex[static_cast<std::size_t>(at)])]);
    mTipIndex.erase(mTipIndex.begin() + at);
}

void UILoading::ChangeTip() {
    const float now = Now();
    if (now < mNextChangeTipTime) {
        return;
    }
    // A tap accepted at 12 s blocks further taps until 17 s, far longer than the two 0.3 s fades,
    // so tapped swaps do not overlap.
    mNextChangeTipTime = now + kTipGuardTime;
    StartCoroutine(SwapTip());
}

engine::Routine UILoading::SwapTip() {
    const auto line = ObjectOf(提示);
    co_yield StartCoroutine(OrbUtil::FadeOutWindow(line, kSwapFadeTime, nullptr));
    // The text changes between the two fades, while the line is faded out.
    _ChangeTip();
    co_yield StartCoroutine(OrbUtil::FadeInWindow(line, kSwapFadeTime, nullptr));
}

engine::Routine UILoading::SwapImage() {
    const auto picture = ObjectOf(加载图);
    co_yield StartCoroutine(OrbUtil::FadeOutWindow(picture, kSwapFadeTime, nullptr));
    if (加载图 && !循环加载图.empty()) {
        加载图->SetSprite(循环加载图[static_cast<std::size_t>(mImageIdx)]);
    }
    co_yield StartCoroutine(OrbUtil::FadeInWindow(picture, kSwapFadeTime, nullptr));
}

void UILoading::Update() {
    if (!加载 || !加载->IsActiveInHierarchy()) {
        return;
    }
    const float now = Now();
    if (now - mLastUpdatePoint > kPointTime) {
        mLastUpdatePoint = now;
        // The count runs 0, 1, 2, 3 and back to 0, where the caption stands without dots.
        mPointCount = (mPointCount + 1) % 4;
        if (加载文字) {
            加载文字->SetText(kCaption + std::string(static_cast<std::size_t>(mPointCount), '.'));
        }
    }
    if (now - mLastUpdateImage > kImageTime) {
        mLastUpdateImage = now;
        if (!循环加载图.empty()) {
            // The empty test above also keeps this remainder from dividing by zero. With three
            // pictures, index 2 is followed by 0.
            mImageIdx = (mImageIdx + 1) % static_cast<int>(循环加载图.size());
            StartCoroutine(SwapImage());
        }
    }
}
