#pragma once
// UIGVGGameOver: the window that ends every team match. Show plays a fixed, timed reveal of the result:
// the outcome title, the player's name, the rank, kill and best-streak rows with the password cards each
// earned, the MVP and win bonus rows, the double cards used and the level panel, whose experience bar
// fills and counts level-ups. The leave control returns to the main menu at any moment.
//
// It lives in the "GVG" scene (built there by Install's scene part) and shows only what the result
// carries. Main thread only.
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
namespace ui {
class Slider;
class Text;
} // namespace ui
} // namespace engine
namespace Msgs {
class GVGResult;
} // namespace Msgs

class UIGVGGameOver final : public engine::Component {
public:
    using Object = engine::Handle<engine::GameObject>;
    using Text = engine::Handle<engine::ui::Text>;

    // The window's canvas order: above the combat screen's (10), below the loading screen's (50).
    static constexpr int kSortOrder = 30;

    // The window of the loaded match scene, or nullptr.
    static UIGVGGameOver* instance();

    // Fills the result-screen hook of the match controllers and adds the window to the "GVG" scene.
    static void Install();
    // Builds the window under a canvas of its own in the current scene.
    static engine::Handle<UIGVGGameOver> Build();

    Object 界面;
    Object 背景;
    Text 胜负;
    engine::Color 胜利颜色{255.0f / 255.0f, 250.0f / 255.0f, 99.0f / 255.0f, 1.0f};
    engine::Color 失败颜色{1.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    Text 名字;
    Text 名次;
    Text 名次密码卡;
    Text 击杀;
    Text 击杀密码卡;
    Text 最高连杀;
    Text 最高连杀密码卡;
    Object MVP;
    Object MVP界面;
    Text MVP密码卡;
    Object 胜利获得;
    Object 胜利获得界面;
    Text 胜负获得密码卡倍率;
    Object 总获得;
    Object 能获得;
    Object 无法获得;
    Text 获得密码卡;
    Text 无法获得密码卡;
    Object 等级;
    Text 等级数字;
    engine::Handle<engine::ui::Slider> 等级进度条;
    Object 密码卡上限;
    Text 密码卡上限数字;
    Object 双倍密码卡;
    Object 双倍密码卡界面;
    Text 双倍密码卡剩余;

    // Starts the reveal of `result`; ignored (logged) while a reveal runs.
    void Show(std::shared_ptr<Msgs::GVGResult> result);
    // The leave control: the box "正在返回主菜单" and leaving the match.
    void OnLeave();
    // Whether a reveal runs (from Show to the level panel's grow-in, or to the last row).
    bool isRevealing() const { return mRevealing; }
    // The running total the total counter has been sent to so far.
    int currentPDNum() const { return mCurrentPDNum; }

    // Counts `text` from `from` to `num` over `time` seconds, one step per frame; the last step shows
    // `num` exactly.
    static engine::Routine AddPasswordCard(Text text, int from, int num, float time);
    // The bar's value for `exp` of a level that needs `levelUpEXP` to the next: 0 for a level without a
    // positive need.
    static float Progress(float exp, int levelUpEXP);

    void Awake() override;
    void OnDestroy() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine _Show(std::shared_ptr<Msgs::GVGResult> result);
    // One row of rank, kills or best streak.
    void ShowRow(const Text& row, int value, const Text& cards, int cardNum, bool badges);
    void CountTotal(int add, float time);
    void FillExperience(int lastLevel, int lastEXP, int addEXP);

    bool mRevealing = false;
    int mCurrentPDNum = 0;
};
