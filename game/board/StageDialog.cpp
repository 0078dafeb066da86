#include "game/board/StageDialog.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/GameHelpers.h"
#include "game/content/ResourceIds.h"
#include "game/content/DialogIds.h"

#include <array>
#include <utility>

namespace Kova {

namespace StageTipLayout {

constexpr int TextTop = 75;
constexpr int PortraitX = 35;
constexpr int PortraitY = 80;
constexpr int PortraitTextX = 110;
constexpr int PictureTextX = 32;
constexpr int PictureX = 82;
constexpr int PictureY = 72;
constexpr int FrameOutset = 8;
// Below this text height the dialog keeps its minimum height.
constexpr int TallText = 60;
constexpr int TextAllowance = 160;

Image* InstructionPicture(int picture)
{
    const std::array<Image*, 3> pictures = {Res::IMAGE_DLG_INSTRUCTIONS, Res::IMAGE_DLG_INSTRUCTIONS2,
                                            Res::IMAGE_DLG_INSTRUCTIONS3};
    return pictures[static_cast<std::size_t>(picture)];
}

} // namespace StageTipLayout

using namespace StageTipLayout;

StageDialog::StageDialog(const StageTipText& tip, int characterSlot, bool characterFollows, Answer answer)
    : GlimoraDialog(StageDialogId, false, "Brisko Wisdom", "", "Ok", DialogButtonsFooter), mTip(tip),
      mCharacterSlot(characterSlot), mCharacterFollows(characterFollows), mAnswer(std::move(answer))
{
    mChainsShown = true;
    if (!mTip.title.empty())
        mDialogHeader = mTip.title;
    mYesButton->mListener = this;
    Resize(0, 0, Width, MinHeight);
    // A draw without a target measures the text.
    Graphics measure;
    Draw(measure);
    Resize(0, 0, Width, GetPreferredHeight(Width));
}

bool StageDialog::IsPictureMode() const
{
    return mTip.hasLevel && mTip.picture >= 0 && mTip.picture <= 2;
}

int StageDialog::GetPreferredHeight(int /*width*/)
{
    return mTextHeight >= TallText ? mTextHeight + TextAllowance : MinHeight;
}

void StageDialog::Draw(Graphics& g)
{
    GlimoraDialog::Draw(g);
    g.SetFont(Res::FONT_PLAINOUTLINE);
    g.SetColor(Color::White);
    const int right = mWidth - mContentInsets.right;
    if (!IsPictureMode()) {
        Image* portraits = Res::IMAGE_CHR_CHARACTERS;
        if (portraits != nullptr) {
            const int w = portraits->GetCelWidth();
            const int h = portraits->GetCelHeight();
            const int cel = GetCharacterOrder(mCharacterSlot);
            // The frame under the portrait, so that a filled centre hides nothing.
            g.DrawNineGrid(Res::IMAGE_DLG_SELECTORFRAME,
                           Rect(PortraitX - FrameOutset, PortraitY - FrameOutset, w + 16, h + 16));
            g.DrawImageCel(portraits, PortraitX, PortraitY, cel);
        }
        if (mTip.hasLevel)
            mTextHeight = g.DrawWrappedText(mTip.text, Rect(PortraitTextX, TextTop, right - PortraitTextX, 1000));
        return;
    }
    Image* picture = InstructionPicture(mTip.picture);
    const int pictureWidth = picture != nullptr ? picture->GetWidth() : 0;
    const int pictureHeight = picture != nullptr ? picture->GetHeight() : 0;
    const int textWidth = (Res::IMAGE_DLG_INSTRUCTIONS != nullptr ? Res::IMAGE_DLG_INSTRUCTIONS->GetWidth() : 0) + 100;
    mTextHeight = g.DrawWrappedText(mTip.text, Rect(PictureTextX, TextTop, textWidth, 1000));
    if (picture == nullptr)
        return;
    g.DrawNineGrid(Res::IMAGE_DLG_SELECTORFRAME, Rect(PictureX - FrameOutset, PictureY - FrameOutset,
                                                      pictureWidth + 16, pictureHeight + 16));
    g.SetColor(Color(0x00, 0x00, 0x44));
    g.FillRect(PictureX, PictureY, pictureWidth, pictureHeight);
    g.SetColor(Color::White);
    g.DrawImage(picture, PictureX, PictureY);
}

void StageDialog::ButtonClicked(int id)
{
    GlimoraDialog::ButtonClicked(id);
    if (id != YesButtonId)
        return;
    mAnswer(mCharacterFollows);
}

} // namespace Kova
