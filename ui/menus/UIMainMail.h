#pragma once

// The mail window of the scene "Main": UIMainMail lists the mailbox newest first (rows copied from a
// template and reused), shows the selected mail in UIMainMailContent (title, date, text and up to six
// item cells, with the collect control or the collected mark), marks a mail read when it is selected,
// and sends the collected currencies and fragments flying into their counters. Its red dot shows while
// some mail needs the player. The list routes its own taps: a release without a drag clicks the row
// under the pointer once, however many of its graphics lie there; drags and the wheel go to the scroll
// view. Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Widgets.h"
#include "services/PlayerMailData.h"
#include "ui/menus/ScrollListPointer.h"

#include <memory>
#include <vector>

class UIMainMailItem final : public engine::Component {
public:
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 数量;

    void SetData(int id, int num);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIMainMailContent final : public engine::Component {
public:
    static constexpr int kItemCells = 6;

    engine::Handle<engine::ui::Text> 标题;
    engine::Handle<engine::ui::Text> 日期;
    engine::Handle<engine::ui::Text> 内容;
    engine::Handle<UIMainMailItem> 物品模板;
    engine::Handle<engine::GameObject> 可领取;
    engine::Handle<engine::GameObject> 已领取;
    std::shared_ptr<PlayerMailData::MailData> 邮件数据;
    std::vector<engine::Handle<UIMainMailItem>> 物品列表;

    // Null clears the panel.
    void SetData(std::shared_ptr<PlayerMailData::MailData> mailData);
    // The collect control: asks for the shown mail's items.
    void OnClickReceive();

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void MakeCells();
};

class UIMainMailTitle final : public engine::Component {
public:
    engine::Handle<engine::GameObject> 被选择;
    engine::Handle<engine::ui::Text> 标题;
    engine::Handle<engine::ui::Text> 日期;
    engine::Handle<engine::GameObject> 红点;
    std::shared_ptr<PlayerMailData::MailData> 邮件数据;

    void SetData(std::shared_ptr<PlayerMailData::MailData> mailData);
    void OnClick();

protected:
    void Awake() override;
    void OnDisable() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIMainMail final : public engine::Component {
public:
    static constexpr float kFadeTime = 0.1f;

    static engine::Handle<UIMainMail> instance();
    static inline bool sIsAddEvent = false;

    engine::Handle<engine::ui::ScrollView> 邮件滚动;
    engine::Handle<engine::GameObject> 红点;
    engine::Handle<engine::GameObject> 界面;
    engine::Handle<UIMainMailTitle> 邮件模板;
    engine::Handle<UIMainMailContent> 邮件内容;
    engine::Handle<UIMainMailTitle> 当前选择的邮件;
    std::vector<engine::Handle<UIMainMailTitle>> 邮件列表;
    ScrollListPointer mPointer;

    void Show();
    void Hide();
    void Refresh();
    bool IsShown() const;

    // The list's pointer events, bound in the scene.
    void OnBeginDrag(const engine::ui::PointerEventData& event);
    void OnDrag(const engine::ui::PointerEventData& event);
    void OnEndDrag(const engine::ui::PointerEventData& event);
    void OnInitializePotentialDrag(const engine::ui::PointerEventData& event);
    void OnScroll(const engine::ui::PointerEventData& event);
    void OnUp(const engine::ui::PointerEventData& event);

    // The collected-items effect: where each kind starts flying (the counters' coordinates).
    struct FlyStarts {
        engine::Vector2 gameCurrency;
        engine::Vector2 diamond;
        engine::Vector2 fragment;
    };
    static FlyStarts FlyStartsFor(bool gameCurrency, bool diamond, bool fragment);
    static void OnFetchItems(const PlayerMailData::Items& items);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
