#pragma once

#include "framework/core/Rect.h"
#include "framework/graphics/Font.h"
#include "framework/widgets/Widget.h"

#include <memory>
#include <string>

namespace Kova {

class ButtonListener;
class Image;

// The push button: a label over up to four state images (normal, over, down,
// disabled) or over a drawn bevelled box. Any mouse button presses it; the
// click is reported on release over the button. The over image can fade in
// and out over several updates.
class ButtonWidget : public Widget {
public:
    // Colour table indices.
    enum ButtonColor : int {
        ColorLabel = 0,
        ColorLabelHilite = 1,  // hovered, and pressed with images
        ColorDarkOutline = 2,
        ColorLightOutline = 3,
        ColorMediumOutline = 4,
        ColorFace = 5,
    };
    // Label justification; any other value is left.
    static constexpr int JustifyCentre = 0;
    static constexpr int JustifyRight = 1;

    int mId = 0;
    std::string mLabel;
    int mLabelJustify = JustifyCentre;
    std::unique_ptr<Font> mFont;  // a duplicate of the owner's, or the default made on first draw
    Image* mNormalImage = nullptr;  // none of the images is owned
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    // A non-zero width draws the state from that part of the normal image
    // (a strip of all states), or of the state's own image without one.
    Rect mNormalRect;
    Rect mOverRect;
    Rect mDownRect;
    Rect mDisabledRect;
    bool mInverted = false;     // the pressed look when not pressed and the reverse
    bool mDrawNothing = false;
    bool mNoFrame = false;      // the drawn box keeps only its label
    ButtonListener* mListener = nullptr;
    double mOverAlpha = 0.0;    // 0 to 1: the strength of the over image
    double mFadeOutStep = 0.0;  // per update; 0: the over look goes at once
    double mFadeInStep = 0.0;   // per update; 0: the over look comes at once

    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    virtual void DrawButtonImage(Graphics& g, Image* image, const Rect& sourceRect, int x, int y);
    // Keeps a duplicate; null drops the font.
    virtual void SetFont(const Font* font);
    // Held down with the pointer over it, and enabled.
    virtual bool IsButtonDown() const;

    void Update() override;
    void Draw(Graphics& g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;

    bool HasOverState() const { return mOverImage || mOverRect.width != 0; }
    bool HasDownState() const { return mDownImage || mDownRect.width != 0; }
    bool HasDisabledState() const { return mDisabledImage || mDisabledRect.width != 0; }

protected:
    // The colour that tints the over image at the current fade strength.
    Color OverTint() const;
    // The label's baseline for a font of that ascent and padding.
    int LabelBaseline(const Font& font, int ascentPadding) const;

private:
    void MarkDirtyOnHoverChange();
};

} // namespace Kova
