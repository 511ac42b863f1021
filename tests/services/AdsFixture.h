#pragma once

// AdsScope: the advertising services over the two scripted ad packages, for one test. It installs the
// fakes, sets the local time (the second that chooses the network), starts ADSDK afresh and records
// what reaches its two events and the message boxes. Everything is put back when it goes.

#include "MessageBoxRecorder.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/ads/FakePlacementAdNetwork.h"
#include "platform/ads/FakeSceneAdNetwork.h"
#include "services/ADSDK.h"
#include "services/AdNetworks.h"

#include <memory>
#include <utility>
#include <vector>

class AdsScope {
public:
    AdsScope()
        : mPreviousScene(AdNetworks::InstallScene(scene))
        , mPreviousPlacement(AdNetworks::InstallPlacement(placement)) {}
    ~AdsScope() {
        ADSDK::ResetForTests();
        AdNetworks::InstallScene(mPreviousScene);
        AdNetworks::InstallPlacement(mPreviousPlacement);
    }
    AdsScope(const AdsScope&) = delete;
    AdsScope& operator=(const AdsScope&) = delete;

    // The process starts at this second of a minute (local time): even chooses the placement-based
    // network, odd the scene-based one.
    void StartAt(int second) {
        mClock->SetUtcTicks(platform::DateTime(2026, 12, 27, 10, 20, second).Ticks());
        ADSDK::ResetForTests();
        storeOutcomes.clear();
        firstWinOutcomes.clear();
        ADSDK::adStoreRewardEvent().Add([this](bool result) { storeOutcomes.push_back(result); });
        ADSDK::adFirstFightWinRewardEvent().Add(
            [this](bool result, int currency) { firstWinOutcomes.emplace_back(result, currency); });
    }

    // Initialises the active network (when that was not done) and makes its video loaded and ready.
    void MakeReady() {
        ADSDK::Init();
        if (ADSDK::usePlacementAd()) {
            placement->LoadRewardVideo("loaded");
            placement->SetRewardReady(true);
        } else {
            scene->Load("scene1");
            scene->SetCanShow(true);
        }
    }
    // The videos shown so far, on both networks.
    std::size_t Shown() const { return scene->Count("ShowAdScene") + placement->Count("ShowRewardVideo"); }

    std::shared_ptr<platform::FakeSceneAdNetwork> scene = std::make_shared<platform::FakeSceneAdNetwork>();
    std::shared_ptr<platform::FakePlacementAdNetwork> placement =
        std::make_shared<platform::FakePlacementAdNetwork>();
    MessageBoxRecorder boxes;
    std::vector<bool> storeOutcomes;
    std::vector<std::pair<bool, int>> firstWinOutcomes;

private:
    std::shared_ptr<platform::ManualClock> mClock = std::make_shared<platform::ManualClock>(0);
    platform::ScopedClock mScopedClock{mClock};
    std::shared_ptr<platform::SceneAdNetwork> mPreviousScene;
    std::shared_ptr<platform::PlacementAdNetwork> mPreviousPlacement;
};
