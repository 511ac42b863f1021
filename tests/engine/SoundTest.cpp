// Sound sources and the listener, as the headless audio device records them.

#include "ConsoleCapture.h"
#include "engine/GameObject.h"
#include "engine/SoundClip.h"
#include "engine/SoundSource.h"
#include "engine/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::GameObject;
using engine::SoundEvent;
using engine::SoundSource;
using testing::ElementsAre;

namespace {

class SoundTest : public testing::Test {
protected:
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const SoundEvent& e : host.GetRecord().TakeSoundEvents()) {
            out.push_back(std::string(engine::SoundEventKindName(e.kind)) + " " + e.path + " " + e.clip);
        }
        return out;
    }
    engine::Handle<SoundSource> MakeSource(const std::string& name, float length) {
        auto source = GameObject::Create(name)->AddComponent<SoundSource>();
        source->SetClip(std::make_shared<engine::SoundClip>(name + "Clip", length));
        return source;
    }

    engine::TestHost host;
};

TEST_F(SoundTest, ASoundStartsAndEndsByItsClipsLength) {
    auto shot = MakeSource("Shot", 0.25f);
    shot->SetVolume(0.5f);
    host.GetEngine().GetAudio().SetVolume(0.5f);
    shot->GetTransform().SetPosition({1, 2, 3});
    shot->Play();
    EXPECT_TRUE(shot->IsPlaying());
    host.Step(0.2f);
    const auto events = host.GetRecord().GetSoundEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, SoundEvent::Kind::Start);
    EXPECT_FLOAT_EQ(events[0].volume, 0.25f) << "the master volume multiplies";
    EXPECT_EQ(events[0].position, engine::Vector3(1, 2, 3));
    Events();
    // Time scale does not hold sounds.
    host.GetEngine().GetTime().SetTimeScale(0.0f);
    host.Step(0.1f);
    EXPECT_FALSE(shot->IsPlaying());
    EXPECT_THAT(Events(), ElementsAre("End Shot ShotClip"));
}

TEST_F(SoundTest, LoopingStopAndRestart) {
    auto music = MakeSource("Music", 1.0f);
    music->SetLooping(true);
    music->Play();
    host.Step(10, 0.25f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(music->GetTime(), 0.5f, 1e-4f);
    music->Play(); // again: from the start
    music->Stop();
    music->Stop();
    host.Step();
    EXPECT_THAT(Events(), ElementsAre("Start Music MusicClip", "Stop Music MusicClip",
                                      "Start Music MusicClip", "Stop Music MusicClip"));
}

TEST_F(SoundTest, DeactivationStopsAndPlayOnEnableStartsAgain) {
    auto step = MakeSource("Step", 5.0f);
    step->SetPlayOnEnable(true);
    step->GetGameObject()->SetActive(false);
    step->GetGameObject()->SetActive(true);
    EXPECT_TRUE(step->IsPlaying());
    step->GetGameObject()->SetActive(false);
    EXPECT_FALSE(step->IsPlaying());
    host.Step();
    EXPECT_THAT(Events(), ElementsAre("Start Step StepClip", "Stop Step StepClip"));
}

TEST_F(SoundTest, PlayingWithoutAClipOrWhileInactiveDoesNothing) {
    ConsoleCapture console;
    auto silent = GameObject::Create("Silent")->AddComponent<SoundSource>();
    silent->Play();
    auto parked = MakeSource("Parked", 1.0f);
    parked->GetGameObject()->SetActive(false);
    parked->Play();
    host.Step();
    EXPECT_THAT(Events(), ElementsAre());
    EXPECT_EQ(console.Warnings("has no clip"), 1);
    EXPECT_EQ(console.Warnings("is not active and enabled"), 1);
}

TEST_F(SoundTest, WarmingAContainerOfSourcesPlaysNothing) {
    auto container = GameObject::Create("CombatAudioCacher");
    for (int i = 0; i < 200; ++i) {
        auto source = GameObject::Create("Copy" + std::to_string(i), container)->AddComponent<SoundSource>();
        source->SetClip(std::make_shared<engine::SoundClip>("Shot", 0.3f));
    }
    container->SetActive(false);
    container->SetActive(true);
    container->SetActive(false);
    host.Step();
    EXPECT_THAT(Events(), ElementsAre());
    EXPECT_EQ(host.GetEngine().GetWorld().GetSystem<engine::SoundSystem>().GetCount(), 0u);
}

TEST_F(SoundTest, OneListenerIsExpected) {
    ConsoleCapture console;
    auto first = GameObject::Create("OnlyAudioListener")->AddComponent<engine::SoundListener>();
    EXPECT_EQ(engine::SoundListener::GetActive(), first.Get());
    GameObject::Create("Stray")->AddComponent<engine::SoundListener>();
    EXPECT_EQ(console.Warnings("2 sound listeners"), 1);
    EXPECT_EQ(engine::SoundListener::GetActive(), first.Get());
}

} // namespace
