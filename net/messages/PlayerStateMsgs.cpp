/*
 * Defines the bodies of the messages that carry player attributes, items, upgrades, store lists,
 * purchases and ad rewards. Each class has a Fields table that binds a member to a tag and a name,
 * and the codec reaches the members through that table when MsgOf encodes or decodes. The
 * constructors only fill members for sending; decoding starts from an object made without
 * arguments and merges the body into it. Store lists are built up entry by entry with the Push
 * methods, which create the list on first use, so storeId has to be set before the first push.
 */
#include "net/messages/PlayerStateMsgs.h"

#include <utility>

namespace Msgs {

// All three parameters are 32-bit integers, so swapped arguments compile without complaint. The
// order is item, added number, old number, the same as tags 1 to 3.
GiftBoxSubItem::GiftBoxSubItem(std::int32_t itemId_, std::int32_t addNumber_, std::int32_t oldNumber_)
    : itemId(itemId_)
    , addNumber(addNumber_)
    , oldNumber(oldNumber_) {}

BodyFields<GiftBoxSubItem> GiftBoxSubItem::Fields() {
    // The table must be static because CompiledFields takes the array itself as a template
    // argument, and that requires an object with static storage. The same holds for every Fields
    // method below. A tag is what ties a member to the proto definition, so a new member needs a
    // fresh tag and existing tags must keep their numbers.
    static constexpr FieldEntry<GiftBoxSubItem> fields[] = {
        Field<&GiftBoxSubItem::itemId>(1, "itemId"),
        Field<&GiftBoxSubItem::addNumber>(2, "addNumber"),
        Field<&GiftBoxSubItem::oldNumber>(3, "oldNumber"),
    };
    return CompiledFields<fields>();
}

// One entry of a store list, nested in ResListOfStoreCommodity and
// ResListOfActivityStoreCommodity. An entry for an empty place has shelvesIndex -1, so check that
// before using the other values. Tag 8, residueSeconds, is given a value only by the activity
// list; the ordinary list passes none.
BodyFields<StoreCommodity> StoreCommodity::Fields() {
    static constexpr FieldEntry<StoreCommodity> fields[] = {
        Field<&StoreCommodity::storeId>(1, "storeId"),
        Field<&StoreCommodity::shelvesIndex>(2, "shelvesIndex"),
        Field<&StoreCommodity::itemId>(3, "itemId"),
        Field<&StoreCommodity::itemNumber>(4, "itemNumber"),
        Field<&StoreCommodity::currency>(5, "currency"),
        Field<&StoreCommodity::price>(6, "price"),
        Field<&StoreCommodity::alreadyBought>(7, "alreadyBought"),
        Field<&StoreCommodity::residueSeconds>(8, "residueSeconds"),
    };
    return CompiledFields<fields>();
}

BodyFields<CmdSyncBaseAttrib> CmdSyncBaseAttrib::Fields() {
    // The tags differ from those of PlayerData, although the values are the same: exp is 5 here
    // and 2 there, and gameCurrency is 1 here and 4 there. The two tables cannot stand in for each
    // other.
    static constexpr FieldEntry<CmdSyncBaseAttrib> fields[] = {
        Field<&CmdSyncBaseAttrib::gameCurrency>(1, "gameCurrency"),
        Field<&CmdSyncBaseAttrib::diamond>(2, "diamond"),
        Field<&CmdSyncBaseAttrib::passwordCard>(3, "passwordCard"),
        Field<&CmdSyncBaseAttrib::level>(4, "level"),
        Field<&CmdSyncBaseAttrib::exp>(5, "exp"),
        Field<&CmdSyncBaseAttrib::doublePasswordCard>(6, "doublePasswordCard"),
        Field<&CmdSyncBaseAttrib::ladderLevel>(7, "ladderLevel"),
        Field<&CmdSyncBaseAttrib::historyMaxLevel>(8, "historyMaxLevel"),
    };
    return CompiledFields<fields>();
}

// The sub-items are taken by value and moved in, so a caller that passes a temporary or a moved
// list pays for no copy of the vector. An unset optional and an empty list are different states of
// the member.
CmdOpenGiftBox::CmdOpenGiftBox(std::int32_t giftBoxId_,
                               std::optional<std::vector<std::shared_ptr<GiftBoxSubItem>>> subItems_)
    : giftBoxId(giftBoxId_)
    , subItems(std::move(subItems_)) {}

BodyFields<CmdOpenGiftBox> CmdOpenGiftBox::Fields() {
    static constexpr FieldEntry<CmdOpenGiftBox> fields[] = {
        Field<&CmdOpenGiftBox::giftBoxId>(1, "giftBoxId"),
        Field<&CmdOpenGiftBox::subItems>(2, "subItems"),
    };
    return CompiledFields<fields>();
}

// The items are a list of integer pairs and not a map, so the member keeps their order and can
// hold the same first number twice. Code that needs unique keys has to enforce that itself.
CmdPackageItems::CmdPackageItems(std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items_)
    : items(std::move(items_)) {}

BodyFields<CmdPackageItems> CmdPackageItems::Fields() {
    static constexpr FieldEntry<CmdPackageItems> fields[] = {
        Field<&CmdPackageItems::items>(1, "items"),
    };
    return CompiledFields<fields>();
}

ReqUnlockWeapon::ReqUnlockWeapon(std::int32_t weaponItemId_)
    : weaponItemId(weaponItemId_) {}

BodyFields<ReqUnlockWeapon> ReqUnlockWeapon::Fields() {
    static constexpr FieldEntry<ReqUnlockWeapon> fields[] = {
        Field<&ReqUnlockWeapon::weaponItemId>(1, "weaponItemId"),
    };
    return CompiledFields<fields>();
}

// The reply repeats the weapon's item id and has no result field, unlike ResBuyStoreCommodity, so
// the body itself cannot report a refusal.
ResUnlockWeapon::ResUnlockWeapon(std::int32_t weaponItemId_)
    : weaponItemId(weaponItemId_) {}

BodyFields<ResUnlockWeapon> ResUnlockWeapon::Fields() {
    static constexpr FieldEntry<ResUnlockWeapon> fields[] = {
        Field<&ResUnlockWeapon::weaponItemId>(1, "weaponItemId"),
    };
    return CompiledFields<fields>();
}

ReqUnlockHero::ReqUnlockHero(std::int32_t heroItemId_)
    : heroItemId(heroItemId_) {}

BodyFields<ReqUnlockHero> ReqUnlockHero::Fields() {
    static constexpr FieldEntry<ReqUnlockHero> fields[] = {
        Field<&ReqUnlockHero::heroItemId>(1, "heroItemId"),
    };
    return CompiledFields<fields>();
}

// Has the same shape as ResUnlockWeapon: one item id under tag 1 and no result flag.
ResUnlockHero::ResUnlockHero(std::int32_t heroItemId_)
    : heroItemId(heroItemId_) {}

BodyFields<ResUnlockHero> ResUnlockHero::Fields() {
    static constexpr FieldEntry<ResUnlockHero> fields[] = {
        Field<&ResUnlockHero::heroItemId>(1, "heroItemId"),
    };
    return CompiledFields<fields>();
}

ReqUpgradeWeapon::ReqUpgradeWeapon(std::int32_t weaponItemId_)
    : weaponItemId(weaponItemId_) {}

BodyFields<ReqUpgradeWeapon> ReqUpgradeWeapon::Fields() {
    static constexpr FieldEntry<ReqUpgradeWeapon> fields[] = {
        Field<&ReqUpgradeWeapon::weaponItemId>(1, "weaponItemId"),
    };
    return CompiledFields<fields>();
}

// Both levels travel in the reply, so a receiver can show the change without having kept the
// earlier level. An upgrade from 3 to 4 is built as (id, 3, 4); swapping the last two arguments
// compiles but reports a drop.
ResUpgradeWeapon::ResUpgradeWeapon(std::int32_t weaponItemId_, std::int32_t oldLevel_,
                                   std::int32_t currentLevel_)
    : weaponItemId(weaponItemId_)
    , oldLevel(oldLevel_)
    , currentLevel(currentLevel_) {}

BodyFields<ResUpgradeWeapon> ResUpgradeWeapon::Fields() {
    static constexpr FieldEntry<ResUpgradeWeapon> fields[] = {
        Field<&ResUpgradeWeapon::weaponItemId>(1, "weaponItemId"),
        Field<&ResUpgradeWeapon::oldLevel>(2, "oldLevel"),
        Field<&ResUpgradeWeapon::currentLevel>(3, "currentLevel"),
    };
    return CompiledFields<fields>();
}

// Carries addLevel under tag 2 besides the item id, whereas ReqUpgradeWeapon sends the item id
// alone. The two requests are therefore not interchangeable, even though their replies have
// matching layouts.
ReqUpgradeHero::ReqUpgradeHero(std::int32_t heroItemId_, std::int32_t addLevel_)
    : heroItemId(heroItemId_)
    , addLevel(addLevel_) {}

BodyFields<ReqUpgradeHero> ReqUpgradeHero::Fields() {
    static constexpr FieldEntry<ReqUpgradeHero> fields[] = {
        Field<&ReqUpgradeHero::heroItemId>(1, "heroItemId"),
        Field<&ReqUpgradeHero::addLevel>(2, "addLevel"),
    };
    return CompiledFields<fields>();
}

// The old level comes before the current one, as in ResUpgradeWeapon, and tags 2 and 3 follow the
// same order.
ResUpgradeHero::ResUpgradeHero(std::int32_t heroItemId_, std::int32_t oldLevel_, std::int32_t currentLevel_)
    : heroItemId(heroItemId_)
    , oldLevel(oldLevel_)
    , currentLevel(currentLevel_) {}

BodyFields<ResUpgradeHero> ResUpgradeHero::Fields() {
    static constexpr FieldEntry<ResUpgradeHero> fields[] = {
        Field<&ResUpgradeHero::heroItemId>(1, "heroItemId"),
        Field<&ResUpgradeHero::oldLevel>(2, "oldLevel"),
        Field<&ResUpgradeHero::currentLevel>(3, "currentLevel"),
    };
    return CompiledFields<fields>();
}

// The store and the shelf index together name what is bought; neither price nor item is sent.
// ReqApplePrepurchase and ReqGooglePrepurchase use the same pair under the same two tags.
ReqBuyStoreCommodity::ReqBuyStoreCommodity(StoreID storeId_, std::int32_t shelvesIndex_)
    : storeId(storeId_)
    , shelvesIndex(shelvesIndex_) {}

BodyFields<ReqBuyStoreCommodity> ReqBuyStoreCommodity::Fields() {
    static constexpr FieldEntry<ReqBuyStoreCommodity> fields[] = {
        Field<&ReqBuyStoreCommodity::storeId>(1, "storeId"),
        Field<&ReqBuyStoreCommodity::shelvesIndex>(2, "shelvesIndex"),
    };
    return CompiledFields<fields>();
}

// buyFailCode is no parameter, so it keeps the value from its declaration until the caller assigns
// it; a refused purchase needs that extra step if it is to carry a reason. The initialisers read
// only parameters, so no member depends on another being set first.
ResBuyStoreCommodity::ResBuyStoreCommodity(bool result_, StoreID storeId_, std::int32_t shelvesIndex_,
                                           std::int32_t fetchItemID_, std::int32_t fetchItemNumber_)
    : result(result_)
    , shelvesIndex(shelvesIndex_)
    , fetchItemID(fetchItemID_)
    , fetchItemNumber(fetchItemNumber_)
    , storeId(storeId_) {}

// The tags do not follow the constructor's parameters: storeId is the second argument but has tag
// 6, behind buyFailCode. Go by the table, not by the constructor, when comparing with the proto
// definition.
BodyFields<ResBuyStoreCommodity> ResBuyStoreCommodity::Fields() {
    static constexpr FieldEntry<ResBuyStoreCommodity> fields[] = {
        Field<&ResBuyStoreCommodity::result>(1, "result"),
        Field<&ResBuyStoreCommodity::shelvesIndex>(2, "shelvesIndex"),
        Field<&ResBuyStoreCommodity::fetchItemID>(3, "fetchItemID"),
        Field<&ResBuyStoreCommodity::fetchItemNumber>(4, "fetchItemNumber"),
        Field<&ResBuyStoreCommodity::buyFailCode>(5, "buyFailCode"),
        Field<&ResBuyStoreCommodity::storeId>(6, "storeId"),
    };
    return CompiledFields<fields>();
}

ReqListOfStoreCommodity::ReqListOfStoreCommodity(StoreID storeId_)
    : storeId(storeId_) {}

BodyFields<ReqListOfStoreCommodity> ReqListOfStoreCommodity::Fields() {
    static constexpr FieldEntry<ReqListOfStoreCommodity> fields[] = {
        Field<&ReqListOfStoreCommodity::storeId>(1, "storeId"),
    };
    return CompiledFields<fields>();
}

// Leaves commoditys alone, since the Push methods fill it. Setting storeId here matters because
// PushCommodity copies it into every entry it makes. The last two values are optional, so "not
// given" stays distinct from 0.
ResListOfStoreCommodity::ResListOfStoreCommodity(StoreID storeId_, std::optional<std::int32_t> expiryDate_,
                                                 std::optional<std::int32_t> residueBuyCount_)
    : storeId(storeId_)
    , expiryDate(std::move(expiryDate_))
    , residueBuyCount(std::move(residueBuyCount_)) {}

// The list has tag 1 and storeId tag 2. The store therefore appears both on the message and inside
// each entry made by PushCommodity.
BodyFields<ResListOfStoreCommodity> ResListOfStoreCommodity::Fields() {
    static constexpr FieldEntry<ResListOfStoreCommodity> fields[] = {
        Field<&ResListOfStoreCommodity::commoditys>(1, "commoditys"),
        Field<&ResListOfStoreCommodity::storeId>(2, "storeId"),
        Field<&ResListOfStoreCommodity::expiryDate>(3, "expiryDate"),
        Field<&ResListOfStoreCommodity::residueBuyCount>(4, "residueBuyCount"),
    };
    return CompiledFields<fields>();
}

ResListOfActivityStoreCommodity::ResListOfActivityStoreCommodity(std::int32_t version_)
    : version(version_) {}

// There is no storeId in this body, unlike in ResListOfStoreCommodity. The store is known only
// from the entries, where PushCommodity writes a fixed store id.
BodyFields<ResListOfActivityStoreCommodity> ResListOfActivityStoreCommodity::Fields() {
    static constexpr FieldEntry<ResListOfActivityStoreCommodity> fields[] = {
        Field<&ResListOfActivityStoreCommodity::commoditys>(1, "commoditys"),
        Field<&ResListOfActivityStoreCommodity::version>(2, "version"),
    };
    return CompiledFields<fields>();
}

// Both parameters are of type Text, so the compiler cannot catch a swap: payload comes first and
// receipt second, matching tags 1 and 2.
ReqAppleSubmitPurchaseResult::ReqAppleSubmitPurchaseResult(Text payload_, Text receipt_)
    : payload(std::move(payload_))
    , receipt(std::move(receipt_)) {}

BodyFields<ReqAppleSubmitPurchaseResult> ReqAppleSubmitPurchaseResult::Fields() {
    static constexpr FieldEntry<ReqAppleSubmitPurchaseResult> fields[] = {
        Field<&ReqAppleSubmitPurchaseResult::payload>(1, "payload"),
        Field<&ReqAppleSubmitPurchaseResult::receipt>(2, "receipt"),
    };
    return CompiledFields<fields>();
}

ReqApplePrepurchase::ReqApplePrepurchase(StoreID storeId_, std::int32_t shelvesIndex_)
    : storeId(storeId_)
    , shelvesIndex(shelvesIndex_) {}

BodyFields<ReqApplePrepurchase> ReqApplePrepurchase::Fields() {
    static constexpr FieldEntry<ReqApplePrepurchase> fields[] = {
        Field<&ReqApplePrepurchase::storeId>(1, "storeId"),
        Field<&ReqApplePrepurchase::shelvesIndex>(2, "shelvesIndex"),
    };
    return CompiledFields<fields>();
}

// The result is the first argument but has tag 2, between the two texts. ResGooglePrepurchase
// takes its arguments and lays out its tags in the same way.
ResApplePrepurchase::ResApplePrepurchase(bool result_, Text payload_, Text productId_)
    : payload(std::move(payload_))
    , result(result_)
    , productId(std::move(productId_)) {}

BodyFields<ResApplePrepurchase> ResApplePrepurchase::Fields() {
    static constexpr FieldEntry<ResApplePrepurchase> fields[] = {
        Field<&ResApplePrepurchase::payload>(1, "payload"),
        Field<&ResApplePrepurchase::result>(2, "result"),
        Field<&ResApplePrepurchase::productId>(3, "productId"),
    };
    return CompiledFields<fields>();
}

CmdAppleIAPDelectReceipt::CmdAppleIAPDelectReceipt(Text payload_, Text productId_, bool result_)
    : payload(std::move(payload_))
    , productId(std::move(productId_))
    , result(result_) {}

// Holds the same three members as ResApplePrepurchase under other tags: productId is 2 and result
// is 3 here, while there result is 2 and productId is 3. A table copied from one to the other
// would mix up a flag and a text.
BodyFields<CmdAppleIAPDelectReceipt> CmdAppleIAPDelectReceipt::Fields() {
    static constexpr FieldEntry<CmdAppleIAPDelectReceipt> fields[] = {
        Field<&CmdAppleIAPDelectReceipt::payload>(1, "payload"),
        Field<&CmdAppleIAPDelectReceipt::productId>(2, "productId"),
        Field<&CmdAppleIAPDelectReceipt::result>(3, "result"),
    };
    return CompiledFields<fields>();
}

// The second half of each pair is a plain std::string, not a Text, so an entry can have an empty
// id but not a null one. Only the list as a whole can be unset.
CmdAppleProductIds::CmdAppleProductIds(
    std::optional<std::vector<std::pair<std::int32_t, std::string>>> productIds_)
    : productIds(std::move(productIds_)) {}

BodyFields<CmdAppleProductIds> CmdAppleProductIds::Fields() {
    static constexpr FieldEntry<CmdAppleProductIds> fields[] = {
        Field<&CmdAppleProductIds::productIds>(1, "productIds"),
    };
    return CompiledFields<fields>();
}

// The signed data comes before its signature. Both are Text, so exchanged arguments would compile
// and send each value under the other's tag.
ReqGoogleSubmitPurchaseResult::ReqGoogleSubmitPurchaseResult(Text signedData_, Text signature_)
    : signedData(std::move(signedData_))
    , signature(std::move(signature_)) {}

BodyFields<ReqGoogleSubmitPurchaseResult> ReqGoogleSubmitPurchaseResult::Fields() {
    static constexpr FieldEntry<ReqGoogleSubmitPurchaseResult> fields[] = {
        Field<&ReqGoogleSubmitPurchaseResult::signedData>(1, "signedData"),
        Field<&ReqGoogleSubmitPurchaseResult::signature>(2, "signature"),
    };
    return CompiledFields<fields>();
}

ReqGooglePrepurchase::ReqGooglePrepurchase(StoreID storeId_, std::int32_t shelvesIndex_)
    : storeId(storeId_)
    , shelvesIndex(shelvesIndex_) {}

BodyFields<ReqGooglePrepurchase> ReqGooglePrepurchase::Fields() {
    static constexpr FieldEntry<ReqGooglePrepurchase> fields[] = {
        Field<&ReqGooglePrepurchase::storeId>(1, "storeId"),
        Field<&ReqGooglePrepurchase::shelvesIndex>(2, "shelvesIndex"),
    };
    return CompiledFields<fields>();
}

ResGooglePrepurchase::ResGooglePrepurchase(bool result_, Text payload_, Text productId_)
    : payload(std::move(payload_))
    , result(result_)
    , productId(std::move(productId_)) {}

BodyFields<ResGooglePrepurchase> ResGooglePrepurchase::Fields() {
    static constexpr FieldEntry<ResGooglePrepurchase> fields[] = {
        Field<&ResGooglePrepurchase::payload>(1, "payload"),
        Field<&ResGooglePrepurchase::result>(2, "result"),
        Field<&ResGooglePrepurchase::productId>(3, "productId"),
    };
    return CompiledFields<fields>();
}

// Sends the payload alone; CmdAppleIAPDelectReceipt also carries a product id and a result, so a
// handler written for that message cannot be reused here unchanged.
CmdGoogleIABDelectReceipt::CmdGoogleIABDelectReceipt(Text payload_)
    : payload(std::move(payload_)) {}

BodyFields<CmdGoogleIABDelectReceipt> CmdGoogleIABDelectReceipt::Fields() {
    static constexpr FieldEntry<CmdGoogleIABDelectReceipt> fields[] = {
        Field<&CmdGoogleIABDelectReceipt::payload>(1, "payload"),
    };
    return CompiledFields<fields>();
}

CmdGoogleProductIds::CmdGoogleProductIds(
    std::optional<std::vector<std::pair<std::int32_t, std::string>>> productIds_)
    : productIds(std::move(productIds_)) {}

BodyFields<CmdGoogleProductIds> CmdGoogleProductIds::Fields() {
    static constexpr FieldEntry<CmdGoogleProductIds> fields[] = {
        Field<&CmdGoogleProductIds::productIds>(1, "productIds"),
    };
    return CompiledFields<fields>();
}

// Extends the store and shelf pair of the Apple and Google requests with a subject text under tag
// 3. ReqAlipayPrepurchase has the same parameters and tags.
ReqWXPayPrepurchase::ReqWXPayPrepurchase(StoreID storeId_, std::int32_t shelvesIndex_, Text subject_)
    : storeId(storeId_)
    , shelvesIndex(shelvesIndex_)
    , subject(std::move(subject_)) {}

BodyFields<ReqWXPayPrepurchase> ReqWXPayPrepurchase::Fields() {
    static constexpr FieldEntry<ReqWXPayPrepurchase> fields[] = {
        Field<&ReqWXPayPrepurchase::storeId>(1, "storeId"),
        Field<&ReqWXPayPrepurchase::shelvesIndex>(2, "shelvesIndex"),
        Field<&ReqWXPayPrepurchase::subject>(3, "subject"),
    };
    return CompiledFields<fields>();
}

// The payment parameters travel as seven separate fields, where ResAlipayPrepurchase puts
// everything into one text. Neither reply has a result flag, unlike the Apple and Google ones.
BodyFields<ResWXPayPrepurchase> ResWXPayPrepurchase::Fields() {
    static constexpr FieldEntry<ResWXPayPrepurchase> fields[] = {
        Field<&ResWXPayPrepurchase::appId>(1, "appId"),
        Field<&ResWXPayPrepurchase::partnerId>(2, "partnerId"),
        Field<&ResWXPayPrepurchase::package>(3, "package"),
        Field<&ResWXPayPrepurchase::noncestr>(4, "noncestr"),
        Field<&ResWXPayPrepurchase::timestamp>(5, "timestamp"),
        Field<&ResWXPayPrepurchase::prepayId>(6, "prepayId"),
        Field<&ResWXPayPrepurchase::sign>(7, "sign"),
    };
    return CompiledFields<fields>();
}

ReqAlipayPrepurchase::ReqAlipayPrepurchase(StoreID storeId_, std::int32_t shelvesIndex_, Text subject_)
    : storeId(storeId_)
    , shelvesIndex(shelvesIndex_)
    , subject(std::move(subject_)) {}

BodyFields<ReqAlipayPrepurchase> ReqAlipayPrepurchase::Fields() {
    static constexpr FieldEntry<ReqAlipayPrepurchase> fields[] = {
        Field<&ReqAlipayPrepurchase::storeId>(1, "storeId"),
        Field<&ReqAlipayPrepurchase::shelvesIndex>(2, "shelvesIndex"),
        Field<&ReqAlipayPrepurchase::subject>(3, "subject"),
    };
    return CompiledFields<fields>();
}

ResAlipayPrepurchase::ResAlipayPrepurchase(Text key_)
    : key(std::move(key_)) {}

BodyFields<ResAlipayPrepurchase> ResAlipayPrepurchase::Fields() {
    static constexpr FieldEntry<ResAlipayPrepurchase> fields[] = {
        Field<&ResAlipayPrepurchase::key>(1, "key"),
    };
    return CompiledFields<fields>();
}

// The parameter order is the reverse of the tag order: adProvider is the first argument but has
// tag 2, and successCount is the second but has tag 1.
ReqAdStoreRewardSuccess::ReqAdStoreRewardSuccess(Text adProvider_, std::int32_t successCount_)
    : successCount(successCount_)
    , adProvider(std::move(adProvider_)) {}

BodyFields<ReqAdStoreRewardSuccess> ReqAdStoreRewardSuccess::Fields() {
    static constexpr FieldEntry<ReqAdStoreRewardSuccess> fields[] = {
        Field<&ReqAdStoreRewardSuccess::successCount>(1, "successCount"),
        Field<&ReqAdStoreRewardSuccess::adProvider>(2, "adProvider"),
    };
    return CompiledFields<fields>();
}

ResAdStoreRewardSuccess::ResAdStoreRewardSuccess(std::int32_t gameCurrency_)
    : gameCurrency(gameCurrency_) {}

BodyFields<ResAdStoreRewardSuccess> ResAdStoreRewardSuccess::Fields() {
    static constexpr FieldEntry<ResAdStoreRewardSuccess> fields[] = {
        Field<&ResAdStoreRewardSuccess::gameCurrency>(1, "gameCurrency"),
    };
    return CompiledFields<fields>();
}

// An integer and a bool convert into each other silently, so the argument order needs care:
// CmdAdInfo(true, 3) compiles and stores a count of 1 and a flag of true.
CmdAdInfo::CmdAdInfo(std::int32_t storeAdResiduePlayCount_, bool playedFirstFightWinAd_)
    : storeAdResiduePlayCount(storeAdResiduePlayCount_)
    , playedFirstFightWinAd(playedFirstFightWinAd_) {}

BodyFields<CmdAdInfo> CmdAdInfo::Fields() {
    static constexpr FieldEntry<CmdAdInfo> fields[] = {
        Field<&CmdAdInfo::storeAdResiduePlayCount>(1, "storeAdResiduePlayCount"),
        Field<&CmdAdInfo::playedFirstFightWinAd>(2, "playedFirstFightWinAd"),
    };
    return CompiledFields<fields>();
}

// Names only the ad provider; there is no count, unlike in ReqAdStoreRewardSuccess, and adProvider
// has tag 1 here instead of 2.
ReqAdFirstFightWinRewardSuccess::ReqAdFirstFightWinRewardSuccess(Text adProvider_)
    : adProvider(std::move(adProvider_)) {}

BodyFields<ReqAdFirstFightWinRewardSuccess> ReqAdFirstFightWinRewardSuccess::Fields() {
    static constexpr FieldEntry<ReqAdFirstFightWinRewardSuccess> fields[] = {
        Field<&ReqAdFirstFightWinRewardSuccess::adProvider>(1, "adProvider"),
    };
    return CompiledFields<fields>();
}

ResAdFirstFightWinRewardSuccess::ResAdFirstFightWinRewardSuccess(std::int32_t gameCurrency_)
    : gameCurrency(gameCurrency_) {}

BodyFields<ResAdFirstFightWinRewardSuccess> ResAdFirstFightWinRewardSuccess::Fields() {
    static constexpr FieldEntry<ResAdFirstFightWinRewardSuccess> fields[] = {
        Field<&ResAdFirstFightWinRewardSuccess::gameCurrency>(1, "gameCurrency"),
    };
    return CompiledFields<fields>();
}

ReqDiamondExchangeGameCurrency::ReqDiamondExchangeGameCurrency(std::int32_t gameCurrency_)
    : gameCurrency(gameCurrency_) {}

BodyFields<ReqDiamondExchangeGameCurrency> ReqDiamondExchangeGameCurrency::Fields() {
    static constexpr FieldEntry<ReqDiamondExchangeGameCurrency> fields[] = {
        Field<&ReqDiamondExchangeGameCurrency::gameCurrency>(1, "gameCurrency"),
    };
    return CompiledFields<fields>();
}

// The reply keeps gameCurrency under tag 1 as in the request and adds diamond under tag 2. Both
// are 32-bit integers, so the argument order is the only thing that tells them apart.
ResDiamondExchangeGameCurrency::ResDiamondExchangeGameCurrency(std::int32_t gameCurrency_,
                                                               std::int32_t diamond_)
    : gameCurrency(gameCurrency_)
    , diamond(diamond_) {}

BodyFields<ResDiamondExchangeGameCurrency> ResDiamondExchangeGameCurrency::Fields() {
    static constexpr FieldEntry<ResDiamondExchangeGameCurrency> fields[] = {
        Field<&ResDiamondExchangeGameCurrency::gameCurrency>(1, "gameCurrency"),
        Field<&ResDiamondExchangeGameCurrency::diamond>(2, "diamond"),
    };
    return CompiledFields<fields>();
}

} // namespace Msgs

namespace Msgs {

// Takes over every PlayerData value except the head icon, for which this message has no field. The
// initialisers pair members by name, which matters because the two classes order and tag them
// differently.
CmdSyncBaseAttrib::CmdSyncBaseAttrib(const PlayerData& playerData)
    : gameCurrency(playerData.mGameCurrency)
    , diamond(playerData.mDiamond)
    , passwordCard(playerData.mPasswordCard)
    , level(playerData.mLevel)
    , exp(playerData.mExp)
    , doublePasswordCard(playerData.mDoublePasswordCard)
    , ladderLevel(playerData.mLadderLevel)
    , historyMaxLevel(playerData.mHistoryMaxLevel) {}

namespace {

// Builds a full entry for both kinds of list, so a new StoreCommodity member has to be set only
// here. The several adjacent integers make the argument order easy to get wrong: shelf index,
// item, number, then currency and price.
std::shared_ptr<StoreCommodity> Commodity(StoreID storeId, std::int32_t shelvesIndex, std::int32_t itemId,
                                          std::int32_t itemNumber, CurrencyEnum currency, std::int32_t price,
                                          bool alreadyBought, std::optional<std::int32_t> residueSeconds) {
    auto c = std::make_shared<StoreCommodity>();
    c->storeId = storeId;
    c->shelvesIndex = shelvesIndex;
    c->itemId = itemId;
    c->itemNumber = itemNumber;
    c->currency = currency;
    c->price = price;
    c->alreadyBought = alreadyBought;
    // Stays unset for the ordinary store and holds a number for the activity store, so a reader
    // can tell "no time limit given" from 0 seconds.
    c->residueSeconds = residueSeconds;
    return c;
}

// An empty place on a shelf.
std::shared_ptr<StoreCommodity> NullCommodity() {
    auto c = std::make_shared<StoreCommodity>();
    // The index -1 is the only thing set, and it marks the entry as empty. Other members, storeId
    // included, keep their defaults even when the list belongs to a particular store.
    c->shelvesIndex = -1;
    return c;
}

} // namespace

// Entries are appended in call order and the shelf index is stored as given, without a check for
// duplicates. Pushing index 0, then a null commodity, then index 2 gives three entries with
// indexes 0, -1 and 2.
void ResListOfStoreCommodity::PushCommodity(std::int32_t shelvesIndex_, std::int32_t itemId_,
                                            std::int32_t itemNumber_, CurrencyEnum currency_,
                                            std::int32_t price_, bool alreadyBought_) {
    // The list is unset until something is pushed, and push_back through an unset optional would
    // be undefined behaviour. A message without any push therefore keeps an unset list, not an
    // empty one.
    if (!commoditys) {
        commoditys.emplace();
    }
    // The message's storeId is copied at this moment, so changing it later does not reach entries
    // already in the list.
    commoditys->push_back(Commodity(storeId, shelvesIndex_, itemId_, itemNumber_, currency_, price_,
                                    alreadyBought_, std::nullopt));
}

// Adds a placeholder that takes up a position, so the entries after it keep their place in the
// list. It also creates the list, so a store with nothing but empty places still has a list that
// is set.
void ResListOfStoreCommodity::PushNullCommodity() {
    if (!commoditys) {
        commoditys.emplace();
    }
    commoditys->push_back(NullCommodity());
}

// Differs from the ordinary list's method in one parameter, residueSeconds_, which is required
// here; even 0 is stored as a given value.
void ResListOfActivityStoreCommodity::PushCommodity(std::int32_t shelvesIndex_, std::int32_t itemId_,
                                                    std::int32_t itemNumber_, CurrencyEnum currency_,
                                                    std::int32_t price_, bool alreadyBought_,
                                                    std::int32_t residueSeconds_) {
    if (!commoditys) {
        commoditys.emplace();
    }
    // The store id is a constant because this message has no storeId member to copy from.
    commoditys->push_back(Commodity(StoreID::活动商店, shelvesIndex_, itemId_, itemNumber_, currency_, price_,
                                    alreadyBought_, residueSeconds_));
}

// Works as in the ordinary list: the placeholder has index -1 and receives neither the activity
// store's id nor any remaining seconds.
void ResListOfActivityStoreCommodity::PushNullCommodity() {
    if (!commoditys) {
        commoditys.emplace();
    }
    commoditys->push_back(NullCommodity());
}

} // namespace Msgs
