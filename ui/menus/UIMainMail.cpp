/*
 * Keeps the mail window in step with PlayerMailData: a list-refresh event, a collected-items event
 * or opening the window leads to Refresh, which refills the rows by position and clicks the
 * selected row again. That click is also the path of a player's tap: it moves the selection mark,
 * fills the content panel and reports the mail as read. Rows and item cells are copied from
 * templates once, then shown or hidden as needed. The current window is found through instance(),
 * set in Awake, so the event callbacks hold no window of their own.
 */
#include "ui/menus/UIMainMail.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "engine/ui/EventSystem.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "ui/menus/RewardFly.h"
#include "ui/menus/UIItemIcon.h"

#include <algorithm>
#include <string>

namespace {

engine::Handle<UIMainMail> sMail;
constexpr const char* kFadeRoutine = "fade";

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

void SetText(const engine::Handle<engine::ui::Text>& text, std::string value) {
    if (text) {
        text->SetText(std::move(value));
    }
}

} // namespace

// --- item cell ---

void UIMainMailItem::SetData(int id, int num) {
    if (图标) {
        图标->SetSprite(UIItemIcon::GetIcon(id));
        图标->SetColor(UIItemIcon::GetIconColor(id));
    }
    SetText(数量, "×" + std::to_string(num));
}

void UIMainMailItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(图标);
    visit(数量);
}

// --- content panel ---

void UIMainMailContent::Awake() {
    MakeCells();
}

void UIMainMailContent::MakeCells() {
    // Called from both Awake and SetData, so the cells exist whichever comes first. Existing cells
    // or an unbound template make it do nothing, and a later call can still build them.
    if (!物品列表.empty() || !物品模板) {
        return;
    }
    const auto templ = 物品模板->GetGameObject();
    const auto parent = templ->GetParent();
    for (int i = 0; i < kItemCells; ++i) {
        const auto copy = engine::GameObject::Instantiate(templ, parent);
        copy->SetName("物品" + std::to_string(i + 1));
        物品列表.push_back(copy->GetComponent<UIMainMailItem>());
    }
    // Hidden only after copying, so the template itself does not appear as a seventh cell.
    templ->SetActive(false);
}

void UIMainMailContent::SetData(std::shared_ptr<PlayerMailData::MailData> mailData) {
    MakeCells();
    邮件数据 = std::move(mailData);
    // Clears every text, cell and control, so nothing of the previous mail remains when the
    // selection is dropped.
    if (!邮件数据) {
        SetText(标题, "");
        SetText(日期, "");
        SetText(内容, "");
        for (const auto& cell : 物品列表) {
            SetShown(cell->GetGameObject(), false);
        }
        SetShown(可领取, false);
        SetShown(已领取, false);
        return;
    }
    const PlayerMailData::MailData& mail = *邮件数据;
    SetText(标题, mail.title);
    SetText(日期, mail.date.ToLocalString("yyyy/MM/dd HH:mm:ss"));
    SetText(内容, mail.content);
    // Items beyond the cells are not displayed: with 8 items and 6 cells the first 6 appear and
    // the warning is logged.
    if (mail.items.size() > 物品列表.size()) {
        Util::LogWarning("邮件物品数量太多了");
    }
    for (std::size_t i = 0; i < 物品列表.size(); ++i) {
        const bool shown = i < mail.items.size();
        SetShown(物品列表[i]->GetGameObject(), shown);
        if (shown) {
            物品列表[i]->SetData(mail.items[i].first, mail.items[i].second);
        }
    }
    // A mail with items shows exactly one of the two marks, depending on isUnfetch; a mail without
    // items shows neither.
    SetShown(可领取, !mail.items.empty() && mail.isUnfetch());
    SetShown(已领取, !mail.items.empty() && !mail.isUnfetch());
}

void UIMainMailContent::OnClickReceive() {
    // The mail turns collected at once, so a second tap asks for nothing more.
    PlayerMailData::FecthItems(邮件数据.get());
}

void UIMainMailContent::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(标题);
    visit(日期);
    visit(内容);
    visit(物品模板);
    visit(可领取);
    visit(已领取);
    for (auto& cell : 物品列表) {
        visit(cell);
    }
}

// --- list row ---

void UIMainMailTitle::Awake() {
    SetShown(被选择, false);
}

// Disabling a row also takes its mark off, so a row that is hidden and later reused for another
// mail does not come back looking selected.
void UIMainMailTitle::OnDisable() {
    SetShown(被选择, false);
}

void UIMainMailTitle::SetData(std::shared_ptr<PlayerMailData::MailData> mailData) {
    邮件数据 = std::move(mailData);
    if (!邮件数据) {
        return;
    }
    SetText(标题, 邮件数据->title);
    SetText(日期, 邮件数据->date.ToLocalString("yyyy/MM/dd"));
    SetShown(红点, 邮件数据->showRedDot());
}

void UIMainMailTitle::OnClick() {
    const auto window = UIMainMail::instance();
    if (!window) {
        return;
    }
    // The old mark goes off before the new one comes on. In this order a second click on the
    // selected row, as Refresh makes, still ends with the mark on.
    if (window->当前选择的邮件) {
        SetShown(window->当前选择的邮件->被选择, false);
    }
    window->当前选择的邮件 = GetComponent<UIMainMailTitle>();
    SetShown(被选择, true);
    if (window->邮件内容) {
        window->邮件内容->SetData(邮件数据);
    }
    // Comes last, after the panel has been filled from this row's mail.
    PlayerMailData::ReadMail(邮件数据.get());
}

void UIMainMailTitle::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(被选择);
    visit(标题);
    visit(日期);
    visit(红点);
}

// --- window ---

engine::Handle<UIMainMail> UIMainMail::instance() {
    return sMail;
}

void UIMainMail::Start() {
    // The scene has bound the references by now.
    SetShown(邮件模板 ? 邮件模板->GetGameObject() : nullptr, false);
    // When a mail has already been selected by the time Start runs, its content must stay; the
    // panel is cleared only without a selection.
    if (邮件内容 && !当前选择的邮件) {
        邮件内容->SetData(nullptr);
    }
}

void UIMainMail::Awake() {
    sMail = GetComponent<UIMainMail>();
    // The flag is static, so the callbacks are added once however many windows are made. They look
    // up instance() when called and so reach the window that is current then.
    if (!sIsAddEvent) {
        sIsAddEvent = true;
        PlayerMailData::mailListRefreshEvent().Add([] {
            if (const auto window = instance(); window && window->IsShown()) {
                window->Refresh();
            }
        });
        PlayerMailData::fetchItemEvent().Add([](const PlayerMailData::Items& items) { OnFetchItems(items); });
    }
}

void UIMainMail::Update() {
    SetShown(红点, PlayerMailData::showRedDot());
}

// Reads the window object's own active flag, so it stays true during a fade-out, until Hide's
// callback switches the object off.
bool UIMainMail::IsShown() const {
    return 界面 && 界面->IsActiveSelf();
}

void UIMainMail::Show() {
    if (!界面) {
        return;
    }
    // Stops a fade-out still in progress; otherwise its end callback would clear the selection and
    // close the window just opened.
    StopCoroutine(kFadeRoutine);
    界面->SetActive(true);
    Refresh();
    // Without a selection the newest mail opens by itself. Rows are kept when the mailbox shrinks,
    // so a non-empty row list may hold only hidden rows; hence the test of the first one.
    if (!当前选择的邮件 && !邮件列表.empty() && 邮件列表.front()->GetGameObject()->IsActiveSelf()) {
        邮件列表.front()->OnClick();
    }
    StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeTime, nullptr), kFadeRoutine);
}

void UIMainMail::Hide() {
    if (!界面 || !界面->IsActiveSelf()) {
        return;
    }
    StopCoroutine(kFadeRoutine);
    // The fade's end callback goes through a handle because the window may be gone by then.
    // Content and selection are cleared only there, so the text stays visible while the window
    // fades.
    const auto self = GetComponent<UIMainMail>();
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeTime,
                                          [self] {
                                              if (!self) {
                                                  return;
                                              }
                                              if (self->邮件内容) {
                                                  self->邮件内容->SetData(nullptr);
                                              }
                                              if (self->当前选择的邮件) {
                                                  SetShown(self->当前选择的邮件->被选择, false);
                                              }
                                              self->当前选择的邮件 = {};
                                              self->界面->SetActive(false);
                                          }),
                   kFadeRoutine);
}

void UIMainMail::Refresh() {
    if (!邮件模板) {
        return;
    }
    const auto& mails = PlayerMailData::mailDatas();
    const auto templ = 邮件模板->GetGameObject();
    // Rows are only ever added. With 3 rows and 5 mails two copies are made; if 2 mails remain
    // later, rows 3 to 5 are hidden and wait for reuse.
    while (邮件列表.size() < mails.size()) {
        const auto copy = engine::GameObject::Instantiate(templ, templ->GetParent());
        copy->SetName("邮件" + std::to_string(邮件列表.size() + 1));
        邮件列表.push_back(copy->GetComponent<UIMainMailTitle>());
    }
    for (std::size_t i = 0; i < 邮件列表.size(); ++i) {
        const bool shown = i < mails.size();
        // The template is hidden in Start, so a copy of it has to be switched on explicitly.
        邮件列表[i]->GetGameObject()->SetActive(shown);
        if (shown) {
            邮件列表[i]->SetData(mails[i]);
        }
    }
    // The selection is a row, not a mail: the click shows whichever mail now has that position,
    // and brings the panel's collect control or collected mark up to date.
    if (当前选择的邮件) {
        if (当前选择的邮件->GetGameObject()->IsActiveSelf()) {
            当前选择的邮件->OnClick();
        } else {
            // The list became shorter than the selected position.
            当前选择的邮件 = {};
            if (邮件内容) {
                邮件内容->SetData(nullptr);
            }
        }
    }
}

void UIMainMail::OnBeginDrag(const engine::ui::PointerEventData& event) {
    mPointer.OnBeginDrag(邮件滚动, event);
}

void UIMainMail::OnDrag(const engine::ui::PointerEventData& event) {
    mPointer.OnDrag(邮件滚动, event);
}

void UIMainMail::OnEndDrag(const engine::ui::PointerEventData& event) {
    mPointer.OnEndDrag(邮件滚动, event);
}

void UIMainMail::OnInitializePotentialDrag(const engine::ui::PointerEventData& event) {
    mPointer.OnInitializePotentialDrag(邮件滚动, event);
}

void UIMainMail::OnScroll(const engine::ui::PointerEventData& event) {
    mPointer.OnScroll(邮件滚动, event);
}

void UIMainMail::OnUp(const engine::ui::PointerEventData& event) {
    // A release that ends a drag is not a tap, so scrolling the list selects nothing.
    if (mPointer.ReleaseIsTap()) {
        ClickRowsUnder<UIMainMailTitle>(event);
    }
}

// Spreads the starting points so that different kinds do not overlap. All three give currency
// (-150, 75), diamonds (150, 75) and fragments (0, -75); diamonds alone start at (0, 0). A kind
// that is absent keeps its default point, which OnFetchItems does not use.
UIMainMail::FlyStarts UIMainMail::FlyStartsFor(bool gameCurrency, bool diamond, bool fragment) {
    FlyStarts starts;
    const float y = fragment ? 75.0f : 0.0f;
    if (gameCurrency && diamond) {
        starts.gameCurrency = {-150.0f, y};
        starts.diamond = {150.0f, y};
    } else if (gameCurrency) {
        starts.gameCurrency = {0.0f, y};
    } else if (diamond) {
        starts.diamond = {0.0f, y};
    }
    if (fragment) {
        starts.fragment = {0.0f, -75.0f};
    }
    return starts;
}

void UIMainMail::OnFetchItems(const PlayerMailData::Items& items) {
    // Two passes are needed: the starting points depend on which kinds occur in the whole list, so
    // all items are sorted by category before the first one flies. Items whose id has no category
    // are left out.
    std::vector<std::pair<std::pair<int, int>, ItemCategory>> known;
    bool gameCurrency = false;
    bool diamond = false;
    bool fragment = false;
    for (const auto& item : items) {
        const auto category = RewardFly::CategoryOf(item.first);
        if (!category) {
            continue;
        }
        known.push_back({item, *category});
        gameCurrency = gameCurrency || *category == ItemCategory::游戏币;
        diamond = diamond || *category == ItemCategory::钻石;
        fragment = fragment || *category == ItemCategory::碎片;
    }
    const FlyStarts starts = FlyStartsFor(gameCurrency, diamond, fragment);
    for (const auto& [item, category] : known) {
        switch (category) {
        case ItemCategory::碎片:
            RewardFly::Fragment(item.first, item.second, starts.fragment);
            break;
        case ItemCategory::钻石:
            RewardFly::Diamond(item.second, starts.diamond);
            break;
        case ItemCategory::游戏币:
            RewardFly::GameCurrency(item.second, starts.gameCurrency);
            break;
        default:
            break;
        }
    }
    // The effect plays without an open window too; only a shown one is redrawn, so that its
    // selected mail changes to the collected mark.
    if (const auto window = instance(); window && window->IsShown()) {
        window->Refresh();
    }
}

void UIMainMail::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(邮件滚动);
    visit(红点);
    visit(界面);
    visit(邮件模板);
    visit(邮件内容);
    visit(当前选择的邮件);
    for (auto& row : 邮件列表) {
        visit(row);
    }
}
