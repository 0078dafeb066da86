#include "game/controls/GlimoraSlider.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ModVal.h"
#include "game/content/ResourceIds.h"
#include "game/controls/ButtonFontColors.h"

#include <algorithm>

namespace Kova {

namespace {

constexpr int LabelScheme = M(19);
constexpr int HighlightX = M(2);
constexpr int HighlightY = M(8);

} // namespace

GlimoraSlider::GlimoraSlider(int id, SliderListener* listener) : Slider(id, listener)
{
    mThumbImage = Res::IMAGE_DLG_SLIDERORB;
    mTrackImage = nullptr;
    mHorizontal = true;
    mClip = false;
}

int GlimoraSlider::GetHighlightWidth() const
{
    const Image* highlight = Res::IMAGE_DLG_SLIDERHILIGHT;
    if (highlight == nullptr)
        return 0;
    const int halfThumb = mThumbImage != nullptr ? mThumbImage->GetWidth() / 2 : 0;
    const int width = highlight->GetWidth();
    const int shown = static_cast<int>((width - 2 * halfThumb) * mValue + halfThumb);
    return std::clamp(shown, 0, width);
}

void GlimoraSlider::Draw(Graphics& g)
{
    if (Res::IMAGE_DLG_SLIDER != nullptr)
        g.DrawImage(Res::IMAGE_DLG_SLIDER, PlateX, PlateY);
    if (Res::FONT_BUTTON != nullptr && !mLabel.empty()) {
        SetButtonFontColors(LabelScheme);
        g.SetFont(Res::FONT_BUTTON);
        g.SetColor(Color::White);
        g.DrawString(mLabel, LabelX, LabelY);
    }
    if (Image* highlight = Res::IMAGE_DLG_SLIDERHILIGHT) {
        const int shown = GetHighlightWidth();
        if (shown > 0)
            g.DrawImageSrc(highlight, HighlightX, HighlightY, Rect(0, 0, shown, highlight->GetHeight()));
    }
    Slider::Draw(g);
}

} // namespace Kova
