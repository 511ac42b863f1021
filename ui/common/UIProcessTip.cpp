/*
 * The static calls forward to the instance that Awake records, and a named coroutine writes the
 * dots while the overlay is active. HideThis only deactivates the object; the routine finds that
 * out at its next cycle, which is why ShowThis replaces it when it opens the overlay again.
 */
#include "ui/common/UIProcessTip.h"

#include "engine/WaitForSeconds.h"
#include "ui/common/WindowFactory.h"

#include <string>

namespace {

engine::Handle<UIProcessTip> sInstance;
constexpr const char* kDotsRoutine = "dots";

} // namespace

engine::Handle<UIProcessTip> UIProcessTip::instance() {
    return sInstance;
}

void UIProcessTip::Show(std::string_view msg) {
    if (!sInstance) {
        WindowFactory::Create<UIProcessTip>(kResource);
    }
    if (sInstance) {
        sInstance->ShowThis(msg);
    }
}

void UIProcessTip::Hide() {
    if (sInstance) {
        sInstance->HideThis();
    }
}

void UIProcessTip::Awake() {
    sInstance = engine::HandleCast<UIProcessTip>(engine::Handle<engine::Object>(shared_from_this()));
}

void UIProcessTip::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(调整大小);
    visit(信息);
    visit(点点点);
}

void UIProcessTip::ShowThis(std::string_view msg) {
    if (!界面) {
        return;
    }
    if (!界面->IsActiveSelf()) {
        界面->SetActive(true);
        // A routine from before a hide may still wait out its cycle; one counter only.
        StopCoroutine(kDotsRoutine);
        StartCoroutine(Dots(), kDotsRoutine);
    }
    if (信息) {
        信息->SetText(std::string(msg));
    }
    if (点点点) {
        // The running routine keeps its place: emptied after "..", the dots next become "." and
        // then the cycle starts over.
        点点点->SetText("");
    }
    if (调整大小) {
        // Comes after the texts are set, so that a followed text is measured with its new content.
        调整大小->Calc();
    }
}

void UIProcessTip::HideThis() {
    if (界面) {
        界面->SetActive(false);
    }
}

engine::Routine UIProcessTip::Dots() {
    // Tested once per cycle of four 0.5 s waits, so the routine can outlast a hide by up to about
    // 2 s.
    while (界面 && 界面->IsActiveSelf()) {
        if (点点点) {
            点点点->SetText("");
        }
        co_yield engine::WaitForSeconds(kDotTime);
        for (int dot = 0; dot < 3; ++dot) {
            if (点点点) {
                点点点->SetText(点点点->GetText() + ".");
            }
            co_yield engine::WaitForSeconds(kDotTime);
        }
    }
}
