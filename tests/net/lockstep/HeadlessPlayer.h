#pragma once
// A headless stand-in for the local player's controller of the combat client: an agent on the lockstep
// link that owns the lockstep client and, every pass, submits the commands queued for it (an empty
// frame as a heartbeat) while the last release is at most 0.4 s old and the link is idle; the same
// commands go to the match holder's prediction copy.
#include "combat/match/CombatCommand.h"
#include "combat/match/Frame.h"
#include "foundation/CSThreadCoroutine.h"
#include "net/Connection.h"
#include "net/lockstep/FrameSyncClient.h"
#include "net/lockstep/LocalServices.h"
#include "net/lockstep/MyGameMode.h"

#include <memory>
#include <vector>

namespace lockstep_test {

class HeadlessPlayer final : public LocalGamePlayer {
public:
    static constexpr double kReleaseFreshSeconds = 0.4;

    explicit HeadlessPlayer(std::shared_ptr<Connection> link)
        : LocalGamePlayer(std::move(link)) {}

    void Start(const CSRef<GameMode>& match) {
        client = CSNew<FrameSyncClient>(match, CSWeakRef<ConnAgent>(this).lock());
        CSThreadCoroutine::StartCoroutine(SubmitRoutine(), CSWeakRef<CSObject>(this));
    }
    void Queue(std::shared_ptr<CombatCommand> cc) { pending.push_back(std::move(cc)); }

    void Destroy() override {
        if (client) {
            client->Destroy();
        }
        LocalGamePlayer::Destroy();
    }

    CSRef<FrameSyncClient> client;
    std::vector<std::shared_ptr<CombatCommand>> pending;
    int submits = 0;

private:
    CSRoutine SubmitRoutine() {
        for (;;) {
            const auto link = connection();
            const bool fresh =
                client && CSThreadCoroutine::time() - client->lastReceiveFrameTime() <= kReleaseFreshSeconds;
            if (fresh && link && link->IsIdle()) {
                auto real = std::make_shared<Frame>();
                auto predicted = std::make_shared<Frame>();
                for (auto& cc : pending) {
                    predicted->AddCommand(cc);
                    real->AddCommand(std::move(cc));
                }
                pending.clear();
                client->SubmitFrame(real);
                if (const CSRef<MyGameMode> holder = MyGameMode::instance()) {
                    holder->SubmitPreFrame(predicted);
                }
                ++submits;
            }
            co_yield nullptr;
        }
    }
};

} // namespace lockstep_test
