#pragma once

// UIRename: the rename dialog of the player tab. The name is cut to 8 UTF-16 units as it is typed (at 7
// when the 8th would split a character outside the basic plane), the hint tells how many are left, and
// OK sends the name unchanged; the dialog stays open until the server accepts it. One request at a time:
// OK does nothing while a rename waits for its reply or the dialog closes. Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

#include <memory>
#include <string>
#include <string_view>

class Msg;

class UIRename final : public engine::Component {
public:
    static constexpr std::size_t kMaxUnits = 8;
    static constexpr float kFadeTime = 0.1f;

    static engine::Handle<UIRename> instance();

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::InputField> 输入框;
    engine::Handle<engine::ui::Text> 输入提示;
    engine::Handle<engine::ui::Button> 确定;
    std::string mRemainCharLocalize = "{0}";

    void Show();
    void Hide();
    void OnOk();
    void OnCancle();
    void CheckInput(const std::string& text);
    void OnRemainCharLocalize();

    // The first `maxUnits` UTF-16 units of a UTF-8 text, never ending inside a character; and the
    // number of UTF-16 units of a text.
    static std::string CutToUnits(std::string_view text, std::size_t maxUnits);
    static std::size_t Utf16Length(std::string_view text);

    static void HandleResRename(const std::shared_ptr<Msg>& msg);

protected:
    void Awake() override;
    void Start() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    bool mWaiting = false;
    bool mClosing = false;
};
