/*
 * Plays a grid of frames by moving the texture window of the renderer's material from a coroutine.
 * Play checks the settings and replaces the running coroutine, and FlipBook copies the grid size
 * and rate once, so later changes to them take effect on the next Play.
 */
#include "client/SequenceAnimation.h"

#include "engine/Renderer.h"
#include "engine/WaitForSeconds.h"
#include "foundation/Util.h"

void SequenceAnimation::Play() {
    // One play at a time: a new play starts again from the first frame.
    if (mPlaying) {
        StopCoroutine(mPlaying);
        mPlaying = nullptr;
    }
    // Guards the divisions in FlipBook against zero.
    if (横排数量 < 1 || 竖排数量 < 1 || 每秒播放数量 <= 0.0f) {
        Util::LogError(Describe() + ": 序列帧的行列数与帧率必须为正");
        return;
    }
    const engine::Handle<engine::GameObject> go = GetGameObject();
    if (go && go->IsActiveInHierarchy()) {
        mPlaying = StartCoroutine(FlipBook());
    }
}

bool SequenceAnimation::isPlaying() const {
    return mPlaying && !mPlaying->IsFinished();
}

engine::Routine SequenceAnimation::FlipBook() {
    const engine::Handle<engine::Renderer> renderer = GetComponent<engine::Renderer>();
    if (!renderer) {
        co_return;
    }
    const std::shared_ptr<engine::Material> material = renderer->GetMaterial();
    const int columns = 横排数量;
    const int rows = 竖排数量;
    const float frameTime = 1.0f / 每秒播放数量;
    material->SetTextureScale({1.0f / static_cast<float>(columns), 1.0f / static_cast<float>(rows)});
    const int frames = columns * rows;
    for (int i = 0;; ++i) {
        if (i >= frames) {
            // Returning leaves the last offset in place, after that frame has had its full time.
            if (!是否循环) {
                co_return;
            }
            i = 0;
        }
        const int column = i % columns;
        const int row = i / columns;
        // Texture v grows upwards, so rows are counted down from 1. With 4 columns and 2 rows,
        // frame 5 is column 1, row 1, at offset (0.25, 0); frame 0 is at (0, 0.5).
        material->SetTextureOffset({static_cast<float>(column) / static_cast<float>(columns),
                                    1.0f - static_cast<float>(row + 1) / static_cast<float>(rows)});
        co_yield engine::WaitForSeconds(frameTime);
    }
}
