// The engine's per-frame costs that used to grow with hierarchy depth, and warming pooled sound sources.

#include "engine/GameObject.h"
#include "engine/SoundClip.h"
#include "engine/SoundSource.h"
#include "engine/TestHost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Idle : public engine::Component {
protected:
    void Update() override {}
};

// 10,000 components, each on an object at the given depth under its own chain of ancestors.
std::vector<engine::Handle<engine::GameObject>> Build(int depth, int count) {
    std::vector<engine::Handle<engine::GameObject>> leaves;
    leaves.reserve(static_cast<std::size_t>(count));
    const int chains = 100;
    for (int c = 0; c < chains; ++c) {
        auto parent = engine::GameObject::Create("Root" + std::to_string(c));
        for (int d = 1; d < depth; ++d) {
            parent = engine::GameObject::Create("Level", parent);
            parent->GetTransform().SetLocalPosition({1, 0, 0});
        }
        for (int i = 0; i < count / chains; ++i) {
            auto leaf = engine::GameObject::Create("Leaf", parent);
            leaf->AddComponent<Idle>();
            leaves.push_back(leaf);
        }
    }
    return leaves;
}

void UpdateFrame(benchmark::State& state) {
    engine::TestHost host;
    const auto leaves = Build(static_cast<int>(state.range(0)), 10000);
    host.Step();
    for (auto _ : state) {
        host.Step();
    }
}
BENCHMARK(UpdateFrame)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void WorldPositionReads(benchmark::State& state) {
    engine::TestHost host;
    const auto leaves = Build(static_cast<int>(state.range(0)), 10000);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& leaf : leaves) {
            sum += leaf->GetTransform().GetPosition().x;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(WorldPositionReads)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// A pool container of sound sources deactivated and reactivated, as preloading warms them.
void WarmSoundSources(benchmark::State& state) {
    engine::TestHost host;
    auto container = engine::GameObject::Create("CombatAudioCacher");
    const auto clip = std::make_shared<engine::SoundClip>("Shot", 0.3f);
    for (int i = 0; i < state.range(0); ++i) {
        auto source = engine::GameObject::Create("Copy", container)->AddComponent<engine::SoundSource>();
        source->SetClip(clip);
    }
    for (auto _ : state) {
        container->SetActive(false);
        container->SetActive(true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WarmSoundSources)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
