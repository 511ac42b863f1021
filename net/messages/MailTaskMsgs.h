/*
 * Declares the messages as plain structures with public members, each able to list its own body
 * fields through a static Fields(). Messages derive from MsgOf with themselves as the argument,
 * while the records inside them do not and are held in vectors of shared pointers. Integers start
 * at zero. Optional lists start either absent or, where marked std::in_place, present and empty;
 * the choice differs from field to field, so code that reads one must test it first. Copying a
 * message copies the pointers, so both copies then share the same records.
 */
#pragma once

// The messages of mail, daily tasks, reward boxes and notices, with the records they carry.
// Tags, defaults and constructors follow the message catalogue; proto/mail_task.proto describes the bodies.

#include "net/messages/MsgOf.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Msgs {

// A record carried by ResFetchMails, not a message itself, so it has Fields() but no MsgOf base.
class MailData {
public:
    // The fixed 32-bit base lets a State hold any 32-bit number, also one without an enumerator,
    // so a switch over it needs a case for the rest.
    enum class State : std::int32_t {
        unread = 0,
        read = 1,
        fetch = 2,
    };
    // ToString takes its state names from here, and MsgEnum at the end of the header points to the
    // same table. A new enumerator needs an entry and a larger size: a fourth entry in an array of
    // 3 does not compile, while a size of 4 with three entries leaves a blank one.
    static constexpr std::array<EnumName<State>, 3> kStateNames{{
        {State::unread, "unread"},
        {State::read, "read"},
        {State::fetch, "fetch"},
    }};

    // Declared because the constructor below would otherwise suppress it.
    MailData() = default;
    MailData(Text id_, State state_, Text title_, Text content_, platform::DateTime sendDateTime_,
             std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items_);
    std::string ToString() const;
    static BodyFields<MailData> Fields();

    // Absent is a state of its own; ToString reads it as an empty text.
    Text id;
    State state = State::unread;
    Text title;
    Text content;
    // Absent by default, unlike rewardItems in DailyTaskItemData. The pair's two numbers have no
    // names in the type, so their order has to be known by the code that fills or reads them.
    std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items;
    platform::DateTime sendDateTime;
};

// One entry of CmdDailyTaskData::tasks.
class DailyTaskItemData {
public:
    DailyTaskItemData() = default;
    DailyTaskItemData(std::int32_t taskId_, std::int32_t currentProgress_, std::int32_t amountProgress_,
                      std::int32_t rewardIntegral_,
                      std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> rewardItems_,
                      std::int32_t residueOpenSeconds_);
    static BodyFields<DailyTaskItemData> Fields();

    std::int32_t taskId = 0;
    std::int32_t currentProgress = 0;
    std::int32_t amountProgress = 0;
    std::int32_t residueOpenSeconds = 0;
    std::int32_t rewardIntegral = 0;
    // Starts as a present, empty list, so a default-made record can be appended to at once; the
    // constructor can still set it absent.
    std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> rewardItems{std::in_place};
};

// Has no data of its own. It still declares Fields(), as the other messages do.
class ReqFetchMails final : public MsgOf<ReqFetchMails> {
public:
    ReqFetchMails() = default;
    static BodyFields<ReqFetchMails> Fields();
};

class ResFetchMails final : public MsgOf<ResFetchMails> {
public:
    ResFetchMails() = default;
    ResFetchMails(std::int32_t index_, std::int32_t amount_,
                  std::optional<std::vector<std::shared_ptr<MailData>>> mailDatas_);
    static BodyFields<ResFetchMails> Fields();

    std::int32_t index = 0;
    std::int32_t amount = 0;
    // Absent until set, so a default-made reply differs from one with an empty list. The pointers
    // may be null as far as the type goes.
    std::optional<std::vector<std::shared_ptr<MailData>>> mailDatas;
};

class ReqReadMail final : public MsgOf<ReqReadMail> {
public:
    ReqReadMail() = default;
    // Both constructors are explicit, so neither a list nor a string turns into a message by
    // accident in a call.
    explicit ReqReadMail(const std::vector<std::string>& mailIds_);
    explicit ReqReadMail(std::string mailId);
    static BodyFields<ReqReadMail> Fields();

    // Absent only when default-made or cleared; both other constructors leave a list here.
    std::optional<std::vector<std::string>> mailIds;
};

class ReqFetchMailItems final : public MsgOf<ReqFetchMailItems> {
public:
    ReqFetchMailItems() = default;
    explicit ReqFetchMailItems(Text mailId_);
    static BodyFields<ReqFetchMailItems> Fields();

    Text mailId;
};

class CmdFetchMailItems final : public MsgOf<CmdFetchMailItems> {
public:
    CmdFetchMailItems() = default;
    explicit CmdFetchMailItems(std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items_);
    static BodyFields<CmdFetchMailItems> Fields();

    std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items;
};

class CmdOpenMagicBoxResult final : public MsgOf<CmdOpenMagicBoxResult> {
public:
    // Nested because only this message's list uses it in this header; outside the class it is
    // written CmdOpenMagicBoxResult::ItemInfo.
    class ItemInfo {
    public:
        ItemInfo() = default;
        ItemInfo(std::int32_t itemId_, std::int32_t oldNumber_, std::int32_t addNumber_);
        static BodyFields<ItemInfo> Fields();

        std::int32_t itemId = 0;
        std::int32_t oldNumber = 0;
        std::int32_t addNumber = 0;
    };

    CmdOpenMagicBoxResult() = default;
    CmdOpenMagicBoxResult(std::int32_t magicBoxId_,
                          std::optional<std::vector<std::shared_ptr<ItemInfo>>> items_);
    static BodyFields<CmdOpenMagicBoxResult> Fields();

    std::int32_t magicBoxId = 0;
    // Absent by default, so test it before looping over the items.
    std::optional<std::vector<std::shared_ptr<ItemInfo>>> items;
};

class ReqOpenMagicBox final : public MsgOf<ReqOpenMagicBox> {
public:
    ReqOpenMagicBox() = default;
    explicit ReqOpenMagicBox(std::int32_t index_);
    static BodyFields<ReqOpenMagicBox> Fields();

    // 0 is the default, so an index of 0 cannot be told from one never set.
    std::int32_t index = 0;
};

class CmdMagicBoxSequenceInfo final : public MsgOf<CmdMagicBoxSequenceInfo> {
public:
    CmdMagicBoxSequenceInfo() = default;
    static BodyFields<CmdMagicBoxSequenceInfo> Fields();

    // There is no constructor that takes the pairs; make the message first, then append to this
    // list, which is already present.
    std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> boxInfos{std::in_place};
};

// Has the same single field as CmdMagicBoxSequenceInfo but is a distinct type, so one cannot be
// passed for the other.
class ReqUnlockMagicBox final : public MsgOf<ReqUnlockMagicBox> {
public:
    ReqUnlockMagicBox() = default;
    static BodyFields<ReqUnlockMagicBox> Fields();

    std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> boxInfos{std::in_place};
};

class CmdDailyTaskData final : public MsgOf<CmdDailyTaskData> {
public:
    CmdDailyTaskData() = default;
    // The argument order is not the member order below: needIntegral_ comes second and tasks_
    // last.
    CmdDailyTaskData(std::int32_t currentIntegral_, std::int32_t needIntegral_,
                     std::int32_t integralMagicBoxId_, std::int32_t fastFinishTaskCount_,
                     std::int32_t resetFastFinishTaskCountResidueSeconds_,
                     std::optional<std::vector<std::shared_ptr<DailyTaskItemData>>> tasks_);
    static BodyFields<CmdDailyTaskData> Fields();

    std::int32_t currentIntegral = 0;
    // Present and empty by default, but the constructor stores whatever it is given, including
    // std::nullopt.
    std::optional<std::vector<std::shared_ptr<DailyTaskItemData>>> tasks{std::in_place};
    std::int32_t integralMagicBoxId = 0;
    std::int32_t fastFinishTaskCount = 0;
    std::int32_t resetFastFinishTaskCountResidueSeconds = 0;
    std::int32_t needIntegral = 0;
};

class ReqDailyTaskFetchIntegralMagicBox final : public MsgOf<ReqDailyTaskFetchIntegralMagicBox> {
public:
    ReqDailyTaskFetchIntegralMagicBox() = default;
    static BodyFields<ReqDailyTaskFetchIntegralMagicBox> Fields();
};

class ReqDailyTaskFetchTaskReward final : public MsgOf<ReqDailyTaskFetchTaskReward> {
public:
    ReqDailyTaskFetchTaskReward() = default;
    explicit ReqDailyTaskFetchTaskReward(std::int32_t taskId_);
    static BodyFields<ReqDailyTaskFetchTaskReward> Fields();

    std::int32_t taskId = 0;
};

class ReqDailyTaskFastFinish final : public MsgOf<ReqDailyTaskFastFinish> {
public:
    ReqDailyTaskFastFinish() = default;
    explicit ReqDailyTaskFastFinish(std::int32_t taskId_);
    static BodyFields<ReqDailyTaskFastFinish> Fields();

    std::int32_t taskId = 0;
};

class CmdDailyTaskReward final : public MsgOf<CmdDailyTaskReward> {
public:
    CmdDailyTaskReward() = default;
    // index_ comes before integral_ here, while the members put integral second and index last;
    // both are integers, so a swap goes unnoticed by the compiler.
    CmdDailyTaskReward(std::int32_t taskId_, std::int32_t index_, std::int32_t integral_,
                       std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items_);
    static BodyFields<CmdDailyTaskReward> Fields();

    std::int32_t taskId = 0;
    std::int32_t integral = 0;
    // Present and empty by default, unlike the items of CmdFetchMailItems, which start absent.
    std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items{std::in_place};
    std::int32_t index = 0;
};

class CmdSystemNotice final : public MsgOf<CmdSystemNotice> {
public:
    CmdSystemNotice() = default;
    explicit CmdSystemNotice(Text systemNotice_);
    static BodyFields<CmdSystemNotice> Fields();

    Text systemNotice;
};

} // namespace Msgs

// Gives generic code the names of State by its type alone. It stands outside Msgs because MsgEnum
// is a global template, and in the header so that it is seen before any use that would instantiate
// the general template.
template <>
struct MsgEnum<Msgs::MailData::State> {
    // A reference, so the names are kept in one place and cannot drift apart.
    static constexpr const auto& names = Msgs::MailData::kStateNames;
};
