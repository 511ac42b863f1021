// Background music: one track picked at random and played as a copy, the same clip going on
// uninterrupted, another clip replacing it, and Stop.

#include "client/BGM.h"

#include "engine/GameObject.h"
#include "engine/SoundClip.h"
#include "engine/TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

engine::Handle<engine::SoundSource> Track(const std::string& name,
                                          const std::shared_ptr<engine::SoundClip>& clip) {
    const auto object = engine::GameObject::Create(name);
    const auto source = object->AddComponent<engine::SoundSource>();
    source->SetClip(clip);
    source->SetLooping(true);
    object->SetActive(false); // the scene's tracks are templates, never heard themselves
    return source;
}

TEST(BGMTest, TheSameClipGoesOnAndAnotherReplacesIt) {
    engine::TestHost host;
    const auto theme = std::make_shared<engine::SoundClip>("Theme", 60.0f);
    const auto battle = std::make_shared<engine::SoundClip>("Battle", 60.0f);
    const auto bgm = engine::GameObject::Create("BGM")->AddComponent<BGM>();
    bgm->BGMs = {Track("ThemeA", theme),
                 Track("ThemeB", std::make_shared<engine::SoundClip>("Theme", 60.0f))};
    bgm->PlayOnStart = true;
    host.Step();
    const engine::Handle<engine::SoundSource> first = bgm->playing();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(bgm->BGMs[0]->IsPlaying());

    for (int i = 0; i < 5; ++i) { // either track has the clip "Theme": the music goes on
        bgm->Play();
        EXPECT_EQ(bgm->playing(), first);
    }
    bgm->BGMs = {Track("Battle", battle)};
    bgm->Play();
    host.Step();
    EXPECT_FALSE(first);
    ASSERT_TRUE(bgm->playing());
    EXPECT_EQ(bgm->playing()->GetClip(), battle);

    const auto last = bgm->playing();
    bgm->Stop();
    host.Step();
    EXPECT_FALSE(last);
    EXPECT_FALSE(bgm->playing());
}

} // namespace
