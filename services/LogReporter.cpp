/*
 * Collects error and exception log lines in a bounded queue and sends them in small batches.
 * HandleLog, attached to the log event from Awake to OnDestroy, filters, cuts and deduplicates a
 * line before Append queues it. Update drives SendingPass, which moves entries out under the lock
 * and sends them after releasing it. The queue and history are static, so they outlive the
 * component.
 */
#include "services/LogReporter.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/DestroyDontDestroy.h"
#include "net/NetworkClient.h"
#include "net/messages/MatchMsgs.h"
#include "services/MyPlayer.h"

#include <vector>

engine::Handle<engine::GameObject> LogReporter::Init() {
    engine::Handle<engine::GameObject> object = DestroyDontDestroy::Create("LogReporter");
    if (!object->GetComponent<LogReporter>()) {
        object->AddComponent<LogReporter>();
    }
    return object;
}

void LogReporter::Awake() {
    Util::logMessageReceived().Add(&LogReporter::HandleLog);
}

void LogReporter::OnDestroy() {
    Util::logMessageReceived().Remove(&LogReporter::HandleLog);
}

void LogReporter::Update() {
    SendingPass(engine::Engine::Current().GetTime().GetUnscaledTimeAsDouble());
}

namespace {

// The text as it is kept: a longer one than kMaxTextBytes is cut at a character boundary and ends in
// "...", so the report stays valid UTF-8 within the bound.
std::string KeptText(std::string_view text) {
    if (text.size() <= LogReporter::kMaxTextBytes) {
        return std::string(text);
    }
    // Three bytes are reserved for the dots, so the cut starts at 4093. If a three-byte character
    // begins at 4092, text[4093] is a continuation byte, the cut moves back to 4092, and the
    // result is 4095 bytes.
    std::size_t end = LogReporter::kMaxTextBytes - 3;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end; // a continuation byte: its character starts before it
    }
    return std::string(text.substr(0, end)) + "...";
}

} // namespace

bool LogReporter::Append(std::string text) {
    bool gaveWay = false;
    // Room is made before the new text goes in: with 200 queued, one leaves and the count returns
    // to 200. The byte bound may push out several short entries for one long text.
    while (!logs.empty() && (logs.size() >= kMaxQueued || sQueuedBytes + text.size() > kMaxQueuedBytes)) {
        sQueuedBytes -= logs.front().logString.size();
        logs.pop_front();
        ++sDropped;
        gaveWay = true;
    }
    sQueuedBytes += text.size();
    logs.push_back(Tuple{std::move(text), ""});
    return gaveWay;
}

void LogReporter::HandleLog(Util::LogLevel type, std::string_view logString) {
    if (type != Util::LogLevel::错误 && type != Util::LogLevel::异常) {
        return;
    }
    // Cut before the history lookup, so two long texts with the same kept part count as one.
    std::string text = KeptText(logString);
    bool gaveWay = false;
    {
        std::lock_guard lock(sLock);
        if (historyLogs.find(text) != historyLogs.end()) {
            return;
        }
        // The test is "more than 50", so a 51st text is still stored and the 52nd distinct one
        // clears the set.
        if (historyLogs.size() > kMaxHistory) {
            historyLogs.clear();
        }
        historyLogs.emplace(text);
        gaveWay = Append(std::move(text)) && sDropped == 1;
    }
    if (gaveWay) {
        Util::LogWarning("LogReporter: 待发送的错误报告太多，最早的被丢弃");
    }
}

void LogReporter::Log(std::string_view logString) {
    std::string text = KeptText(logString);
    std::lock_guard lock(sLock);
    Append(std::move(text));
}

void LogReporter::SendingPass(double now) {
    if (now - mLastUpdate < kSendInterval) {
        return;
    }
    // The interval is spent even when no player or link is found below, so the next attempt comes
    // 5 s later.
    mLastUpdate = now;
    if (!MyPlayer::instance()) {
        return;
    }
    // Reports wait for the link instead of being dropped by a send that cannot go out.
    if (!NetworkClient::IsTcpConnected()) {
        return;
    }
    std::vector<Tuple> sending;
    {
        std::lock_guard lock(sLock);
        while (!logs.empty() && sending.size() < kSendPerPass) {
            sQueuedBytes -= logs.front().logString.size();
            sending.push_back(std::move(logs.front()));
            logs.pop_front();
        }
    }
    // The lock is free here because Send may log an error, which would re-enter HandleLog and lock
    // the non-recursive mutex again.
    for (Tuple& entry : sending) {
        NetworkClient::Send(
            std::make_shared<Msgs::ReqReportLog>(std::move(entry.logString), std::move(entry.stackTrace)));
    }
}

std::size_t LogReporter::queued() {
    std::lock_guard lock(sLock);
    return logs.size();
}

std::size_t LogReporter::queuedBytes() {
    std::lock_guard lock(sLock);
    return sQueuedBytes;
}

std::size_t LogReporter::dropped() {
    std::lock_guard lock(sLock);
    return sDropped;
}

void LogReporter::Reset() {
    std::lock_guard lock(sLock);
    historyLogs.clear();
    logs.clear();
    sQueuedBytes = 0;
    sDropped = 0;
    mLastUpdate = 0.0;
}
