/*
 * Works out the clip of a graphic from the masks above it, and the runs and measures of a text.
 * GetRuns, GetLineCount and GetPreferredHeight go through Lay, which keeps the last wrap in
 * mWrapped, so these const methods may write to the object. GetPreferredWidth parses the text
 * itself, because it needs the lines unwrapped.
 */
#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <array>

namespace engine::ui {

Graphic::Graphic() {
    JoinsSystem<GraphicSystem>();
}

std::optional<Rect> Graphic::GetScreenClip() const {
    std::optional<Rect> clip;
    // Starts at the graphic's own object, so a mask beside the graphic clips it too.
    for (const GameObject* at = GetGameObject().Get(); at != nullptr; at = at->GetParentObject()) {
        const auto mask = at->GetComponent<Mask>();
        const auto rect = at->GetComponent<RectTransform>();
        if (!mask || !mask->IsEnabled() || !rect) {
            continue;
        }
        const Rect area = rect->GetScreenRect();
        if (!clip) {
            clip = area;
        } else {
            const float x0 = std::max(clip->XMin(), area.XMin());
            const float y0 = std::max(clip->YMin(), area.YMin());
            // Keeps the far edge from falling below the near one. Masks spanning 0 to 100 and 150
            // to 200 give x0 = 150 and x1 = 150, an empty clip; returning no clip instead would
            // mean unclipped.
            const float x1 = std::max(x0, std::min(clip->XMax(), area.XMax()));
            const float y1 = std::max(y0, std::min(clip->YMax(), area.YMax()));
            clip = Rect::MinMax(x0, y0, x1, y1);
        }
    }
    return clip;
}

void Image::SetFillAmount(float amount) {
    mFill = std::clamp(amount, 0.0f, 1.0f);
}

std::string_view TextAnchorName(TextAnchor anchor) {
    // The order must match TextAnchor, whose value is the index.
    constexpr std::array<std::string_view, 9> kNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                        "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                        "LowerLeft",  "LowerCenter",  "LowerRight"};
    return kNames[static_cast<std::size_t>(anchor)];
}

std::vector<TextRun> Text::Lay(Color base, int& lines) const {
    if (mText.empty()) {
        lines = 0;
        return {};
    }
    // A closing line break counts too: "a\n" has two lines.
    lines = 1 + static_cast<int>(std::count(mText.begin(), mText.end(), '\n'));
    const auto rect = GetComponent<RectTransform>();
    const float width = rect ? rect->GetRect().width : 0.0f;
    if (mOverflow != HorizontalWrapMode::Wrap || width <= 0.0f) {
        return ParseRichText(mText, base, mRich);
    }
    const Wrapped* kept = mWrapped ? &*mWrapped : nullptr;
    // The setters don't reset the stored wrap; a change is noticed here by comparing values.
    // Anything new that affects wrapping has to join this comparison, or stale runs are returned.
    if (kept == nullptr || kept->text != mText || kept->width != width || kept->size != mFontSize ||
        kept->rich != mRich || !(kept->base == base)) {
        Wrapped wrapped{mText, width, mFontSize, mRich, base, {}, lines};
        wrapped.runs = WrapRuns(ParseRichText(mText, base, mRich), width, mFontSize, wrapped.lines);
        mWrapped = std::move(wrapped);
    }
    lines = mWrapped->lines;
    return mWrapped->runs;
}

std::vector<TextRun> Text::GetRuns() const {
    int lines = 0;
    return Lay(GetEffectiveColor(), lines);
}

int Text::GetLineCount() const {
    int lines = 0;
    Lay(Color::White(), lines);
    return lines;
}

float Text::GetPreferredWidth() const {
    const auto runs = ParseRichText(mText, Color::White(), mRich);
    std::vector<std::string> lines;
    for (const TextRun& run : runs) {
        // A line may be split into several runs, so their text is joined per line before
        // measuring. The resize also makes room for lines without a run, which measure as empty.
        if (lines.size() <= static_cast<std::size_t>(run.line)) {
            lines.resize(static_cast<std::size_t>(run.line) + 1);
        }
        lines[static_cast<std::size_t>(run.line)] += run.text;
    }
    float widest = 0.0f;
    for (const std::string& line : lines) {
        widest = std::max(widest, TextMetrics::MeasureWidth(line, mFontSize));
    }
    return widest;
}

float Text::GetPreferredHeight() const {
    return static_cast<float>(GetLineCount()) * TextMetrics::LineHeight(mFontSize);
}

} // namespace engine::ui
