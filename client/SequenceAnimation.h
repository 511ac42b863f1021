#pragma once

// SequenceAnimation: a flip-book. The renderer's own material shows one cell of a grid of frames at a
// time ("_MainTex" scale and offset), left to right and top to bottom, at a fixed rate; it loops or
// holds the last frame. It starts when the component starts and on each Play, which replaces a running
// play.

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Routine.h"

#include <memory>

class SequenceAnimation : public engine::Component {
public:
    int 横排数量 = 1;
    int 竖排数量 = 1;
    float 每秒播放数量 = 30.0f;
    bool 是否循环 = false;

    void Play();
    bool isPlaying() const;

protected:
    void Start() override { Play(); }

private:
    engine::Routine FlipBook();

    std::shared_ptr<engine::Coroutine> mPlaying;
};
