/*
 * Declares plain data carriers for requests, replies and one-way commands, plus two records that
 * are nested inside them. Each message names itself as the argument of its MsgOf base, so shared
 * code knows the concrete type at compile time, and each class supplies a static Fields() that
 * describes its body. The default constructors give a complete object whose fields can be filled
 * in later, while the other constructors and the Push methods take the contents directly. The
 * MsgEnum specializations connect the enum types used in fields to their name tables.
 */
#pragma once

// The messages of player state, stores, payments, advertisements and exchange, with the records they carry.
// Tags, defaults and constructors follow the message catalogue; proto/player_state.proto describes the
// bodies.

#include "gamedata/CurrencyEnum.h"
#include "gamedata/LadderLevel.h"
#include "gamedata/StoreID.h"
#include "net/messages/MsgOf.h"
#include "net/messages/PlayerData.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The table is bound by reference, so the trait uses the one array and a name added to
// kStoreIDNames shows up here without an edit. The specialization has to be declared before
// anything instantiates MsgEnum<StoreID>, so keep it ahead of the messages that hold a StoreID.
template <>
struct MsgEnum<StoreID> {
    static constexpr const auto& names = kStoreIDNames;
};
template <>
struct MsgEnum<CurrencyEnum> {
    static constexpr const auto& names = kCurrencyEnumNames;
};

namespace Msgs {

// The reasons are a purchase limit, too little money, too little game currency and too few
// diamonds. The numbers are written out so that reordering the enumerators does not change their
// values. Zero is a real reason here, not a "no failure" marker.
enum class BuyStoreCommodityFailCode : std::int32_t {
    限购 = 0,
    金钱不足 = 1,
    游戏币不足 = 2,
    钻石不足 = 3,
};
// The length is spelled out, so a new enumerator needs both a row and a larger count: a fifth row
// with the count still at 4 does not compile, but an enumerator without a row compiles and is just
// absent from the table.
inline constexpr std::array<EnumName<BuyStoreCommodityFailCode>, 4> kBuyStoreCommodityFailCodeNames{{
    {BuyStoreCommodityFailCode::限购, "限购"},
    {BuyStoreCommodityFailCode::金钱不足, "金钱不足"},
    {BuyStoreCommodityFailCode::游戏币不足, "游戏币不足"},
    {BuyStoreCommodityFailCode::钻石不足, "钻石不足"},
}};

// A record rather than a message: it has Fields() but no MsgOf base, and it travels as an element
// of CmdOpenGiftBox::subItems. The constructor takes three integers of the same type, so swapping
// the added and the old number goes unnoticed by the compiler.
class GiftBoxSubItem {
public:
    GiftBoxSubItem() = default;
    GiftBoxSubItem(std::int32_t itemId_, std::int32_t addNumber_, std::int32_t oldNumber_);
    static BodyFields<GiftBoxSubItem> Fields();

    std::int32_t itemId = 0;
    std::int32_t addNumber = 0;
    std::int32_t oldNumber = 0;
};

// One shelf entry, shared by the ordinary and the activity store lists. It has no constructor that
// takes values, so its fields are assigned one by one after default construction.
class StoreCommodity {
public:
    StoreCommodity() = default;
    static BodyFields<StoreCommodity> Fields();

    StoreID storeId = StoreID::游戏商店;
    std::int32_t shelvesIndex = 0;
    std::int32_t itemId = 0;
    std::int32_t itemNumber = 0;
    CurrencyEnum currency = CurrencyEnum::游戏币;
    std::int32_t price = 0;
    bool alreadyBought = false;
    // Starts absent, which is different from zero seconds left. Only the activity list's
    // PushCommodity has a parameter for it; the ordinary list's has none.
    std::optional<std::int32_t> residueSeconds;
};

// Carries the player's basic numbers in one message, taken from a PlayerData by the second
// constructor. That constructor is explicit, so a PlayerData never turns into a message by
// accident in a call.
class CmdSyncBaseAttrib final : public MsgOf<CmdSyncBaseAttrib> {
public:
    CmdSyncBaseAttrib() = default;
    explicit CmdSyncBaseAttrib(const PlayerData& playerData);
    // This is the one message here that overrides the base's answer; the others keep whatever
    // MsgOf gives them.
    bool CanAnonymitySend() const override { return true; }
    static BodyFields<CmdSyncBaseAttrib> Fields();

    std::int32_t gameCurrency = 0;
    std::int32_t diamond = 0;
    std::int32_t passwordCard = 0;
    std::int32_t level = 0;
    std::int32_t exp = 0;
    std::int32_t doublePasswordCard = 0;
    // Both levels start as separate, non-null objects, so a default-constructed message can be
    // filled or read without a null check. Copying the message copies only the pointers, so a
    // change made through one copy's level is visible in the other.
    std::shared_ptr<LadderLevel> ladderLevel = std::make_shared<LadderLevel>();
    std::shared_ptr<LadderLevel> historyMaxLevel = std::make_shared<LadderLevel>();
};

class CmdOpenGiftBox final : public MsgOf<CmdOpenGiftBox> {
public:
    CmdOpenGiftBox() = default;
    CmdOpenGiftBox(std::int32_t giftBoxId_,
                   std::optional<std::vector<std::shared_ptr<GiftBoxSubItem>>> subItems_);
    static BodyFields<CmdOpenGiftBox> Fields();

    std::int32_t giftBoxId = 0;
    // std::in_place makes this a present but empty list, whereas a plain optional would start as
    // absent. The constructor can still be given an absent list, so test for a value before
    // iterating.
    std::optional<std::vector<std::shared_ptr<GiftBoxSubItem>>> subItems{std::in_place};
};

class CmdPackageItems final : public MsgOf<CmdPackageItems> {
public:
    CmdPackageItems() = default;
    explicit CmdPackageItems(std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items_);
    static BodyFields<CmdPackageItems> Fields();

    // Unlike CmdOpenGiftBox::subItems, this starts absent, so a default-constructed message holds
    // no list at all and a vector must be assigned before adding to it. A vector of pairs keeps
    // the order of insertion and allows the same first number twice, so code that needs a lookup
    // has to decide what a repeat means.
    std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items;
};

// The request and its reply have the same single field but are separate types, so one cannot be
// passed where the other is expected. The explicit constructors also stop a bare integer from
// becoming either of them.
class ReqUnlockWeapon final : public MsgOf<ReqUnlockWeapon> {
public:
    ReqUnlockWeapon() = default;
    explicit ReqUnlockWeapon(std::int32_t weaponItemId_);
    static BodyFields<ReqUnlockWeapon> Fields();

    std::int32_t weaponItemId = 0;
};

class ResUnlockWeapon final : public MsgOf<ResUnlockWeapon> {
public:
    ResUnlockWeapon() = default;
    explicit ResUnlockWeapon(std::int32_t weaponItemId_);
    static BodyFields<ResUnlockWeapon> Fields();

    std::int32_t weaponItemId = 0;
};

class ReqUnlockHero final : public MsgOf<ReqUnlockHero> {
public:
    ReqUnlockHero() = default;
    explicit ReqUnlockHero(std::int32_t heroItemId_);
    static BodyFields<ReqUnlockHero> Fields();

    std::int32_t heroItemId = 0;
};

// Has the same layout as ResUnlockWeapon, yet the number is a hero item here; only the message
// type tells the two apart.
class ResUnlockHero final : public MsgOf<ResUnlockHero> {
public:
    ResUnlockHero() = default;
    explicit ResUnlockHero(std::int32_t heroItemId_);
    static BodyFields<ResUnlockHero> Fields();

    std::int32_t heroItemId = 0;
};

class ReqUpgradeWeapon final : public MsgOf<ReqUpgradeWeapon> {
public:
    ReqUpgradeWeapon() = default;
    explicit ReqUpgradeWeapon(std::int32_t weaponItemId_);
    static BodyFields<ReqUpgradeWeapon> Fields();

    std::int32_t weaponItemId = 0;
};

// Holds the level before and after, so a receiver can work out the gain without remembering its
// request: oldLevel 3 and currentLevel 5 mean two levels. Both are plain integers in the
// constructor, old before current.
class ResUpgradeWeapon final : public MsgOf<ResUpgradeWeapon> {
public:
    ResUpgradeWeapon() = default;
    ResUpgradeWeapon(std::int32_t weaponItemId_, std::int32_t oldLevel_, std::int32_t currentLevel_);
    static BodyFields<ResUpgradeWeapon> Fields();

    std::int32_t weaponItemId = 0;
    std::int32_t oldLevel = 0;
    std::int32_t currentLevel = 0;
};

// Asks for a number of levels in addLevel, while ReqUpgradeWeapon has no such field. The default
// of 0 asks for no levels, so set it whenever the message is built by default construction.
class ReqUpgradeHero final : public MsgOf<ReqUpgradeHero> {
public:
    ReqUpgradeHero() = default;
    ReqUpgradeHero(std::int32_t heroItemId_, std::int32_t addLevel_);
    static BodyFields<ReqUpgradeHero> Fields();

    std::int32_t heroItemId = 0;
    std::int32_t addLevel = 0;
};

class ResUpgradeHero final : public MsgOf<ResUpgradeHero> {
public:
    ResUpgradeHero() = default;
    ResUpgradeHero(std::int32_t heroItemId_, std::int32_t oldLevel_, std::int32_t currentLevel_);
    static BodyFields<ResUpgradeHero> Fields();

    std::int32_t heroItemId = 0;
    std::int32_t oldLevel = 0;
    std::int32_t currentLevel = 0;
};

// Identifies the goods by store and shelf position only. The item and the price are not part of
// the request, so it cannot show which price the buyer saw.
class ReqBuyStoreCommodity final : public MsgOf<ReqBuyStoreCommodity> {
public:
    ReqBuyStoreCommodity() = default;
    ReqBuyStoreCommodity(StoreID storeId_, std::int32_t shelvesIndex_);
    static BodyFields<ReqBuyStoreCommodity> Fields();

    StoreID storeId = StoreID::游戏商店;
    std::int32_t shelvesIndex = 0;
};

// The constructor's parameter order differs from the field order: storeId is passed second but
// declared last. Members are initialized in declaration order, so keep that in mind if one
// initializer ever comes to depend on another.
class ResBuyStoreCommodity final : public MsgOf<ResBuyStoreCommodity> {
public:
    ResBuyStoreCommodity() = default;
    ResBuyStoreCommodity(bool result_, StoreID storeId_, std::int32_t shelvesIndex_,
                         std::int32_t fetchItemID_, std::int32_t fetchItemNumber_);
    static BodyFields<ResBuyStoreCommodity> Fields();

    bool result = false;
    std::int32_t shelvesIndex = 0;
    std::int32_t fetchItemID = 0;
    std::int32_t fetchItemNumber = 0;
    // The constructor has no parameter for this, so a sender with another reason assigns it after
    // construction. Its default equals a genuine 限购, so the value means something only once result
    // has been seen to be false.
    BuyStoreCommodityFailCode buyFailCode = BuyStoreCommodityFailCode::限购;
    StoreID storeId = StoreID::游戏商店;
};

class ReqListOfStoreCommodity final : public MsgOf<ReqListOfStoreCommodity> {
public:
    ReqListOfStoreCommodity() = default;
    explicit ReqListOfStoreCommodity(StoreID storeId_);
    static BodyFields<ReqListOfStoreCommodity> Fields();

    StoreID storeId = StoreID::游戏商店;
};

// The reply is built in two steps: the constructor takes the store and the two optional numbers,
// then the Push methods add the entries one at a time.
class ResListOfStoreCommodity final : public MsgOf<ResListOfStoreCommodity> {
public:
    ResListOfStoreCommodity() = default;
    ResListOfStoreCommodity(StoreID storeId_, std::optional<std::int32_t> expiryDate_,
                            std::optional<std::int32_t> residueBuyCount_);
    void PushCommodity(std::int32_t shelvesIndex_, std::int32_t itemId_, std::int32_t itemNumber_,
                       CurrencyEnum currency_, std::int32_t price_, bool alreadyBought_);
    void PushNullCommodity();
    static BodyFields<ResListOfStoreCommodity> Fields();

    // Present and empty from the start, so the list exists before the first push. The elements are
    // shared pointers and may be null, so check each before dereferencing it. Copies of the
    // message share the same StoreCommodity objects.
    std::optional<std::vector<std::shared_ptr<StoreCommodity>>> commoditys{std::in_place};
    StoreID storeId = StoreID::游戏商店;
    // Absent and 0 are separate states for this and for residueBuyCount: an absent count says
    // nothing about a limit, while 0 is a stated number.
    std::optional<std::int32_t> expiryDate;
    std::optional<std::int32_t> residueBuyCount;
};

// Differs from ResListOfStoreCommodity in having a version in place of the store and the two
// optional numbers, and in requiring residueSeconds for each pushed entry.
class ResListOfActivityStoreCommodity final : public MsgOf<ResListOfActivityStoreCommodity> {
public:
    ResListOfActivityStoreCommodity() = default;
    explicit ResListOfActivityStoreCommodity(std::int32_t version_);
    void PushCommodity(std::int32_t shelvesIndex_, std::int32_t itemId_, std::int32_t itemNumber_,
                       CurrencyEnum currency_, std::int32_t price_, bool alreadyBought_,
                       std::int32_t residueSeconds_);
    void PushNullCommodity();
    static BodyFields<ResListOfActivityStoreCommodity> Fields();

    std::optional<std::vector<std::shared_ptr<StoreCommodity>>> commoditys{std::in_place};
    std::int32_t version = 0;
};

// Both constructor arguments are Text, so the compiler accepts them in either order; payload comes
// first.
class ReqAppleSubmitPurchaseResult final : public MsgOf<ReqAppleSubmitPurchaseResult> {
public:
    ReqAppleSubmitPurchaseResult() = default;
    ReqAppleSubmitPurchaseResult(Text payload_, Text receipt_);
    static BodyFields<ReqAppleSubmitPurchaseResult> Fields();

    Text payload;
    Text receipt;
};

class ReqApplePrepurchase final : public MsgOf<ReqApplePrepurchase> {
public:
    ReqApplePrepurchase() = default;
    ReqApplePrepurchase(StoreID storeId_, std::int32_t shelvesIndex_);
    static BodyFields<ReqApplePrepurchase> Fields();

    StoreID storeId = StoreID::游戏商店;
    std::int32_t shelvesIndex = 0;
};

// Carries the same payload field as ReqAppleSubmitPurchaseResult, which lets the later submission
// be matched to this reply. Here result is the first constructor argument, whereas in
// CmdAppleIAPDelectReceipt it is the last.
class ResApplePrepurchase final : public MsgOf<ResApplePrepurchase> {
public:
    ResApplePrepurchase() = default;
    ResApplePrepurchase(bool result_, Text payload_, Text productId_);
    static BodyFields<ResApplePrepurchase> Fields();

    Text payload;
    bool result = false;
    Text productId;
};

class CmdAppleIAPDelectReceipt final : public MsgOf<CmdAppleIAPDelectReceipt> {
public:
    CmdAppleIAPDelectReceipt() = default;
    CmdAppleIAPDelectReceipt(Text payload_, Text productId_, bool result_);
    static BodyFields<CmdAppleIAPDelectReceipt> Fields();

    Text payload;
    Text productId;
    bool result = false;
};

class CmdAppleProductIds final : public MsgOf<CmdAppleProductIds> {
public:
    CmdAppleProductIds() = default;
    explicit CmdAppleProductIds(std::optional<std::vector<std::pair<std::int32_t, std::string>>> productIds_);
    static BodyFields<CmdAppleProductIds> Fields();

    // Absent by default, so a receiver has to tell "no list" from "empty list". The pairs are not
    // sorted or checked for repeats by their type.
    std::optional<std::vector<std::pair<std::int32_t, std::string>>> productIds;
};

// Takes the signed data and its signature as two separate texts and, unlike the Apple submission,
// has no payload field beside them.
class ReqGoogleSubmitPurchaseResult final : public MsgOf<ReqGoogleSubmitPurchaseResult> {
public:
    ReqGoogleSubmitPurchaseResult() = default;
    ReqGoogleSubmitPurchaseResult(Text signedData_, Text signature_);
    static BodyFields<ReqGoogleSubmitPurchaseResult> Fields();

    Text signedData;
    Text signature;
};

class ReqGooglePrepurchase final : public MsgOf<ReqGooglePrepurchase> {
public:
    ReqGooglePrepurchase() = default;
    ReqGooglePrepurchase(StoreID storeId_, std::int32_t shelvesIndex_);
    static BodyFields<ReqGooglePrepurchase> Fields();

    StoreID storeId = StoreID::游戏商店;
    std::int32_t shelvesIndex = 0;
};

class ResGooglePrepurchase final : public MsgOf<ResGooglePrepurchase> {
public:
    ResGooglePrepurchase() = default;
    ResGooglePrepurchase(bool result_, Text payload_, Text productId_);
    static BodyFields<ResGooglePrepurchase> Fields();

    Text payload;
    bool result = false;
    Text productId;
};

// Identifies the purchase by payload alone, without the product and result that the Apple
// counterpart carries, so code handling both cannot treat them as one shape.
class CmdGoogleIABDelectReceipt final : public MsgOf<CmdGoogleIABDelectReceipt> {
public:
    CmdGoogleIABDelectReceipt() = default;
    explicit CmdGoogleIABDelectReceipt(Text payload_);
    static BodyFields<CmdGoogleIABDelectReceipt> Fields();

    Text payload;
};

class CmdGoogleProductIds final : public MsgOf<CmdGoogleProductIds> {
public:
    CmdGoogleProductIds() = default;
    explicit CmdGoogleProductIds(
        std::optional<std::vector<std::pair<std::int32_t, std::string>>> productIds_);
    static BodyFields<CmdGoogleProductIds> Fields();

    std::optional<std::vector<std::pair<std::int32_t, std::string>>> productIds;
};

// Adds a subject text to the store and shelf pair used by the Apple and Google prepurchase
// requests; ReqAlipayPrepurchase has the same three fields.
class ReqWXPayPrepurchase final : public MsgOf<ReqWXPayPrepurchase> {
public:
    ReqWXPayPrepurchase() = default;
    ReqWXPayPrepurchase(StoreID storeId_, std::int32_t shelvesIndex_, Text subject_);
    static BodyFields<ReqWXPayPrepurchase> Fields();

    StoreID storeId = StoreID::游戏商店;
    std::int32_t shelvesIndex = 0;
    Text subject;
};

// With seven texts and no constructor that takes them, each value is assigned by field name, which
// avoids mixing up arguments of one type. The timestamp is text too, so it needs parsing before
// any arithmetic.
class ResWXPayPrepurchase final : public MsgOf<ResWXPayPrepurchase> {
public:
    ResWXPayPrepurchase() = default;
    static BodyFields<ResWXPayPrepurchase> Fields();

    Text appId;
    Text partnerId;
    Text package;
    Text noncestr;
    Text timestamp;
    Text prepayId;
    Text sign;
};

class ReqAlipayPrepurchase final : public MsgOf<ReqAlipayPrepurchase> {
public:
    ReqAlipayPrepurchase() = default;
    ReqAlipayPrepurchase(StoreID storeId_, std::int32_t shelvesIndex_, Text subject_);
    static BodyFields<ReqAlipayPrepurchase> Fields();

    StoreID storeId = StoreID::游戏商店;
    std::int32_t shelvesIndex = 0;
    Text subject;
};

class ResAlipayPrepurchase final : public MsgOf<ResAlipayPrepurchase> {
public:
    ResAlipayPrepurchase() = default;
    explicit ResAlipayPrepurchase(Text key_);
    static BodyFields<ResAlipayPrepurchase> Fields();

    Text key;
};

// The constructor takes the provider first although successCount is declared first.
class ReqAdStoreRewardSuccess final : public MsgOf<ReqAdStoreRewardSuccess> {
public:
    ReqAdStoreRewardSuccess() = default;
    ReqAdStoreRewardSuccess(Text adProvider_, std::int32_t successCount_);
    static BodyFields<ReqAdStoreRewardSuccess> Fields();

    std::int32_t successCount = 0;
    Text adProvider;
};

class ResAdStoreRewardSuccess final : public MsgOf<ResAdStoreRewardSuccess> {
public:
    ResAdStoreRewardSuccess() = default;
    explicit ResAdStoreRewardSuccess(std::int32_t gameCurrency_);
    static BodyFields<ResAdStoreRewardSuccess> Fields();

    std::int32_t gameCurrency = 0;
};

// Groups the state of both advertisement rewards: a remaining play count for the store one and a
// single yes-or-no flag for the first-win one.
class CmdAdInfo final : public MsgOf<CmdAdInfo> {
public:
    CmdAdInfo() = default;
    CmdAdInfo(std::int32_t storeAdResiduePlayCount_, bool playedFirstFightWinAd_);
    static BodyFields<CmdAdInfo> Fields();

    std::int32_t storeAdResiduePlayCount = 0;
    bool playedFirstFightWinAd = false;
};

// Has no count, unlike ReqAdStoreRewardSuccess, in line with the single flag in CmdAdInfo.
class ReqAdFirstFightWinRewardSuccess final : public MsgOf<ReqAdFirstFightWinRewardSuccess> {
public:
    ReqAdFirstFightWinRewardSuccess() = default;
    explicit ReqAdFirstFightWinRewardSuccess(Text adProvider_);
    static BodyFields<ReqAdFirstFightWinRewardSuccess> Fields();

    Text adProvider;
};

class ResAdFirstFightWinRewardSuccess final : public MsgOf<ResAdFirstFightWinRewardSuccess> {
public:
    ResAdFirstFightWinRewardSuccess() = default;
    explicit ResAdFirstFightWinRewardSuccess(std::int32_t gameCurrency_);
    static BodyFields<ResAdFirstFightWinRewardSuccess> Fields();

    std::int32_t gameCurrency = 0;
};

// Names only the game currency amount. The diamond figure appears in the reply alone, so the
// requester does not state a rate or a cost.
class ReqDiamondExchangeGameCurrency final : public MsgOf<ReqDiamondExchangeGameCurrency> {
public:
    ReqDiamondExchangeGameCurrency() = default;
    explicit ReqDiamondExchangeGameCurrency(std::int32_t gameCurrency_);
    static BodyFields<ReqDiamondExchangeGameCurrency> Fields();

    std::int32_t gameCurrency = 0;
};

class ResDiamondExchangeGameCurrency final : public MsgOf<ResDiamondExchangeGameCurrency> {
public:
    ResDiamondExchangeGameCurrency() = default;
    ResDiamondExchangeGameCurrency(std::int32_t gameCurrency_, std::int32_t diamond_);
    static BodyFields<ResDiamondExchangeGameCurrency> Fields();

    std::int32_t gameCurrency = 0;
    std::int32_t diamond = 0;
};

} // namespace Msgs

// Stands outside Msgs because a specialization must be declared in a namespace that encloses its
// primary template, and MsgEnum is not a member of Msgs. It can follow the classes as long as
// nothing above it instantiates MsgEnum for this enum.
template <>
struct MsgEnum<Msgs::BuyStoreCommodityFailCode> {
    static constexpr const auto& names = Msgs::kBuyStoreCommodityFailCodeNames;
};
