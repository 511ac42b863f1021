/*
 * Builds the mail, task and box messages and gives each a table that ties its members to numbered,
 * named body fields. A Fields() method holds its table as a constant and hands it to
 * CompiledFields as a template argument, so the table is fixed at compile time and no instance is
 * needed to get it. The constructors only move or copy their arguments into members and check
 * nothing. Several take their arguments in another order than the members and tags, so the three
 * orders must be kept apart when a field is added.
 */
#include "net/messages/MailTaskMsgs.h"

#include <utility>

namespace Msgs {

// The date comes before the items here, while the members and tags put items (5) before
// sendDateTime (6). The initializers follow the member order, which is the order C++ runs them in
// whatever is written.
MailData::MailData(Text id_, State state_, Text title_, Text content_, platform::DateTime sendDateTime_,
                   std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items_)
    : id(std::move(id_))
    , state(state_)
    , title(std::move(title_))
    , content(std::move(content_))
    , items(std::move(items_))
    , sendDateTime(sendDateTime_) {}

// Pairs each member with its tag and name. The table is static because a template argument can
// refer only to an object with static storage; a plain local array would not compile. A new member
// is left out of the table until it gets an entry here, with a tag no other entry uses.
BodyFields<MailData> MailData::Fields() {
    static constexpr FieldEntry<MailData> fields[] = {
        Field<&MailData::id>(1, "id"),       Field<&MailData::state>(2, "state"),
        Field<&MailData::title>(3, "title"), Field<&MailData::content>(4, "content"),
        Field<&MailData::items>(5, "items"), Field<&MailData::sendDateTime>(6, "sendDateTime"),
    };
    return CompiledFields<fields>();
}

// residueOpenSeconds_ is the last argument but the fourth member and tag 4. Five of the six
// arguments are plain integers, so a call with two of them swapped still compiles and fills the
// wrong fields.
DailyTaskItemData::DailyTaskItemData(
    std::int32_t taskId_, std::int32_t currentProgress_, std::int32_t amountProgress_,
    std::int32_t rewardIntegral_,
    std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> rewardItems_,
    std::int32_t residueOpenSeconds_)
    : taskId(taskId_)
    , currentProgress(currentProgress_)
    , amountProgress(amountProgress_)
    , residueOpenSeconds(residueOpenSeconds_)
    , rewardIntegral(rewardIntegral_)
    , rewardItems(std::move(rewardItems_)) {}

// Tags follow the member order, not the constructor's: rewardIntegral is argument 4 but tag 5.
BodyFields<DailyTaskItemData> DailyTaskItemData::Fields() {
    static constexpr FieldEntry<DailyTaskItemData> fields[] = {
        Field<&DailyTaskItemData::taskId>(1, "taskId"),
        Field<&DailyTaskItemData::currentProgress>(2, "currentProgress"),
        Field<&DailyTaskItemData::amountProgress>(3, "amountProgress"),
        Field<&DailyTaskItemData::residueOpenSeconds>(4, "residueOpenSeconds"),
        Field<&DailyTaskItemData::rewardIntegral>(5, "rewardIntegral"),
        Field<&DailyTaskItemData::rewardItems>(6, "rewardItems"),
    };
    return CompiledFields<fields>();
}

// With no members to list, it returns an empty set directly, as C++ has no zero-length array to
// use for a table.
BodyFields<ReqFetchMails> ReqFetchMails::Fields() {
    return {};
}

// The list is stored as given: std::nullopt stays absent, and an empty vector stays a present,
// empty list. Moving the vector moves the pointers, so the MailData objects are shared with
// whoever else holds them.
ResFetchMails::ResFetchMails(std::int32_t index_, std::int32_t amount_,
                             std::optional<std::vector<std::shared_ptr<MailData>>> mailDatas_)
    : index(index_)
    , amount(amount_)
    , mailDatas(std::move(mailDatas_)) {}

BodyFields<ResFetchMails> ResFetchMails::Fields() {
    static constexpr FieldEntry<ResFetchMails> fields[] = {
        Field<&ResFetchMails::index>(1, "index"),
        Field<&ResFetchMails::amount>(2, "amount"),
        Field<&ResFetchMails::mailDatas>(3, "mailDatas"),
    };
    return CompiledFields<fields>();
}

// The one entry covers the whole list, however many ids it holds and whichever constructor filled
// it.
BodyFields<ReqReadMail> ReqReadMail::Fields() {
    static constexpr FieldEntry<ReqReadMail> fields[] = {
        Field<&ReqReadMail::mailIds>(1, "mailIds"),
    };
    return CompiledFields<fields>();
}

ReqFetchMailItems::ReqFetchMailItems(Text mailId_)
    : mailId(std::move(mailId_)) {}

BodyFields<ReqFetchMailItems> ReqFetchMailItems::Fields() {
    static constexpr FieldEntry<ReqFetchMailItems> fields[] = {
        Field<&ReqFetchMailItems::mailId>(1, "mailId"),
    };
    return CompiledFields<fields>();
}

// Passing std::nullopt gives the same state as the default constructor, an absent list.
CmdFetchMailItems::CmdFetchMailItems(std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items_)
    : items(std::move(items_)) {}

BodyFields<CmdFetchMailItems> CmdFetchMailItems::Fields() {
    static constexpr FieldEntry<CmdFetchMailItems> fields[] = {
        Field<&CmdFetchMailItems::items>(1, "items"),
    };
    return CompiledFields<fields>();
}

CmdOpenMagicBoxResult::ItemInfo::ItemInfo(std::int32_t itemId_, std::int32_t oldNumber_,
                                          std::int32_t addNumber_)
    : itemId(itemId_)
    , oldNumber(oldNumber_)
    , addNumber(addNumber_) {}

// The nested record has its own table, with tags that start again at 1; they are separate from the
// tags of the message around it.
BodyFields<CmdOpenMagicBoxResult::ItemInfo> CmdOpenMagicBoxResult::ItemInfo::Fields() {
    static constexpr FieldEntry<CmdOpenMagicBoxResult::ItemInfo> fields[] = {
        Field<&CmdOpenMagicBoxResult::ItemInfo::itemId>(1, "itemId"),
        Field<&CmdOpenMagicBoxResult::ItemInfo::oldNumber>(2, "oldNumber"),
        Field<&CmdOpenMagicBoxResult::ItemInfo::addNumber>(3, "addNumber"),
    };
    return CompiledFields<fields>();
}

// Replaces the present, empty default list, so passing std::nullopt here leaves the items absent.
CmdOpenMagicBoxResult::CmdOpenMagicBoxResult(std::int32_t magicBoxId_,
                                             std::optional<std::vector<std::shared_ptr<ItemInfo>>> items_)
    : magicBoxId(magicBoxId_)
    , items(std::move(items_)) {}

BodyFields<CmdOpenMagicBoxResult> CmdOpenMagicBoxResult::Fields() {
    static constexpr FieldEntry<CmdOpenMagicBoxResult> fields[] = {
        Field<&CmdOpenMagicBoxResult::magicBoxId>(1, "magicBoxId"),
        Field<&CmdOpenMagicBoxResult::items>(2, "items"),
    };
    return CompiledFields<fields>();
}

ReqOpenMagicBox::ReqOpenMagicBox(std::int32_t index_)
    : index(index_) {}

BodyFields<ReqOpenMagicBox> ReqOpenMagicBox::Fields() {
    static constexpr FieldEntry<ReqOpenMagicBox> fields[] = {
        Field<&ReqOpenMagicBox::index>(1, "index"),
    };
    return CompiledFields<fields>();
}

// boxInfos has tag 1 here and in ReqUnlockMagicBox, but the two tables are independent and a
// change to one does not reach the other.
BodyFields<CmdMagicBoxSequenceInfo> CmdMagicBoxSequenceInfo::Fields() {
    static constexpr FieldEntry<CmdMagicBoxSequenceInfo> fields[] = {
        Field<&CmdMagicBoxSequenceInfo::boxInfos>(1, "boxInfos"),
    };
    return CompiledFields<fields>();
}

BodyFields<ReqUnlockMagicBox> ReqUnlockMagicBox::Fields() {
    static constexpr FieldEntry<ReqUnlockMagicBox> fields[] = {
        Field<&ReqUnlockMagicBox::boxInfos>(1, "boxInfos"),
    };
    return CompiledFields<fields>();
}

// needIntegral_ is the second argument but the last member and tag 6, and tasks_ is the last
// argument but tag 2. The five integers in front are interchangeable to the compiler, so check a
// call against this list: (10, 100, 3, 2, 60, tasks) sets needIntegral to 100 and
// integralMagicBoxId to 3.
CmdDailyTaskData::CmdDailyTaskData(std::int32_t currentIntegral_, std::int32_t needIntegral_,
                                   std::int32_t integralMagicBoxId_, std::int32_t fastFinishTaskCount_,
                                   std::int32_t resetFastFinishTaskCountResidueSeconds_,
                                   std::optional<std::vector<std::shared_ptr<DailyTaskItemData>>> tasks_)
    : currentIntegral(currentIntegral_)
    , tasks(std::move(tasks_))
    , integralMagicBoxId(integralMagicBoxId_)
    , fastFinishTaskCount(fastFinishTaskCount_)
    , resetFastFinishTaskCountResidueSeconds(resetFastFinishTaskCountResidueSeconds_)
    , needIntegral(needIntegral_) {}

// The entries keep the member order, so needIntegral comes last with tag 6 although callers pass
// it second.
BodyFields<CmdDailyTaskData> CmdDailyTaskData::Fields() {
    static constexpr FieldEntry<CmdDailyTaskData> fields[] = {
        Field<&CmdDailyTaskData::currentIntegral>(1, "currentIntegral"),
        Field<&CmdDailyTaskData::tasks>(2, "tasks"),
        Field<&CmdDailyTaskData::integralMagicBoxId>(3, "integralMagicBoxId"),
        Field<&CmdDailyTaskData::fastFinishTaskCount>(4, "fastFinishTaskCount"),
        Field<&CmdDailyTaskData::resetFastFinishTaskCountResidueSeconds>(
            5, "resetFastFinishTaskCountResidueSeconds"),
        Field<&CmdDailyTaskData::needIntegral>(6, "needIntegral"),
    };
    return CompiledFields<fields>();
}

// Nothing but the message's type carries meaning here, so the field set is empty.
BodyFields<ReqDailyTaskFetchIntegralMagicBox> ReqDailyTaskFetchIntegralMagicBox::Fields() {
    return {};
}

ReqDailyTaskFetchTaskReward::ReqDailyTaskFetchTaskReward(std::int32_t taskId_)
    : taskId(taskId_) {}

BodyFields<ReqDailyTaskFetchTaskReward> ReqDailyTaskFetchTaskReward::Fields() {
    static constexpr FieldEntry<ReqDailyTaskFetchTaskReward> fields[] = {
        Field<&ReqDailyTaskFetchTaskReward::taskId>(1, "taskId"),
    };
    return CompiledFields<fields>();
}

ReqDailyTaskFastFinish::ReqDailyTaskFastFinish(std::int32_t taskId_)
    : taskId(taskId_) {}

BodyFields<ReqDailyTaskFastFinish> ReqDailyTaskFastFinish::Fields() {
    static constexpr FieldEntry<ReqDailyTaskFastFinish> fields[] = {
        Field<&ReqDailyTaskFastFinish::taskId>(1, "taskId"),
    };
    return CompiledFields<fields>();
}

// index_ is the second argument but tag 4, and integral_ the third but tag 2. For example, (7, 1,
// 50, items) gives taskId 7, index 1 and integral 50.
CmdDailyTaskReward::CmdDailyTaskReward(
    std::int32_t taskId_, std::int32_t index_, std::int32_t integral_,
    std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items_)
    : taskId(taskId_)
    , integral(integral_)
    , items(std::move(items_))
    , index(index_) {}

BodyFields<CmdDailyTaskReward> CmdDailyTaskReward::Fields() {
    static constexpr FieldEntry<CmdDailyTaskReward> fields[] = {
        Field<&CmdDailyTaskReward::taskId>(1, "taskId"),
        Field<&CmdDailyTaskReward::integral>(2, "integral"),
        Field<&CmdDailyTaskReward::items>(3, "items"),
        Field<&CmdDailyTaskReward::index>(4, "index"),
    };
    return CompiledFields<fields>();
}

CmdSystemNotice::CmdSystemNotice(Text systemNotice_)
    : systemNotice(std::move(systemNotice_)) {}

BodyFields<CmdSystemNotice> CmdSystemNotice::Fields() {
    static constexpr FieldEntry<CmdSystemNotice> fields[] = {
        Field<&CmdSystemNotice::systemNotice>(1, "systemNotice"),
    };
    return CompiledFields<fields>();
}

} // namespace Msgs

namespace Msgs {

// Joins four parts with line breaks and adds none at the end; items and sendDateTime are left out.
// An absent text prints as an empty one, so the two look alike: id "7", unread, title "Hi" and no
// content give "7", "unread", "Hi" and an empty last line.
std::string MailData::ToString() const {
    return id.value_or("") + "\n" + std::string(NameOfEnum(kStateNames, state)) + "\n" + title.value_or("") +
           "\n" + content.value_or("");
}

// Copies the caller's list. An empty vector makes mailIds present but empty, which differs from
// the absent list of a default-made message.
ReqReadMail::ReqReadMail(const std::vector<std::string>& mailIds_)
    : mailIds(mailIds_) {}

// Wraps the id in a list of one, so a single mail takes the same field and tag as many. An empty
// string still counts as one id.
ReqReadMail::ReqReadMail(std::string mailId)
    : mailIds(std::vector<std::string>{std::move(mailId)}) {}

} // namespace Msgs
