#include "game/screens/IntroScreen.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/OrbwrightApp.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/presentation/SpeechBubble.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace Kova {

namespace {

constexpr int IntroEdgeStrip = 20;
const Color IntroEdgeColor(0, 0, 128);
constexpr int ContinueBlinkPeriod = 120;
constexpr int ContinueBlinkPeriods = 1000;
constexpr int HostBubbleWidth = 300;
constexpr int HostBubbleDrop = 45;
// The selector frame stands this far in from the dialog box's cells, and this far above and below the window.
constexpr int SelectorInsetX = 32;
constexpr int SelectorOutsetY = 8;
// The plate under "Continue", from the button's corner.
constexpr int PlateOffsetX = -32;
constexpr int PlateOffsetY = -20;

int BoxCellWidth(const Image* box)
{
    return box != nullptr ? box->GetWidth() / 3 : 0;
}

int BoxCellHeight(const Image* box)
{
    return box != nullptr ? box->GetHeight() / 3 : 0;
}

} // namespace

IntroScreen::IntroScreen(OrbwrightApp& app) : InstituteLounge(app), mApp(app)
{
    mContinue = CreateGlimoraPlayButton("Continue", this);
    assert(mContinue->mId == ContinueId);
    const Point start = ContinueStart(mContinue->mWidth);
    mContinue->Move(start.x, start.y);
    mContinue->SetVisible(false);
    AddChild(mContinue.get());
    mHoverEnabled = false;
    mMinBubbleWidth = 100;
    SetStage(1);
    ComposeFrame();
    RebuildMembers(false);
}

IntroScreen::~IntroScreen()
{
    mFrame.reset();
    RemoveChild(mContinue.get());
}

Rect IntroScreen::ViewRect(int boxCellHeight)
{
    return Rect(ViewX, boxCellHeight + FrameShift, ViewWidth, Height - 2 * boxCellHeight);
}

Point IntroScreen::ContinueRest(int buttonWidth)
{
    return Point{Width / 2 - buttonWidth / 2, ContinueY};
}

Point IntroScreen::ContinueStart(int buttonWidth)
{
    // Below the resting place by as much as the slide's steps climb on the way in.
    const Point rest = ContinueRest(buttonWidth);
    const int x = -buttonWidth - 100;
    return Point{x, rest.y - (rest.x - x) * SlideStepY / SlideStepX};
}

int IntroScreen::FadeAlpha(int updateCount)
{
    int centre = 0;
    if (updateCount < 80)
        centre = 40;
    else if (updateCount >= 701 && updateCount <= 779)
        centre = 740;
    else
        return 0;
    return std::clamp(512 - 512 * std::abs(centre - updateCount) / 40, 0, 255);
}

void IntroScreen::SetStage(int stage)
{
    if (stage == mStage)
        return;
    mStage = stage;
    mStageCounter = 0;
    SpeechBubble* bubble = ShowTopic(TopicCustom, stage == 1 ? FirstLine : SecondLine, 0, true);
    if (bubble == nullptr)
        return;
    // Wider than the menu's, and lower, its pointer where it was.
    bubble->SetWidth(HostBubbleWidth);
    bubble->PointAt(BubblePointer::Keep, 0, static_cast<float>(bubble->x) + bubble->anchorX,
                    static_cast<float>(bubble->y) + bubble->anchorY + HostBubbleDrop);
}

void IntroScreen::ComposeFrame()
{
    mFrame = std::make_unique<MemoryImage>();
    mFrame->CreateBlank(Width, Height);
    Image* box = Res::IMAGE_DLG_DIALOGBOX;
    const int cw = BoxCellWidth(box);
    const int ch = BoxCellHeight(box);
    if (cw <= 0 || ch <= 0)
        return;
    const auto cell = [&](int column, int row) { return Rect(column * cw, row * ch, cw, ch); };
    const int top = FrameShift;
    const int sidesTop = top + ch;
    const int bottom = Height - ch;
    Graphics g(mFrame.get());

    g.DrawImageSrc(box, 0, top, cell(0, 0));
    g.DrawImageSrc(box, Width - cw, top, cell(2, 0));
    g.DrawImageSrc(box, 0, bottom, cell(0, 2));
    g.DrawImageSrc(box, Width - cw, bottom, cell(2, 2));
    g.DrawImageStretchedSrc(box, Rect(cw, top, Width - 2 * cw, ch), cell(1, 0));
    g.DrawImageStretchedSrc(box, Rect(cw, bottom, Width - 2 * cw, ch), cell(1, 2));

    Graphics inside(g);
    inside.ClipRect(0, sidesTop, Width, bottom - sidesTop);
    for (int y = sidesTop; y < bottom; y += ch) {
        inside.DrawImageSrc(box, 0, y, cell(0, 1));
        inside.DrawImageSrc(box, Width - cw, y, cell(2, 1));
        // The box's body fills what lies between the frame and the window, which
        // nothing else draws; the window itself stays open.
        for (int x = cw; x < Width - cw; x += cw)
            inside.DrawImageSrc(box, x, y, cell(1, 1));
    }
    mFrame->ClearRect(ViewRect(ch));
}

void IntroScreen::SlideContinue()
{
    const Point rest = ContinueRest(mContinue->mWidth);
    const int x = std::min(mContinue->mX + SlideStepX, rest.x);
    const int y = std::max(mContinue->mY + SlideStepY, rest.y);
    if (x == mContinue->mX && y == mContinue->mY)
        return;
    mContinue->Move(x, y);
    MarkDirty();
}

void IntroScreen::Update()
{
    UpdateLounge(LoungeOffsetX);
    if (mContinue->mVisible)
        SlideContinue();
    ++mStageCounter;
    if (mStage == 1 && mStageCounter == FirstStageUpdates) {
        SetStage(2);
    } else if (mStage == 2 && mStageCounter == SecondStageUpdates) {
        // The story replaces this screen.
        mApp.ShowStoryScreen();
        return;
    }
    MarkDirty();
}

void IntroScreen::Draw(Graphics& g)
{
    Image* box = Res::IMAGE_DLG_DIALOGBOX;
    const int cw = BoxCellWidth(box);
    const int ch = BoxCellHeight(box);

    g.SetColor(IntroEdgeColor);
    g.FillRect(0, 0, Width, IntroEdgeStrip);
    g.FillRect(0, Height - IntroEdgeStrip, Width, IntroEdgeStrip);
    g.FillRect(0, 0, IntroEdgeStrip, Height);
    g.FillRect(Width - IntroEdgeStrip, 0, IntroEdgeStrip, Height);
    if (const int alpha = FadeAlpha(GetUpdateCount()); alpha > 0) {
        g.SetColor(Color(0, 0, 0, alpha));
        g.FillRect(0, 0, Width, Height);
    }
    g.SetColor(Color(255, 255, 255));

    g.PushState();
    g.ClipRectByRect(ViewRect(ch));
    DrawLounge(g, LoungeOffsetX, LoungeOffsetY);
    g.PopState();

    g.DrawImage(mFrame.get(), 0, 0);
    if (Image* selector = Res::IMAGE_DLG_SELECTORFRAME) {
        const Rect view = ViewRect(ch);
        g.DrawNineGrid(selector, Rect(cw + SelectorInsetX, view.y - SelectorOutsetY, Width - 2 * cw - 2 * SelectorInsetX,
                                      view.height + 2 * SelectorOutsetY));
    }
    if (Font* font = Res::FONT_OVERLOAD24OUTLINE) {
        g.SetFont(font);
        g.SetColor(Color(255, 255, 255));
        DrawCenteredLine(g, 50, Title);
    }
    if (mContinue->mVisible && Res::IMAGE_DLG_PLAYWIDGET1 != nullptr)
        g.DrawImage(Res::IMAGE_DLG_PLAYWIDGET1, mContinue->mX + PlateOffsetX, mContinue->mY + PlateOffsetY);
}

void IntroScreen::MouseDown(int /*x*/, int /*y*/, int /*clickCount*/)
{
    // The first click calls "Continue" in; later ones skip the first line.
    if (!mContinue->mVisible) {
        mContinue->SetVisible(true);
        mContinue->mBlinkStyle = GlimoraButton::BlinkStyle::Pulse;
        mContinue->mBlinkPeriod = ContinueBlinkPeriod;
        mContinue->StartBlinking(ContinueBlinkPeriods, true);
        mApp.PlaySound(Res::SOUND_DIALOG_MOVE);
    } else if (mStage == 1) {
        SetStage(2);
    }
}

void IntroScreen::ButtonClicked(int id)
{
    if (id != ContinueId)
        return;
    if (mStage == 1)
        SetStage(2);
    else
        mApp.ShowStoryScreen();
}

} // namespace Kova
