#pragma once

// The play server's mails: a welcome mail for a new player, with a small reward to collect, and the
// phone binding's reward, sent once; and the mailbox's form in the state file.

#include "net/messages/MailTaskMsgs.h"
#include "tools/testpeers/play/PlayState.h"

#include <cstdint>
#include <vector>

namespace testpeers::play_mail {

// The welcome mail's and the phone binding's rewards: (item id, count).
const std::vector<std::pair<int, int>>& WelcomeReward();
const std::vector<std::pair<int, int>>& PhoneBindingReward();

// The mail numbered `number` (its id "mail-{number}"), unread, sent at `sentTicks` (UTC).
PlayMail WelcomeMail(int number, std::int64_t sentTicks);
PlayMail PhoneBindingMail(int number, std::int64_t sentTicks);

Msgs::MailData ToMessage(const PlayMail& mail);
PlayMail FromMessage(const Msgs::MailData& mail);
std::vector<Msgs::MailData> ToMessages(const std::vector<PlayMail>& mails);
std::vector<PlayMail> FromMessages(const std::vector<Msgs::MailData>& mails);

} // namespace testpeers::play_mail
