/*
 * Plain data classes for heartbeat, login, account creation, renaming, head icon and binding
 * messages, each final and derived from MsgOf of itself. A sender fills the members, and the body
 * codec then uses the class's static Fields() table to size and write them. Decoding starts from a
 * default-constructed object and changes just the fields that arrive, so the member initialisers
 * here also decide what an absent field means. Enumerations need a name table and a MsgEnum
 * specialisation too, because the codec checks values against that table in both directions.
 */
#pragma once

// The messages of account, login and binding, with the records they carry.
// Tags, defaults and constructors follow the message catalogue; proto/account.proto describes the bodies.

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

namespace Msgs {

// These numbers travel in the body as int32 varints, so renumbering a member changes the protocol
// for both ends.
enum class BindPhoneNumberResult : std::int32_t {
    成功 = 0,
    失败 = 1,
    不符合要求的手机号码格式 = 2,
    频繁操作 = 3,
    已经绑定了手机号码 = 4,
    稍后重试 = 5,
    验证码错误 = 6,
    验证码过期 = 7,
};
// IsEnumMember turns this table into a bit mask: values 0 to 7 give 0xFF, so a received 8 finds no
// bit and throws BodyError. A new enumerator needs a row here and a larger count, or encoding it
// fails.
inline constexpr std::array<EnumName<BindPhoneNumberResult>, 8> kBindPhoneNumberResultNames{{
    {BindPhoneNumberResult::成功, "成功"},
    {BindPhoneNumberResult::失败, "失败"},
    {BindPhoneNumberResult::不符合要求的手机号码格式, "不符合要求的手机号码格式"},
    {BindPhoneNumberResult::频繁操作, "频繁操作"},
    {BindPhoneNumberResult::已经绑定了手机号码, "已经绑定了手机号码"},
    {BindPhoneNumberResult::稍后重试, "稍后重试"},
    {BindPhoneNumberResult::验证码错误, "验证码错误"},
    {BindPhoneNumberResult::验证码过期, "验证码过期"},
}};

// Has no data members, so there is nothing for its table to list.
class ReqHeartbeat final : public MsgOf<ReqHeartbeat> {
public:
    ReqHeartbeat() = default;
    bool CanAnonymitySend() const override { return true; }
    // Static because BodyTable calls T::Fields() without an object; even a message without fields
    // has to supply it.
    static BodyFields<ReqHeartbeat> Fields();
};

class ReqLogin final : public MsgOf<ReqLogin> {
public:
    ReqLogin() = default;
    ReqLogin(Text version_, Text playerAccount_, Text password_);
    bool CanAnonymitySend() const override { return true; }
    // Builds the message from a phone number, with no account or password parameter; the caller
    // gets shared ownership of the new object.
    static std::shared_ptr<ReqLogin> ReqLoginByMobileNO(Text version_, Text mobileNO_);
    bool UseMobileNOLogin() const;
    static BodyFields<ReqLogin> Fields();

    Text version;
    Text playerAccount;
    Text password;
    Text mobileNO;
};

class ResLogin final : public MsgOf<ResLogin> {
public:
    enum class ErrorNo : std::int32_t {
        成功 = 0,
        登录失败 = 1,
        版本不正确 = 2,
        账号不存在 = 3,
        账号不正确 = 4,
        密码不正确 = 5,
        授权码不正确 = 6,
    };
    // Sets mask bits 0 to 6 (0x7F) for the membership check, so a 7 is refused until it has a row
    // here.
    static constexpr std::array<EnumName<ErrorNo>, 7> kErrorNoNames{{
        {ErrorNo::成功, "成功"},
        {ErrorNo::登录失败, "登录失败"},
        {ErrorNo::版本不正确, "版本不正确"},
        {ErrorNo::账号不存在, "账号不存在"},
        {ErrorNo::账号不正确, "账号不正确"},
        {ErrorNo::密码不正确, "密码不正确"},
        {ErrorNo::授权码不正确, "授权码不正确"},
    }};

    ResLogin() = default;
    explicit ResLogin(ErrorNo errorNo_);
    // Takes no error number, unlike the constructor above. The two flags are adjacent bools, and
    // swapping them still compiles.
    ResLogin(Text playerAccount_, Text playerName_, std::shared_ptr<PlayerData> playerData_,
             bool isFirstLogin_, bool isGuideCombatFinish_, Text bindPhoneNumber_);
    // The reply overrides this as its request does; the rename and binding messages keep the base
    // class's answer.
    bool CanAnonymitySend() const override { return true; }
    static BodyFields<ResLogin> Fields();

    // The codec does not write member 0, so the default has to be that member: with any other
    // default, a received success would decode as that other result.
    ErrorNo errorNo = ErrorNo::成功;
    // Shared with whoever else holds the record, and null writes nothing. It must not change while
    // the message is being encoded, because the write pass fills a buffer measured by the size
    // pass.
    std::shared_ptr<PlayerData> playerData;
    Text playerAccount;
    Text playerName;
    // False is not written, so on the wire it looks the same as a missing field.
    bool isFirstLogin = false;
    bool isGuideCombatFinish = false;
    Text bindPhoneNumber;
};

class ReqRename final : public MsgOf<ReqRename> {
public:
    ReqRename() = default;
    explicit ReqRename(Text name_);
    static BodyFields<ReqRename> Fields();

    Text name;
};

class ResRename final : public MsgOf<ResRename> {
public:
    enum class ErrorNo : std::int32_t {
        成功 = 0,
        名字太短 = 1,
        名字太长 = 2,
        名字包含非法字符 = 3,
        名字已被占用 = 4,
    };
    // Being a static constexpr member, the table can be read at compile time and bound by
    // reference in MsgEnum below.
    static constexpr std::array<EnumName<ErrorNo>, 5> kErrorNoNames{{
        {ErrorNo::成功, "成功"},
        {ErrorNo::名字太短, "名字太短"},
        {ErrorNo::名字太长, "名字太长"},
        {ErrorNo::名字包含非法字符, "名字包含非法字符"},
        {ErrorNo::名字已被占用, "名字已被占用"},
    }};

    ResRename() = default;
    ResRename(ErrorNo errorNo_, Text name_);
    static BodyFields<ResRename> Fields();

    ErrorNo errorNo = ErrorNo::成功;
    Text name;
};

class ReqCreateAccount final : public MsgOf<ReqCreateAccount> {
public:
    ReqCreateAccount() = default;
    ReqCreateAccount(Text account_, Text password_);
    bool CanAnonymitySend() const override { return true; }
    static BodyFields<ReqCreateAccount> Fields();

    Text account;
    Text password;
    // A null map and an empty one both write nothing, so either arrives as null. Otherwise each
    // key becomes one entry, in the map's sorted key order.
    std::optional<std::map<std::string, std::string>> extra;
    // A separate field from password; the two-argument constructor has no parameter for it or for
    // extra, so both are set by member.
    Text pwd;
};

class ResCreateAccount final : public MsgOf<ResCreateAccount> {
public:
    enum class ErrorNo : std::int32_t {
        成功 = 0,
        已经被占用了 = 1,
        账号太长 = 2,
        账号包含非法字符 = 3,
        密码包含非法字符 = 4,
    };
    static constexpr std::array<EnumName<ErrorNo>, 5> kErrorNoNames{{
        {ErrorNo::成功, "成功"},
        {ErrorNo::已经被占用了, "已经被占用了"},
        {ErrorNo::账号太长, "账号太长"},
        {ErrorNo::账号包含非法字符, "账号包含非法字符"},
        {ErrorNo::密码包含非法字符, "密码包含非法字符"},
    }};

    ResCreateAccount() = default;
    // The account comes first here, while ResRename takes its error number first.
    ResCreateAccount(Text account_, ErrorNo errorNo_);
    bool CanAnonymitySend() const override { return true; }
    static BodyFields<ResCreateAccount> Fields();

    ErrorNo errorNo = ErrorNo::成功;
    Text account;
};

class ReqSelectHeadIcon final : public MsgOf<ReqSelectHeadIcon> {
public:
    ReqSelectHeadIcon() = default;
    explicit ReqSelectHeadIcon(Text headIcon_);
    static BodyFields<ReqSelectHeadIcon> Fields();

    Text headIcon;
};

class ResSelectHeadIcon final : public MsgOf<ResSelectHeadIcon> {
public:
    ResSelectHeadIcon() = default;
    explicit ResSelectHeadIcon(Text headIcon_);
    static BodyFields<ResSelectHeadIcon> Fields();

    Text headIcon;
};

class CmdIsRenamed final : public MsgOf<CmdIsRenamed> {
public:
    CmdIsRenamed() = default;
    explicit CmdIsRenamed(bool isRenamed_);
    static BodyFields<CmdIsRenamed> Fields();

    bool isRenamed = false;
};

class ReqBindGoogleAccount final : public MsgOf<ReqBindGoogleAccount> {
public:
    ReqBindGoogleAccount() = default;
    // Takes id before idToken, the reverse of the member order below. Both are Text, so swapped
    // arguments compile without a warning.
    ReqBindGoogleAccount(Text id_, Text idToken_);
    static BodyFields<ReqBindGoogleAccount> Fields();

    Text idToken;
    Text id;
};

class ResBindGoogleAccount final : public MsgOf<ResBindGoogleAccount> {
public:
    ResBindGoogleAccount() = default;
    ResBindGoogleAccount(bool result_, Text key_, bool relogin_);
    static BodyFields<ResBindGoogleAccount> Fields();

    bool result = false;
    Text key;
    bool relogin = false;
};

class ReqGoogleOAuth final : public MsgOf<ReqGoogleOAuth> {
public:
    ReqGoogleOAuth() = default;
    explicit ReqGoogleOAuth(Text idToken_);
    static BodyFields<ReqGoogleOAuth> Fields();

    Text idToken;
};

class ResGoogleOAuth final : public MsgOf<ResGoogleOAuth> {
public:
    ResGoogleOAuth() = default;
    static BodyFields<ResGoogleOAuth> Fields();
};

class ReqBindNewDeviceAuthCode final : public MsgOf<ReqBindNewDeviceAuthCode> {
public:
    ReqBindNewDeviceAuthCode() = default;
    static BodyFields<ReqBindNewDeviceAuthCode> Fields();
};

class ResBindNewDeviceAuthCode final : public MsgOf<ResBindNewDeviceAuthCode> {
public:
    ResBindNewDeviceAuthCode() = default;
    ResBindNewDeviceAuthCode(Text authCode_, std::int32_t indateSeconds_);
    static BodyFields<ResBindNewDeviceAuthCode> Fields();

    Text authCode;
    // Zero is left out of the body, so a receiver cannot tell a sent 0 from an absent value.
    std::int32_t indateSeconds = 0;
};

class ReqBindDevice final : public MsgOf<ReqBindDevice> {
public:
    ReqBindDevice() = default;
    explicit ReqBindDevice(Text authCode_);
    static BodyFields<ReqBindDevice> Fields();

    Text authCode;
};

class ResBindDevice final : public MsgOf<ResBindDevice> {
public:
    ResBindDevice() = default;
    ResBindDevice(Text key_, bool relogin_);
    static BodyFields<ResBindDevice> Fields();

    Text key;
    bool relogin = false;
};

class ReqBindPhoneNumber final : public MsgOf<ReqBindPhoneNumber> {
public:
    ReqBindPhoneNumber() = default;
    explicit ReqBindPhoneNumber(Text checksum_);
    static BodyFields<ReqBindPhoneNumber> Fields();

    Text checksum;
};

class ResBindPhoneNumber final : public MsgOf<ResBindPhoneNumber> {
public:
    ResBindPhoneNumber() = default;
    ResBindPhoneNumber(BindPhoneNumberResult result_, Text phoneNumber_);
    // phoneNumber and mobileNO are separate fields of the same type, so argument order matters;
    // playerName has no parameter in either constructor and is set by member.
    ResBindPhoneNumber(BindPhoneNumberResult result_, Text phoneNumber_, Text mobileNO_);
    static BodyFields<ResBindPhoneNumber> Fields();

    Text phoneNumber;
    BindPhoneNumberResult result = BindPhoneNumberResult::成功;
    Text mobileNO;
    Text playerName;
};

class ReqBindPhoneNumberChecksum final : public MsgOf<ReqBindPhoneNumberChecksum> {
public:
    ReqBindPhoneNumberChecksum() = default;
    explicit ReqBindPhoneNumberChecksum(Text mobileNO_);
    static BodyFields<ReqBindPhoneNumberChecksum> Fields();

    Text phoneNumber;
};

class ResBindPhoneNumberChecksum final : public MsgOf<ResBindPhoneNumberChecksum> {
public:
    ResBindPhoneNumberChecksum() = default;
    ResBindPhoneNumberChecksum(std::int32_t waitSeconds_, BindPhoneNumberResult result_);
    // Two int32 counts stand side by side, the wait before the expiry; the result comes last
    // although its member is declared between them.
    ResBindPhoneNumberChecksum(std::int32_t waitSeconds_, std::int32_t expirySeconds_,
                               BindPhoneNumberResult result_);
    static BodyFields<ResBindPhoneNumberChecksum> Fields();

    std::int32_t waitSeconds = 0;
    BindPhoneNumberResult result = BindPhoneNumberResult::成功;
    std::int32_t expirySeconds = 0;
};

} // namespace Msgs

// Specialised outside Msgs because the primary template is in the global namespace, and after the
// class because a nested enumeration cannot be named earlier. It has to come before any use of
// WireValue for the enumeration, which the MsgEnumeration concept otherwise rejects.
template <>
struct MsgEnum<Msgs::ResLogin::ErrorNo> {
    static constexpr const auto& names = Msgs::ResLogin::kErrorNoNames;
};
template <>
struct MsgEnum<Msgs::ResCreateAccount::ErrorNo> {
    static constexpr const auto& names = Msgs::ResCreateAccount::kErrorNoNames;
};
template <>
struct MsgEnum<Msgs::ResRename::ErrorNo> {
    static constexpr const auto& names = Msgs::ResRename::kErrorNoNames;
};
template <>
struct MsgEnum<Msgs::BindPhoneNumberResult> {
    // A reference, so the table is not copied; MemberBits can still walk it in a constant
    // expression.
    static constexpr const auto& names = Msgs::kBindPhoneNumberResultNames;
};
