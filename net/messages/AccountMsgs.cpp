/*
 * Builds the account messages (login, account creation, renaming, head icons, and the binding of
 * devices, phone numbers and Google accounts) and describes their bodies. A Fields method returns
 * either an empty description or a table pairing members with a number and a name; in every table
 * the numbers rise from 1 and the name equals the member's. Constructors fill just the members
 * they are given. The login and creation requests also turn the password into a digest tied to the
 * account.
 */
#include "net/messages/AccountMsgs.h"

#include "foundation/Util.h"

#include <utility>

namespace Msgs {

// Has no members to describe, so the body is empty and the arrival of the message is all it tells.
BodyFields<ReqHeartbeat> ReqHeartbeat::Fields() {
    return {};
}

BodyFields<ReqLogin> ReqLogin::Fields() {
    // Static storage is needed because the table itself is the template argument of
    // CompiledFields; a plain local array could not be one. The same holds for the other tables
    // here.
    static constexpr FieldEntry<ReqLogin> fields[] = {
        Field<&ReqLogin::version>(1, "version"),
        Field<&ReqLogin::playerAccount>(2, "playerAccount"),
        Field<&ReqLogin::password>(3, "password"),
        Field<&ReqLogin::mobileNO>(4, "mobileNO"),
    };
    return CompiledFields<fields>();
}

// Carries just an error; the player data, the names and the flags keep their defaults.
ResLogin::ResLogin(ErrorNo errorNo_)
    : errorNo(errorNo_) {}

// The form that carries the player; errorNo is not set here and keeps its default. The two
// adjacent flags are both bool, so a swap compiles: isFirstLogin comes first.
ResLogin::ResLogin(Text playerAccount_, Text playerName_, std::shared_ptr<PlayerData> playerData_,
                   bool isFirstLogin_, bool isGuideCombatFinish_, Text bindPhoneNumber_)
    : playerData(std::move(playerData_))
    , playerAccount(std::move(playerAccount_))
    , playerName(std::move(playerName_))
    , isFirstLogin(isFirstLogin_)
    , isGuideCombatFinish(isGuideCombatFinish_)
    , bindPhoneNumber(std::move(bindPhoneNumber_)) {}

BodyFields<ResLogin> ResLogin::Fields() {
    static constexpr FieldEntry<ResLogin> fields[] = {
        Field<&ResLogin::errorNo>(1, "errorNo"),
        Field<&ResLogin::playerData>(2, "playerData"),
        Field<&ResLogin::playerAccount>(3, "playerAccount"),
        Field<&ResLogin::playerName>(4, "playerName"),
        Field<&ResLogin::isFirstLogin>(5, "isFirstLogin"),
        Field<&ResLogin::isGuideCombatFinish>(6, "isGuideCombatFinish"),
        Field<&ResLogin::bindPhoneNumber>(7, "bindPhoneNumber"),
    };
    return CompiledFields<fields>();
}

ReqRename::ReqRename(Text name_)
    : name(std::move(name_)) {}

BodyFields<ReqRename> ReqRename::Fields() {
    static constexpr FieldEntry<ReqRename> fields[] = {
        Field<&ReqRename::name>(1, "name"),
    };
    return CompiledFields<fields>();
}

ResRename::ResRename(ErrorNo errorNo_, Text name_)
    : errorNo(errorNo_)
    , name(std::move(name_)) {}

BodyFields<ResRename> ResRename::Fields() {
    static constexpr FieldEntry<ResRename> fields[] = {
        Field<&ResRename::errorNo>(1, "errorNo"),
        Field<&ResRename::name>(2, "name"),
    };
    return CompiledFields<fields>();
}

BodyFields<ReqCreateAccount> ReqCreateAccount::Fields() {
    // password and pwd are separate entries: the constructor with arguments puts the digest in the
    // first and its argument unchanged in the second. No constructor in this file sets extra.
    static constexpr FieldEntry<ReqCreateAccount> fields[] = {
        Field<&ReqCreateAccount::account>(1, "account"),
        Field<&ReqCreateAccount::password>(2, "password"),
        Field<&ReqCreateAccount::extra>(3, "extra"),
        Field<&ReqCreateAccount::pwd>(4, "pwd"),
    };
    return CompiledFields<fields>();
}

ResCreateAccount::ResCreateAccount(Text account_, ErrorNo errorNo_)
    : errorNo(errorNo_)
    , account(std::move(account_)) {}

BodyFields<ResCreateAccount> ResCreateAccount::Fields() {
    static constexpr FieldEntry<ResCreateAccount> fields[] = {
        Field<&ResCreateAccount::errorNo>(1, "errorNo"),
        Field<&ResCreateAccount::account>(2, "account"),
    };
    return CompiledFields<fields>();
}

ReqSelectHeadIcon::ReqSelectHeadIcon(Text headIcon_)
    : headIcon(std::move(headIcon_)) {}

BodyFields<ReqSelectHeadIcon> ReqSelectHeadIcon::Fields() {
    static constexpr FieldEntry<ReqSelectHeadIcon> fields[] = {
        Field<&ReqSelectHeadIcon::headIcon>(1, "headIcon"),
    };
    return CompiledFields<fields>();
}

ResSelectHeadIcon::ResSelectHeadIcon(Text headIcon_)
    : headIcon(std::move(headIcon_)) {}

BodyFields<ResSelectHeadIcon> ResSelectHeadIcon::Fields() {
    static constexpr FieldEntry<ResSelectHeadIcon> fields[] = {
        Field<&ResSelectHeadIcon::headIcon>(1, "headIcon"),
    };
    return CompiledFields<fields>();
}

CmdIsRenamed::CmdIsRenamed(bool isRenamed_)
    : isRenamed(isRenamed_) {}

BodyFields<CmdIsRenamed> CmdIsRenamed::Fields() {
    static constexpr FieldEntry<CmdIsRenamed> fields[] = {
        Field<&CmdIsRenamed::isRenamed>(1, "isRenamed"),
    };
    return CompiledFields<fields>();
}

// The parameters run id, idToken while the table runs idToken, id. Both are Text, so a call in
// table order compiles and gives each member the other's value.
ReqBindGoogleAccount::ReqBindGoogleAccount(Text id_, Text idToken_)
    : idToken(std::move(idToken_))
    , id(std::move(id_)) {}

BodyFields<ReqBindGoogleAccount> ReqBindGoogleAccount::Fields() {
    static constexpr FieldEntry<ReqBindGoogleAccount> fields[] = {
        Field<&ReqBindGoogleAccount::idToken>(1, "idToken"),
        Field<&ReqBindGoogleAccount::id>(2, "id"),
    };
    return CompiledFields<fields>();
}

ResBindGoogleAccount::ResBindGoogleAccount(bool result_, Text key_, bool relogin_)
    : result(result_)
    , key(std::move(key_))
    , relogin(relogin_) {}

BodyFields<ResBindGoogleAccount> ResBindGoogleAccount::Fields() {
    static constexpr FieldEntry<ResBindGoogleAccount> fields[] = {
        Field<&ResBindGoogleAccount::result>(1, "result"),
        Field<&ResBindGoogleAccount::key>(2, "key"),
        Field<&ResBindGoogleAccount::relogin>(3, "relogin"),
    };
    return CompiledFields<fields>();
}

ReqGoogleOAuth::ReqGoogleOAuth(Text idToken_)
    : idToken(std::move(idToken_)) {}

BodyFields<ReqGoogleOAuth> ReqGoogleOAuth::Fields() {
    static constexpr FieldEntry<ReqGoogleOAuth> fields[] = {
        Field<&ReqGoogleOAuth::idToken>(1, "idToken"),
    };
    return CompiledFields<fields>();
}

BodyFields<ResGoogleOAuth> ResGoogleOAuth::Fields() {
    return {};
}

BodyFields<ReqBindNewDeviceAuthCode> ReqBindNewDeviceAuthCode::Fields() {
    return {};
}

ResBindNewDeviceAuthCode::ResBindNewDeviceAuthCode(Text authCode_, std::int32_t indateSeconds_)
    : authCode(std::move(authCode_))
    , indateSeconds(indateSeconds_) {}

BodyFields<ResBindNewDeviceAuthCode> ResBindNewDeviceAuthCode::Fields() {
    static constexpr FieldEntry<ResBindNewDeviceAuthCode> fields[] = {
        Field<&ResBindNewDeviceAuthCode::authCode>(1, "authCode"),
        Field<&ResBindNewDeviceAuthCode::indateSeconds>(2, "indateSeconds"),
    };
    return CompiledFields<fields>();
}

ReqBindDevice::ReqBindDevice(Text authCode_)
    : authCode(std::move(authCode_)) {}

BodyFields<ReqBindDevice> ReqBindDevice::Fields() {
    static constexpr FieldEntry<ReqBindDevice> fields[] = {
        Field<&ReqBindDevice::authCode>(1, "authCode"),
    };
    return CompiledFields<fields>();
}

ResBindDevice::ResBindDevice(Text key_, bool relogin_)
    : key(std::move(key_))
    , relogin(relogin_) {}

BodyFields<ResBindDevice> ResBindDevice::Fields() {
    static constexpr FieldEntry<ResBindDevice> fields[] = {
        Field<&ResBindDevice::key>(1, "key"),
        Field<&ResBindDevice::relogin>(2, "relogin"),
    };
    return CompiledFields<fields>();
}

// Takes the checksum alone; the phone number belongs to the table of ReqBindPhoneNumberChecksum,
// not to this one, so the two requests are easy to confuse.
ReqBindPhoneNumber::ReqBindPhoneNumber(Text checksum_)
    : checksum(std::move(checksum_)) {}

BodyFields<ReqBindPhoneNumber> ReqBindPhoneNumber::Fields() {
    static constexpr FieldEntry<ReqBindPhoneNumber> fields[] = {
        Field<&ReqBindPhoneNumber::checksum>(1, "checksum"),
    };
    return CompiledFields<fields>();
}

// The result leads here although phoneNumber is field 1. mobileNO and playerName keep their
// defaults.
ResBindPhoneNumber::ResBindPhoneNumber(BindPhoneNumberResult result_, Text phoneNumber_)
    : phoneNumber(std::move(phoneNumber_))
    , result(result_) {}

// Adds mobileNO as the last parameter. phoneNumber and mobileNO are both Text, so a swap compiles;
// playerName is set by neither of the two constructors.
ResBindPhoneNumber::ResBindPhoneNumber(BindPhoneNumberResult result_, Text phoneNumber_, Text mobileNO_)
    : phoneNumber(std::move(phoneNumber_))
    , result(result_)
    , mobileNO(std::move(mobileNO_)) {}

BodyFields<ResBindPhoneNumber> ResBindPhoneNumber::Fields() {
    static constexpr FieldEntry<ResBindPhoneNumber> fields[] = {
        Field<&ResBindPhoneNumber::phoneNumber>(1, "phoneNumber"),
        Field<&ResBindPhoneNumber::result>(2, "result"),
        Field<&ResBindPhoneNumber::mobileNO>(3, "mobileNO"),
        Field<&ResBindPhoneNumber::playerName>(4, "playerName"),
    };
    return CompiledFields<fields>();
}

BodyFields<ReqBindPhoneNumberChecksum> ReqBindPhoneNumberChecksum::Fields() {
    static constexpr FieldEntry<ReqBindPhoneNumberChecksum> fields[] = {
        Field<&ReqBindPhoneNumberChecksum::phoneNumber>(1, "phoneNumber"),
    };
    return CompiledFields<fields>();
}

// Leaves expirySeconds at its default; the three-argument form sets it.
ResBindPhoneNumberChecksum::ResBindPhoneNumberChecksum(std::int32_t waitSeconds_,
                                                       BindPhoneNumberResult result_)
    : waitSeconds(waitSeconds_)
    , result(result_) {}

// The expiry sits between the wait and the result. Both counts are std::int32_t, so a swap
// compiles unnoticed: (60, 300, result) sets waitSeconds to 60 and expirySeconds to 300.
ResBindPhoneNumberChecksum::ResBindPhoneNumberChecksum(std::int32_t waitSeconds_, std::int32_t expirySeconds_,
                                                       BindPhoneNumberResult result_)
    : waitSeconds(waitSeconds_)
    , result(result_)
    , expirySeconds(expirySeconds_) {}

BodyFields<ResBindPhoneNumberChecksum> ResBindPhoneNumberChecksum::Fields() {
    static constexpr FieldEntry<ResBindPhoneNumberChecksum> fields[] = {
        Field<&ResBindPhoneNumberChecksum::waitSeconds>(1, "waitSeconds"),
        Field<&ResBindPhoneNumberChecksum::result>(2, "result"),
        Field<&ResBindPhoneNumberChecksum::expirySeconds>(3, "expirySeconds"),
    };
    return CompiledFields<fields>();
}

} // namespace Msgs

namespace {

// The password digest the server checks: MD5 of the account followed by the password (null as empty).
Text PasswordDigest(const Text& account, const Text& password) {
    // A null part counts as empty text: account "hero" with password "x1" digests "herox1", and a
    // null account with the same password digests "x1". Since the account is part of the input, a
    // digest no longer fits once the message's account is changed.
    return Util::MD5EncodePassword(account.value_or("") + password.value_or(""));
}

} // namespace

namespace Msgs {

// The digest reads the member playerAccount, since the parameter playerAccount_ has been moved
// from by then. Members initialise in declaration order, not list order, so the class has to
// declare playerAccount before password.
ReqLogin::ReqLogin(Text version_, Text playerAccount_, Text password_)
    : version(std::move(version_))
    , playerAccount(std::move(playerAccount_))
    , password(PasswordDigest(playerAccount, password_)) {}

std::shared_ptr<ReqLogin> ReqLogin::ReqLoginByMobileNO(Text version_, Text mobileNO_) {
    // Starts from the default constructor, so no digest is computed: playerAccount and password
    // keep their defaults, and mobileNO identifies the player.
    auto msg = std::make_shared<ReqLogin>();
    msg->version = std::move(version_);
    msg->mobileNO = std::move(mobileNO_);
    return msg;
}

bool ReqLogin::UseMobileNOLogin() const {
    // A null and an empty number both give false; the null test has to come first because the text
    // is reached through the optional value.
    return mobileNO && !mobileNO->empty();
}

// Follows the same order rule as ReqLogin, with one more link: password_ may move into pwd only
// after the digest has read it, so the class has to declare account, password and pwd in this
// order.
ReqCreateAccount::ReqCreateAccount(Text account_, Text password_)
    : account(std::move(account_))
    , password(PasswordDigest(account, password_))
    , pwd(std::move(password_)) {}

ReqBindPhoneNumberChecksum::ReqBindPhoneNumberChecksum(Text mobileNO_)
    : phoneNumber(std::move(mobileNO_)) {}

} // namespace Msgs
