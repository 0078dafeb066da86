#include "game/screens/StoryScreen.h"

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/OrbwrightApp.h"
#include "game/catalogue/StageMgr.h"
#include "game/content/GameHelpers.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/players/PlayerInfo.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/ImageSineWave.h"
#include "game/presentation/SparkleField.h"
#include "game/screens/StageWords.h"

#include <algorithm>
#include <array>

namespace Kova {

namespace {

constexpr int ContinueButtonId = 0;
constexpr int EndingLinkId = 1;
constexpr int ButtonSlideX = 30;
constexpr int ButtonSlideY = 15;
constexpr int ButtonBlinkPeriod = 120;
constexpr int ButtonBlinkPeriods = 1000;
constexpr int LastStageRecord = 11;
constexpr int LastSpeaker = 10;
constexpr int StageSong = 49;
constexpr int EndingSong = 2000;
constexpr const char* StoryGroup = "Story";

// The stage's dialog texts: 1 the title, 2 and 3 the typed sections.
constexpr int TitleText = 0;
constexpr int FirstText = 1;
constexpr int SecondText = 2;

constexpr const char* DreamAlphaCurve = "b+0,1,0.01,2,#/k@         ~~###";
constexpr const char* DreamAmplitudeCurve = "b+0,1,0.01,2,~###       ^=oz^  C#H}8";
constexpr const char* DreamPhaseCurve = "b+0,1,0.01,2,#0ik         ~~###";
constexpr const char* HandOverAlphaCurve = "b+0,1,0.01,1,~###   ?~###      M####7####";
constexpr const char* HandOverAmplitudeCurve = "b+0,1,0.01,1,#)9*   H7.c%      X~b$h";
constexpr const char* HandOverPhaseCurve = "b+0,1,0.01,1,~xDn   :bnTt      g#F+7";
constexpr const char* SparkleRateCurve = "b+0,1,0,1,.### %g5cC R~###     IPjAg  &#C<v";
constexpr const char* SparkleScaleCurve = "b+0,1,0.01,0.7,####    `i###     AM###";
constexpr const char* SparkleAlphaCurve = "b+0,1,0.01,0.7,f###    Y~###     G####";


const std::array<Color, 10> SpeakerColors = {
    Color(136, 255, 255), Color(136, 255, 136), Color(255, 255, 136), Color(160, 128, 255), Color(136, 204, 255),
    Color(255, 170, 68),  Color(255, 136, 255), Color(255, 68, 68),   Color(0, 255, 0),     Color(182, 188, 214)};

const Color HeaderColor(221, 221, 255);
const Color LinkColor(255, 255, 136);
const Color LinkHoverColor(136, 255, 136);
// The packed 0x000080: its alpha byte of 0 counts as opaque.
const Color BorderColor(0, 0, 128);
constexpr int BorderWidth = 20;
constexpr int TitleLineSpacing = 30;
const Rect TitleBox(80, 58, 640, 0);
constexpr int FirstBoxHeight = 190;
constexpr int SecondBoxHeight = 170;

Image* ImageById(int id)
{
    return reinterpret_cast<Image*>(GetResourceById(id));
}

int WidthOf(const Image* image)
{
    return image != nullptr ? image->GetWidth() : 0;
}

int HeightOf(const Image* image)
{
    return image != nullptr ? image->GetHeight() : 0;
}

int Alpha(double value)
{
    return std::clamp(static_cast<int>(value * 255.0), 0, 255);
}

const std::vector<StageText>* DialogText(const StageInfo* stage, int text)
{
    return stage != nullptr ? &stage->mStageTexts[static_cast<std::size_t>(text)] : nullptr;
}

// The two typed sections' boxes: beside the first portrait, then below it.
Rect SectionBox(int section)
{
    const int w = WidthOf(Res::IMAGE_CHR_CHARACTER_ADV1);
    return section == 0 ? Rect(w + 90, 130, 630 - w, 0) : Rect(80, 335, 824 - w, 0);
}

} // namespace

StoryScreen::StoryScreen(OrbwrightApp& app) : mApp(app), mSparkles(std::make_unique<SparkleField>())
{
    Resize(0, 0, Width, Height);
    mContinue = CreateGlimoraPlayButton("Continue", this);
    mContinue->mId = ContinueButtonId;
    mEndingLink = std::make_unique<HyperlinkWidget>(EndingLinkId, this);
    mEndingLink->mLabel = "Continue";
    mEndingLink->SetFont(Res::FONT_OVERLOAD24OUTLINE);
    mEndingLink->mColor = LinkColor;
    mEndingLink->mOverColor = LinkHoverColor;
    mEndingLink->mUnderlineSize = 0;
    Font* linkFont = Res::FONT_OVERLOAD24OUTLINE;
    const int linkWidth = linkFont != nullptr ? linkFont->StringWidth(mEndingLink->mLabel) : 0;
    const int linkHeight = linkFont != nullptr ? linkFont->GetHeight() + 18 : 18;
    mEndingLink->Resize(Width / 2 - linkWidth / 2, LinkTop, linkWidth, linkHeight);
    mTargetX = Width / 2 - mContinue->mWidth / 2;
    mTargetY = ButtonTargetY;

    SetCurveFromString(mDreamAlpha, DreamAlphaCurve);
    SetCurveFromString(mDreamAmplitude, DreamAmplitudeCurve);
    SetCurveFromString(mDreamPhase, DreamPhaseCurve);
    SetCurveFromString(mHandOverAlpha, HandOverAlphaCurve);
    SetCurveFromString(mHandOverAmplitude, HandOverAmplitudeCurve);
    SetCurveFromString(mHandOverPhase, HandOverPhaseCurve);

    SparkleField& sparkles = *mSparkles;
    for (int id = IMAGE_TROPHY_PARTICLE1; id <= IMAGE_TROPHY_PARTICLE6; ++id)
        sparkles.imageIds.push_back(id);
    sparkles.centreX = 162;
    sparkles.centreY = 212;
    sparkles.width = 182;
    sparkles.height = 182;
    sparkles.duration = 200;
    sparkles.bandX = 5;
    sparkles.bandY = 5;
    sparkles.driftX = 200;
    sparkles.driftY = 200;
    sparkles.density = 0.00006;
    sparkles.additive = true;
    sparkles.alphaFactor = 1.0f;
    SetCurveFromString(sparkles.rateCurve, SparkleRateCurve);
    SetCurveFromString(sparkles.scaleCurve, SparkleScaleCurve);
    SetCurveFromString(sparkles.alphaCurve, SparkleAlphaCurve);

    AddChild(mContinue.get());
    AddChild(mEndingLink.get());

    const PlayerInfo* profile = mApp.GetProfile();
    mStageIndex = profile != nullptr ? std::max(profile->mAdventureStage, 0) : 0;
    SetupStage();
}

StoryScreen::~StoryScreen()
{
    RemoveChild(mEndingLink.get());
    RemoveChild(mContinue.get());
}

void StoryScreen::SetupStage()
{
    const StageMgr* stages = mApp.GetStageMgr();
    mStage = stages != nullptr ? stages->GetStage(std::clamp(mStageIndex, 0, LastStageRecord)) : nullptr;
    mEnding = mStageIndex == EndingStage;
    if (mEnding) {
        mApp.LoadGroupNow(StoryGroup);
        if (PlayerInfo* profile = mApp.GetProfile())
            profile->RestartAdventure();
        mApp.Music().PlaySong(true, EndingSong, 0);
    } else {
        mApp.Music().PlaySong(true, StageSong, 0);
    }
    mDone = false;
    mRevealed = 0;
    mBoxFade = 0;
    mPhase = 0;
    mCharacterDelay = 0;
    mPhaseCountdown = FirstPause;
    mContinue->SetVisible(false);
    mContinue->Move(-100 - mContinue->mWidth, mContinue->mY);
    mEndingLink->SetVisible(mEnding);
}

void StoryScreen::PlayScreenSound(int soundId)
{
    mApp.PlaySound(soundId);
}

void StoryScreen::Update()
{
    Widget::Update();
    if (mTransition)
        return;
    if (mContinue->mVisible)
        MoveContinueButton();
    UpdateStory();
}

void StoryScreen::MoveContinueButton()
{
    const int x = std::min(mContinue->mX + ButtonSlideX, mTargetX);
    const int y = std::max(mContinue->mY - ButtonSlideY, mTargetY);
    mContinue->Move(x, y);
    MarkDirty();
}

void StoryScreen::UpdateStory()
{
    if (mPhase == 2 && HasDream())
        mSparkles->Update();
    if (mApp.widgetManager && mApp.widgetManager->HasChild(this))
        mApp.widgetManager->BringChildToFront(this);
    if (mDone)
        return;

    if (mPhaseCountdown > 0) {
        if (--mPhaseCountdown > 0)
            return;
        ++mPhase;
        mBoxFade = 1;
        mCharacterDelay = LineEndDelay;
        if (mPhase == 2) {
            if (HasDream()) {
                PlayScreenSound(Res::SOUND_STAGE_DREAMY_IN);
            } else {
                mCharacterDelay = 0;
                mBoxFade = 0;
                SetDreamCurvesToEnd();
            }
        }
        MarkDirty();
        return;
    }

    // The dream runs before the second text types on.
    if (mPhase >= 2 && AdvanceCurve(mDreamAlpha) && AdvanceCurve(mDreamAmplitude) && AdvanceCurve(mDreamPhase)) {
        MarkDirty();
        return;
    }

    if (mBoxFade > 0) {
        MarkDirty();
        if (++mBoxFade >= BoxFadeSteps)
            mBoxFade = 0;
    }

    if (mCharacterDelay > 0) {
        --mCharacterDelay;
        return;
    }

    if (mRevealed < RevealAll) {
        ++mRevealed;
        MarkDirty();
        PlayScreenSound(Res::SOUND_TYPING);
    }

    if (mStage == nullptr) {
        mDone = true;
        return;
    }
    RevealNextCharacter();
}

void StoryScreen::RevealNextCharacter()
{
    int index = mRevealed - 1;
    for (const int text : {FirstText, SecondText}) {
        const std::vector<StageText>& lines = *DialogText(mStage, text);
        if (lines.empty())
            return;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const std::string& typed = lines[line].mText;
            const int length = static_cast<int>(std::min<std::size_t>(typed.size(), RevealAll));
            if (index >= length) {
                index -= length;
                continue;
            }
            mCharacterDelay = CharacterDelay(typed[static_cast<std::size_t>(index)]);
            if (index == length - 1) {
                if (line + 1 == lines.size())
                    mPhaseCountdown = TextEndPause;
                else
                    mCharacterDelay = LineEndDelay;
            }
            return;
        }
    }
    if (mCharacterDelay == 0)
        ShowContinueButton();
}

void StoryScreen::ShowContinueButton()
{
    mDone = true;
    mContinue->SetVisible(true);
    mContinue->mBlinkStyle = GlimoraButton::BlinkStyle::Pulse;
    mContinue->mBlinkPeriod = ButtonBlinkPeriod;
    mContinue->StartBlinking(ButtonBlinkPeriods, true);
    PlayScreenSound(Res::SOUND_DIALOG_MOVE);
}

void StoryScreen::SetDreamCurvesToEnd()
{
    SetCurveTime(mDreamAlpha, mDreamAlpha.endTime);
    SetCurveTime(mDreamAmplitude, mDreamAmplitude.endTime);
    SetCurveTime(mDreamPhase, mDreamPhase.endTime);
}

void StoryScreen::MouseDown(int /*x*/, int /*y*/, int clickCount)
{
    if (clickCount <= 0)
        return;
    mRevealed = RevealAll;
    mPhaseCountdown = 0;
    mCharacterDelay = 0;
    mBoxFade = 0;
    if (mPhase < 2 && HasDream())
        PlayScreenSound(Res::SOUND_STAGE_DREAMY_IN);
    SetDreamCurvesToEnd();
    mPhase = 2;
    // No new sparkles; those out live their time.
    SetCurveRange(mSparkles->rateCurve, 0, 0);
    MarkDirty();
}

void StoryScreen::ButtonClicked(int /*id*/)
{
    if (mEnding) {
        mApp.ShowMainMenu();
        return;
    }
    // The picture melts away over the board only where the display draws accelerated.
    mApp.StartBoard(true, IsDrawing3D());
}

void StoryScreen::CaptureForHandOver()
{
    if (mCaptured)
        return;
    WidgetManager& manager = *mApp.widgetManager;
    mCaptured = std::make_unique<DDImage>();
    mCaptured->CreateBlank(manager.mWidth, manager.mHeight);
    {
        Graphics g(mCaptured.get());
        manager.DrawToImage(g);
    }
    mCaptureUpdate = GetAppUpdateCount();
    mEndingLink->SetVisible(false);
    mContinue->SetVisible(false);
    mTransition = true;
    // The board shows through the melting picture: a redraw of it reaches what lies below.
    mHasAlpha = true;
    PlayScreenSound(Res::SOUND_STAGE_DREAMY_OUT);
    MarkDirty();
}

float StoryScreen::GetTransition() const
{
    return static_cast<float>(mHandOverAlpha.endTime);
}

int StoryScreen::CharacterDelay(char c)
{
    switch (c) {
    case '!':
    case '?':
        return StrongStopDelay;
    case ',':
    case '.':
        return WeakStopDelay;
    default:
        return LetterDelay;
    }
}

std::string StoryScreen::StageHeader(int stageIndex)
{
    if (stageIndex >= 0 && stageIndex < static_cast<int>(StageWords.size()))
        return std::string("Stage ") + StageWords[static_cast<std::size_t>(stageIndex)];
    return "Stage " + std::to_string(stageIndex + 1);
}

Color StoryScreen::SpeakerColor(int speaker)
{
    const int order = GetCharacterOrder(speaker);
    if (order >= 0 && order < static_cast<int>(SpeakerColors.size()))
        return SpeakerColors[static_cast<std::size_t>(order)];
    return Color::White;
}

int StoryScreen::Speaker(int text) const
{
    const std::vector<StageText>* lines = DialogText(mStage, text);
    const int given = lines != nullptr && !lines->empty() ? lines->front().mValue : -1;
    return std::min(given >= 0 ? given : mStageIndex, LastSpeaker);
}

// ---- Drawing ------------------------------------------------------------------

void StoryScreen::Draw(Graphics& g)
{
    if (mTransition) {
        DrawHandOver(g);
        return;
    }
    DrawFrame(g);
    if (mStage == nullptr)
        return;
    g.SetFont(Res::FONT_OVERLOAD24OUTLINE);
    g.SetColor(HeaderColor);
    const std::string header = StageHeader(mStageIndex);
    g.DrawString(header, (Width - g.StringWidth(header)) / 2, 45);

    const int firstSpeaker = Speaker(TitleText);
    const int secondSpeaker = Speaker(FirstText);
    for (int section = 0; section < std::min(mPhase, 2); ++section)
        DrawSection(g, section, section == 0 ? firstSpeaker : secondSpeaker);
    DrawTexts(g, firstSpeaker, secondSpeaker);
    DrawTitle(g, secondSpeaker);
    if (IsDrawing3D(g))
        mSparkles->Draw(g);
}

void StoryScreen::DrawHandOver(Graphics& g)
{
    if (!mCaptured)
        return;
    const double t = (GetAppUpdateCount() - mCaptureUpdate) / 100.0;
    if (t >= mHandOverAlpha.endTime)
        return;
    g.PushState();
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, Alpha(EvaluateCurve(mHandOverAlpha, t))));
    DrawImageSineWave(g, mCaptured.get(), 0, 0, mHandOverAmplitude, mHandOverPhase, 2, 6.0f, 15.0, 120.0, t);
    g.PopState();
}

void StoryScreen::DrawFrame(Graphics& g)
{
    g.SetColor(BorderColor);
    g.FillRect(0, 0, Width, BorderWidth);
    g.FillRect(0, Height - BorderWidth, Width, BorderWidth);
    g.FillRect(0, 0, BorderWidth, Height);
    g.FillRect(Width - BorderWidth, 0, BorderWidth, Height);
    if (Image* box = Res::IMAGE_DLG_DIALOGBOX)
        g.DrawNineGrid(box, Rect(-2, -4, Width + 4, Height + 8));
    if (mContinue->mVisible) {
        if (Image* plate = Res::IMAGE_DLG_PLAYWIDGET1)
            g.DrawImage(plate, mContinue->mX - 32, mContinue->mY - 20);
    }
}

void StoryScreen::DrawSection(Graphics& g, int section, int speaker)
{
    const bool fading = section == mPhase - 1 && mBoxFade > 0;
    const int alpha = fading ? mBoxFade * 255 / BoxFadeSteps : 255;
    const Rect box = SectionBox(section);
    g.PushState();
    g.SetColorizeImages(true);
    if (Image* textRect = Res::IMAGE_DLG_TEXTRECT) {
        g.SetColor(Color(0, 0, 0, alpha / 2));
        g.DrawNineGrid(textRect, Rect(box.x - 10, box.y - 10, box.width + 20,
                                      section == 0 ? FirstBoxHeight : SecondBoxHeight));
    }
    // The frame's middle is opaque: the portrait goes over it.
    const int slot = speaker >= 0 && speaker <= LastSpeaker ? speaker : LastSpeaker + 1;
    Image* portrait = nullptr;
    if (section == 0) {
        const int index = mStageIndex == LastStageRecord ? LastStageRecord : GetCharacterOrder(slot);
        portrait = ImageById(IMAGE_CHR_CHARACTER_ADV1 + index);
    } else {
        // The last of the run is followed by the eye, which stands for the twelfth.
        portrait = ImageById(IMAGE_CHR_CHARACTER_NEW1 + GetCharacterOrder(slot));
    }
    if (portrait == nullptr) {
        g.PopState();
        return;
    }
    g.SetColor(Color(255, 255, 255, alpha));
    if (Image* frame = Res::IMAGE_DLG_BLUEFRAME)
        g.DrawNineGrid(frame, Rect(PortraitX - 8, PortraitY - 8, portrait->GetWidth() + 16, portrait->GetHeight() + 16));
    if (section == 0) {
        g.DrawImage(portrait, PortraitX, PortraitY);
    } else {
        g.SetColor(Color(255, 255, 255, Alpha(GetCurveValue(mDreamAlpha))));
        g.ClipRect(PortraitX, PortraitY, WidthOf(Res::IMAGE_CHR_CHARACTER_ADV1), HeightOf(Res::IMAGE_CHR_CHARACTER1));
        if (IsDrawing3D(g) && HasDream())
            DrawImageSineWave(g, portrait, PortraitX, PortraitY, mDreamAmplitude, mDreamPhase, 1, 2.5f, 25.0, 20.0,
                              GetCurveTime(mDreamAlpha));
        else
            g.DrawImage(portrait, PortraitX, PortraitY);
    }
    g.PopState();
}

void StoryScreen::DrawTexts(Graphics& g, int firstSpeaker, int secondSpeaker)
{
    Font* font = Res::FONT_STAGE;
    if (font == nullptr)
        return;
    g.SetFont(font);
    int left = mRevealed;
    for (const int text : {FirstText, SecondText}) {
        Rect box = SectionBox(text == FirstText ? 0 : 1);
        if (text == SecondText) {
            box.x = 90;
            box.width -= 20;
        }
        g.SetColor(SpeakerColor(text == FirstText ? firstSpeaker : secondSpeaker));
        for (const StageText& line : *DialogText(mStage, text)) {
            if (left <= 0)
                return;
            const int length = static_cast<int>(std::min<std::size_t>(line.mText.size(), RevealAll));
            if (line.mText.empty())
                box.y += font->GetLineSpacing();
            else
                box.y += g.DrawWrappedText(line.mText, box, -1, Graphics::JustifyLeft, std::min(left, length));
            left -= length;
        }
    }
}

void StoryScreen::DrawTitle(Graphics& g, int secondSpeaker)
{
    const std::vector<StageText>& title = *DialogText(mStage, TitleText);
    if (title.empty())
        return;
    g.SetFont(Res::FONT_OVERLOAD24OUTLINE);
    g.SetColor(SpeakerColor(secondSpeaker));
    g.DrawWrappedText(title.front().mText, TitleBox, TitleLineSpacing, Graphics::JustifyCentre);
}

} // namespace Kova
