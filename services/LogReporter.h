#pragma once

// LogReporter: forwards the client's error and exception log lines to the game server (ReqReportLog),
// at most 5 reports every 5 s of unscaled engine time, oldest first, each distinct text once until the
// history (cleared above 50 texts) forgets it.
//
// A text longer than kMaxTextBytes is cut to that length (at a character boundary, ending in "...")
// before it is kept. Lines logged while the main-server link is down stay queued and leave once it is
// up; the queue holds at most kMaxQueued reports and kMaxQueuedBytes bytes of text, and beyond that the
// oldest give way (counted, and logged once as a warning, which is never reported itself).
//
// HandleLog runs on whatever thread logs; the sending pass runs on the main thread. One lock guards
// the history and the queue; nothing is sent while it is held.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "foundation/Util.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
} // namespace engine

class LogReporter final : public engine::Component {
public:
    static constexpr double kSendInterval = 5.0;
    static constexpr std::size_t kSendPerPass = 5;
    static constexpr std::size_t kMaxHistory = 50;
    static constexpr std::size_t kMaxQueued = 200;
    static constexpr std::size_t kMaxQueuedBytes = 256 * 1024;
    // Well within the main-server link's frame limit (16 KiB): a longer report could never leave.
    static constexpr std::size_t kMaxTextBytes = 4096;

    struct Tuple {
        std::string logString;
        std::string stackTrace;
    };

    // Makes the persistent object "LogReporter" with the reporter and the persistence marker; a second
    // call finds the first.
    static engine::Handle<engine::GameObject> Init();

    static void HandleLog(Util::LogLevel type, std::string_view logString);
    // Queues a text without the level filter and without deduplication.
    static void Log(std::string_view logString);
    // One sending pass at `now` seconds of unscaled time.
    static void SendingPass(double now);

    // Reports waiting, their bytes of text, and reports that gave way to newer ones.
    static std::size_t queued();
    static std::size_t queuedBytes();
    static std::size_t dropped();
    // Tests: forgets the history, the queue and the time of the last pass.
    static void Reset();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    // Appends under the held lock; true when an older report gave way.
    static bool Append(std::string text);

    static inline std::mutex sLock;
    static inline std::set<std::string, std::less<>> historyLogs;
    static inline std::deque<Tuple> logs;
    static inline std::size_t sQueuedBytes = 0;
    static inline std::size_t sDropped = 0;
    static inline double mLastUpdate = 0.0;
};
