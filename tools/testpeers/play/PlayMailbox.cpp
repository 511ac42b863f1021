/*
 * Builds the play server's two reward mails and converts mails between the state file's form and
 * the message form. Both mails go through one helper, which leaves the state at its default. The
 * server turns the loaded mails into messages when it starts, the player object holds them from
 * then on, and they are turned back when the state is read for a save. A field missing from either
 * conversion would therefore be lost across a restart.
 */
#include "tools/testpeers/play/PlayMailbox.h"

#include "platform/DateTime.h"

namespace testpeers::play_mail {

namespace {

constexpr int kGameCurrency = 1;
constexpr int kDiamond = 2;

PlayMail Mail(int number, std::int64_t sentTicks, std::string title, std::string content,
              std::vector<std::pair<int, int>> items) {
    PlayMail mail;
    mail.id = "mail-" + std::to_string(number);
    mail.title = std::move(title);
    mail.content = std::move(content);
    mail.sentTicks = sentTicks;
    mail.items = std::move(items);
    return mail;
}

} // namespace

const std::vector<std::pair<int, int>>& WelcomeReward() {
    static const std::vector<std::pair<int, int>> reward{{kGameCurrency, 500}, {kDiamond, 20}};
    return reward;
}

// Returned by reference to a function-local static, so the list is built at the first call and
// stays valid until the program ends.
const std::vector<std::pair<int, int>>& PhoneBindingReward() {
    static const std::vector<std::pair<int, int>> reward{{kDiamond, 50}};
    return reward;
}

PlayMail WelcomeMail(int number, std::int64_t sentTicks) {
    return Mail(number, sentTicks, "欢迎来到游戏", "欢迎！这是给新玩家的见面礼，请收下。", WelcomeReward());
}

PlayMail PhoneBindingMail(int number, std::int64_t sentTicks) {
    return Mail(number, sentTicks, "绑定手机奖励", "感谢绑定手机号，这是你的绑定奖励。",
                PhoneBindingReward());
}

Msgs::MailData ToMessage(const PlayMail& mail) {
    std::vector<std::pair<std::int32_t, std::int32_t>> items(mail.items.begin(), mail.items.end());
    // Any stored number other than 1 or 2 becomes unread.
    const auto state = mail.state == 2   ? Msgs::MailData::State::fetch
                       : mail.state == 1 ? Msgs::MailData::State::read
                                         : Msgs::MailData::State::unread;
    return Msgs::MailData(mail.id, state, mail.title, mail.content,
                          platform::DateTime(mail.sentTicks, platform::DateTimeKind::Utc), std::move(items));
}

PlayMail FromMessage(const Msgs::MailData& mail) {
    PlayMail back;
    back.id = mail.id.value_or("");
    // The plain cast relies on the message enum's numbers agreeing with the 1 for read and 2 for
    // fetch that ToMessage tests.
    back.state = static_cast<int>(mail.state);
    back.title = mail.title.value_or("");
    back.content = mail.content.value_or("");
    back.sentTicks = mail.sendDateTime.Ticks();
    if (mail.items) {
        back.items.assign(mail.items->begin(), mail.items->end());
    }
    return back;
}

std::vector<Msgs::MailData> ToMessages(const std::vector<PlayMail>& mails) {
    std::vector<Msgs::MailData> messages;
    for (const PlayMail& mail : mails) {
        messages.push_back(ToMessage(mail));
    }
    return messages;
}

std::vector<PlayMail> FromMessages(const std::vector<Msgs::MailData>& mails) {
    std::vector<PlayMail> back;
    for (const Msgs::MailData& mail : mails) {
        back.push_back(FromMessage(mail));
    }
    return back;
}

} // namespace testpeers::play_mail
