#pragma once

// The drawn interface elements. A Graphic has a colour, an opacity of its own apart from the colour (what
// window fades change) and a flag that makes it a target of pointer input. Image draws a sprite (or a
// plain rectangle without one) whole, nine-sliced or filled part way; Text draws rich text; Mask clips
// what its descendants draw (and where they take pointers) to its rectangle.

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ComponentSystem.h"
#include "engine/Rect.h"
#include "engine/ui/RichText.h"

#include <optional>
#include <string>

namespace engine::ui {

class Graphic;
class GraphicSystem final : public ComponentSystem<Graphic> {};

class Graphic : public Component {
public:
    Graphic();
    Graphic(const Graphic& other) = default;

    Color GetColor() const { return mColor; }
    void SetColor(Color color) { mColor = color; }
    // The element's own opacity, 0 to 1, multiplied into the colour when drawn.
    float GetAlpha() const { return mAlpha; }
    void SetAlpha(float alpha) { mAlpha = alpha; }
    bool IsRaycastTarget() const { return mRaycastTarget; }
    void SetRaycastTarget(bool target) { mRaycastTarget = target; }

    Color GetEffectiveColor() const { return {mColor.r, mColor.g, mColor.b, mColor.a * mAlpha}; }
    // The masks' intersection on the screen, none when no mask is above.
    std::optional<Rect> GetScreenClip() const;

private:
    Color mColor = Color::White();
    float mAlpha = 1.0f;
    bool mRaycastTarget = true;
};

enum class ImageType { Simple, Sliced, Filled };

class Image final : public Graphic {
public:
    // The sprite by its name; empty draws a plain rectangle of the colour.
    const std::string& GetSprite() const { return mSprite; }
    void SetSprite(std::string name) { mSprite = std::move(name); }
    ImageType GetType() const { return mType; }
    void SetType(ImageType type) { mType = type; }
    // 0 to 1, for a filled image.
    float GetFillAmount() const { return mFill; }
    void SetFillAmount(float amount);

private:
    std::string mSprite;
    ImageType mType = ImageType::Simple;
    float mFill = 1.0f;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
std::string_view TextAnchorName(TextAnchor anchor);

// What a text does with a line wider than its element: run past the edge, or wrap onto more lines.
enum class HorizontalWrapMode { Overflow, Wrap };

class Text final : public Graphic {
public:
    const std::string& GetText() const { return mText; }
    void SetText(std::string text) { mText = std::move(text); }
    // A text from outside (a player's name) shown as it is: escaped when this text reads tags.
    void SetPlainText(std::string_view text) { mText = mRich ? EscapeRichText(text) : std::string(text); }
    int GetFontSize() const { return mFontSize; }
    void SetFontSize(int size) { mFontSize = size; }
    TextAnchor GetAlignment() const { return mAlignment; }
    void SetAlignment(TextAnchor anchor) { mAlignment = anchor; }
    bool IsRichText() const { return mRich; }
    void SetRichText(bool rich) { mRich = rich; }
    // Overflow unless set: wrapping breaks lines within the element's width (engine/ui/RichText.h's
    // WrapRuns says where).
    HorizontalWrapMode GetHorizontalOverflow() const { return mOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode) { mOverflow = mode; }

    // The runs as drawn: the tags read (with rich text on), the lines split, and wrapped when it wraps.
    std::vector<TextRun> GetRuns() const;
    // The size the text needs in canvas units, from the font's metrics (tags take no room). The width
    // is that of the longest line unwrapped; the height counts the lines as drawn, so a wrapping text
    // grows in height as its element narrows.
    float GetPreferredWidth() const;
    float GetPreferredHeight() const;
    // The number of lines as drawn (0 for no text).
    int GetLineCount() const;

private:
    std::string mText;
    int mFontSize = 14;
    TextAnchor mAlignment = TextAnchor::UpperLeft;
    bool mRich = true;
    HorizontalWrapMode mOverflow = HorizontalWrapMode::Overflow;

    // The runs in `base` colour, wrapped when it wraps; `lines` the number of lines.
    std::vector<TextRun> Lay(Color base, int& lines) const;

    // The last wrap, kept while the text, its width, size and colour stay (a wrap measures every piece).
    struct Wrapped {
        std::string text;
        float width = 0.0f;
        int size = 0;
        bool rich = true;
        Color base;
        std::vector<TextRun> runs;
        int lines = 0;
    };
    mutable std::optional<Wrapped> mWrapped;
};

class Mask final : public Component {};

} // namespace engine::ui
