#include "game/screens/InstituteLounge.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/OrbwrightApp.h"
#include "game/controls/WidgetMover.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/ImageMgr.h"
#include "game/presentation/SparkleField.h"
#include "game/presentation/SpeechBubble.h"
#include "game/players/PlayerInfo.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Kova {

namespace {

constexpr double LoungePi = 3.141592653589793;
constexpr int AmbientSong = 4000;
constexpr int ProgressSong = 5000;
constexpr int ProgressModeFromLounge = 2;
constexpr float AppearStep = 0.005f;
constexpr float GlowStep = 0.04f;
constexpr float TrophyWait = 0.2f;
constexpr int SparkleDuration = 400;
constexpr double SparkleDensity = 0.00008;

constexpr const char* MemberAlphaCurve = "b+0,1,0,1,~###         ~~###";
constexpr const char* MemberOffsetCurve = "b+0,1,0.01,1,####         ~####";
constexpr const char* MemberSparkleRate = "b+0,1,0,1,####  K[5|U   ^gl4>   v#C<v";

const Color LinkColor(0, 0, 100);
const Color LinkHoverColor(0, 0, 255);
const Color TopicColor(0, 0, 100);
const Color GreetingColor(134, 6, 93);

struct TrophySpot {
    int trophy;
    const char* hoverText;
    Rect hotSpot;
    int x;
    int y;
};

// In the order the room shows them.
constexpr std::array<TrophySpot, 4> TrophySpots = {{
    {1, "This trophy is awarded for clearing all of the levels!", Rect(380, 108, 70, 130), 385, 105},
    {3, "This trophy is awarded for acing all of the levels!", Rect(342, 142, 50, 95), 345, 138},
    {2, "This trophy is awarded for beating all of the challenges!", Rect(494, 135, 90, 110), 496, 135},
    {0, "This trophy is awarded for completing Adventure Mode!", Rect(434, 145, 80, 100), 427, 126},
}};

constexpr int TrophyOrderKeyBase = 1000;

static_assert(IMAGE_TROPHY_PARTICLE6 == IMAGE_TROPHY_PARTICLE1 + 5);
static_assert(IMAGE_MM_FLAME_04 == IMAGE_MM_FLAME_01 + 3);

std::string Format(const char* format, int a, int b)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

void SetMemberCurve(CurveValue& curve, const std::string& text, const char* fallback)
{
    if (text.empty()) {
        SetCurveFromString(curve, fallback);
        return;
    }
    SetCurveFromString(curve, text);
    SetCurveMode(curve, CurveLoop);
}

void DrawHalfSize(Graphics& g, Image* image, int x, int y)
{
    if (image != nullptr)
        g.DrawImageStretched(image, x, y, image->GetWidth() / 2, image->GetHeight() / 2);
}

int FontHeight(Font* font)
{
    return font != nullptr ? font->GetHeight() : 0;
}

} // namespace

LoungeMember::LoungeMember() = default;
LoungeMember::~LoungeMember() = default;
LoungeMember::LoungeMember(LoungeMember&&) noexcept = default;
LoungeMember& LoungeMember::operator=(LoungeMember&&) noexcept = default;

InstituteLounge::InstituteLounge(OrbwrightApp& app) : mApp(app), mImages(std::make_unique<ImageMgr>())
{
    Resize(0, 0, Width, Height);
    mLink = std::make_unique<HyperlinkWidget>(LinkId, this);
    mLink->SetFont(Res::FONT_PLAIN2);
    mLink->mColor = LinkColor;
    mLink->mOverColor = LinkHoverColor;
    mLink->mUnderlineSize = 1;
    mLink->mLabel = "If this is not you, click here.";
    int linkWidth = 0;
    if (Res::FONT_PLAIN2 != nullptr)
        linkWidth = Res::FONT_PLAIN2->StringWidth(mLink->mLabel);
    mLink->Resize(145, 115, linkWidth, FontHeight(Res::FONT_PLAIN2) + 8);
    mLink->SetVisible(false);
    AddChild(mLink.get());
    mApp.Music().PlaySong(true, AmbientSong, 0);
}

InstituteLounge::~InstituteLounge()
{
    RemoveChild(mLink.get());
}

void InstituteLounge::AddTrophies()
{
    const PlayerInfo* profile = mApp.GetProfile();
    assert(profile != nullptr);
    for (std::size_t place = 0; place < TrophySpots.size(); ++place) {
        const TrophySpot& spot = TrophySpots[place];
        if (!profile->IsFeatureUnlocked(spot.trophy))
            continue;
        LoungeMember member;
        member.name = "Trophy:" + std::to_string(spot.trophy);
        member.image = GetTrophyIconImage(spot.trophy, false);
        member.hoverText = spot.hoverText;
        member.hotSpot = spot.hotSpot;
        member.x = spot.x;
        member.y = spot.y;
        member.orderKey = TrophyOrderKeyBase + static_cast<int>(place);
        member.trophy = spot.trophy;
        SetCurveFromString(member.alphaCurve, MemberAlphaCurve);
        SetCurveFromString(member.xCurve, MemberOffsetCurve);
        SetCurveFromString(member.yCurve, MemberOffsetCurve);
        mMembers.push_back(std::move(member));
    }
}

void InstituteLounge::AddDecals(std::vector<int>& stagesWithDecals)
{
    const StageMgr* stages = mApp.GetStageMgr();
    if (stages == nullptr)
        return;
    for (int index = 0; StageInfo* stage = stages->GetStage(index); ++index) {
        for (const StageDecal& decal : stage->mDecals) {
            Image* image = mImages->GetImage(decal.mImage, nullptr, true);
            // A missing picture takes the rest of its stage with it.
            if (image == nullptr)
                break;
            LoungeMember member;
            member.name = "Decal:" + decal.mImage + std::to_string(decal.mLayer);
            member.image = image;
            member.x = decal.mX;
            member.y = decal.mY;
            member.hotSpot = Rect(decal.mHoverX, decal.mHoverY, decal.mHoverW, decal.mHoverH);
            member.hoverText = decal.mDecalTexts[0];
            member.orderKey = decal.mLayer;
            member.stage = index;
            member.sparkleStrength = decal.mEmitRateMod;
            SetMemberCurve(member.alphaCurve, decal.mDecalTexts[1], MemberAlphaCurve);
            SetMemberCurve(member.xCurve, decal.mDecalTexts[2], MemberOffsetCurve);
            SetMemberCurve(member.yCurve, decal.mDecalTexts[3], MemberOffsetCurve);
            mMembers.push_back(std::move(member));
            if (std::find(stagesWithDecals.begin(), stagesWithDecals.end(), index) == stagesWithDecals.end())
                stagesWithDecals.push_back(index);
        }
    }
    std::sort(stagesWithDecals.begin(), stagesWithDecals.end());
}

void InstituteLounge::Announce(const std::vector<int>& stagesWithDecals)
{
    PlayerInfo* profile = mApp.GetProfile();
    assert(profile != nullptr);
    for (LoungeMember& member : mMembers) {
        std::vector<std::string>& seen = profile->mLoungeTexts;
        if (std::find(seen.begin(), seen.end(), member.name) != seen.end())
            continue;
        seen.push_back(member.name);
        profile->MarkChanged();
        float wait = TrophyWait;
        if (member.trophy < 0) {
            // Each further stage with decals comes one whole fade-in later.
            const auto position = std::find(stagesWithDecals.begin(), stagesWithDecals.end(), member.stage);
            wait = static_cast<float>(position - stagesWithDecals.begin()) + TrophyWait;
        }
        member.appearance = -wait;
        if (member.hotSpot.width <= 0 || member.hotSpot.height <= 0)
            continue;
        auto field = std::make_unique<SparkleField>();
        field->additive = true;
        field->centreX = static_cast<float>(member.hotSpot.x + member.hotSpot.width / 2);
        field->centreY = static_cast<float>(member.hotSpot.y + member.hotSpot.height / 2);
        field->width = member.hotSpot.width;
        field->height = member.hotSpot.height;
        field->duration = SparkleDuration;
        field->density = member.sparkleStrength * SparkleDensity;
        field->alphaFactor = 1.0f;
        SetCurveFromString(field->rateCurve, MemberSparkleRate);
        for (int id = IMAGE_TROPHY_PARTICLE1; id <= IMAGE_TROPHY_PARTICLE6; ++id)
            field->imageIds.push_back(id);
        member.sparkles = std::move(field);
    }
}

void InstituteLounge::RebuildMembers(bool announce)
{
    mMembers.clear();
    if (mApp.GetProfile() != nullptr)
        AddTrophies();
    std::vector<int> stagesWithDecals;
    AddDecals(stagesWithDecals);
    if (announce && mApp.GetProfile() != nullptr)
        Announce(stagesWithDecals);
    std::stable_sort(mMembers.begin(), mMembers.end(),
                     [](const LoungeMember& a, const LoungeMember& b) { return a.orderKey < b.orderKey; });
    MarkDirty();
}

std::string InstituteLounge::AdventureText() const
{
    const PlayerInfo* profile = mApp.GetProfile();
    const int stage = profile != nullptr ? profile->mAdventureStage : 0;
    const int level = profile != nullptr ? profile->mAdventureLevel : 0;
    const int completions = profile != nullptr ? profile->mAdventureCompletions : 0;
    if (stage == -1 && completions == 0)
        return "New to Brisko Velmar?\nClick here to start your adventure!";
    if ((stage >= 1 && stage <= 11) || level > 0)
        return Format("Continue your adventure on\nStage %d-%d!", stage + 1, level + 1);
    return "Start a new Adventure!\nCan you get a high score?";
}

std::string InstituteLounge::TopicText(int topic) const
{
    switch (topic) {
    case 1:
        return AdventureText();
    case 2:
        return "Play individual levels that you have unlocked in Adventure!";
    case 3:
        return "Play against a friend or the computer in this two player mode!";
    case 4:
        return "Complete all of these extra\ndifficult challenges to boost\nyour Brisko Master rank!";
    case 5:
        return "Watch the Brisko Masters play and see if you can learn their tricks!";
    case 6:
        return "View instant replays\nthat you've saved!";
    case 7:
        return "Set options like sound volume\nand colorblind mode.\nHelp is also available here.";
    case TopicFarewell:
        return "See you again soon!";
    case 9:
        return "Check your progress\nthrough the game.";
    case 10:
        return "Load a custom\nlevel.";
    case 50:
        return "Download new Brisko Velmar levels from the web!";
    case 51:
        return "Play a downloaded level or find more on the web!";
    default:
        return {};
    }
}

void InstituteLounge::HideBubbles()
{
    for (const std::unique_ptr<SpeechBubble>& bubble : mBubbles)
        bubble->Hide();
}

SpeechBubble* InstituteLounge::ShowTopic(int topic, const std::string& text, int hoverDelay, bool force)
{
    if (!force) {
        if ((text.empty() && topic == mCurrentTopic) || (!text.empty() && text == mBubbleText))
            return nullptr;
        if (mTopicWait < hoverDelay) {
            ++mTopicWait;
            return nullptr;
        }
    }
    mTopicWait = 0;
    HideBubbles();
    mBubbleText = topic == TopicCustom ? text : TopicText(topic);
    mCurrentTopic = topic;
    if (topic == TopicFarewell)
        mFarewellSaid = true;

    const PlayerInfo* profile = mApp.GetProfile();
    const bool hasName = profile != nullptr && !profile->GetName().empty();
    if (mBubbleText.empty() && !hasName)
        return nullptr;

    auto bubble = std::make_unique<SpeechBubble>();
    SetCurveFromString(bubble->appearAlpha, "b+0,1,0.01,0.2,####         ~~###");
    SetCurveFromString(bubble->appearScale, "b+0,1.05,0.01,0.2,k###      }~###   $z###");
    SetCurveFromString(bubble->appearOffset, "b+0,1,0.01,0.2,####         ~####");
    SetCurveFromString(bubble->disappearAlpha, "b+0,1,0.01,0.4,~###         ~####");
    SetCurveFromString(bubble->disappearScale, "b+0,1,0.01,0.4,~###         ~`###");
    SetCurveFromString(bubble->disappearOffset, "b+0,1,0.01,0.4,####         ~####");
    bubble->minInnerHeight = topic == TopicFarewell ? -10 : 10;
    bubble->minInnerWidth = mMinBubbleWidth;
    bubble->SetTextInset(-20);
    bubble->SetWidth(170);
    bubble->lineSpacing = 20;
    bubble->justification = 0;
    if (profile != nullptr && (topic == 2 || topic == 4))
        bubble->minInnerHeight = 60;
    const bool greeting = mBubbleText.empty();
    if (!greeting) {
        bubble->SetText(mBubbleText, TopicColor, Res::FONT_PLAIN2);
    } else {
        bubble->minInnerWidth = 150;
        bubble->minInnerHeight = 60;
        if (profile->mAdventureStage < 0) {
            bubble->minInnerWidth = 230;
            bubble->SetWidth(230);
        }
        bubble->Layout();
    }
    bubble->PointAt(BubblePointer::BottomLeft, 36, 192, 202);

    if (profile != nullptr && (topic == 2 || topic == 4))
        DrawFigures(*bubble, topic);
    if (greeting)
        DrawGreeting(*bubble);

    bubble->displayTime = -1;
    bubble->Show(0);
    mBubbles.push_back(std::move(bubble));
    MarkDirty();
    return mBubbles.back().get();
}

void InstituteLounge::DrawFigures(SpeechBubble& bubble, int topic)
{
    const PlayerInfo* profile = mApp.GetProfile();
    Font* font = Res::FONT_PLAIN2;
    bubble.RenderImage();
    bubble.keepImage = true;
    if (font == nullptr || !bubble.image)
        return;
    // The bubble's place in the window, taken as a place in its picture: with the bubble at the host's corner
    // this puts the labels' right ends and the figures about the middle of the bubble, below its text.
    const Rect place = bubble.GetRect();
    const int left = place.x;
    const int top = place.y;
    Graphics g(bubble.image.get());
    g.SetFont(font);
    const auto label = [&](const std::string& text, int rightEdge, int y) {
        g.SetColor(TopicColor);
        g.DrawString(text, rightEdge - g.StringWidth(text), y);
    };
    const auto figures = [&](const std::string& text, int x, int y, const Color& color) {
        g.SetColor(color);
        g.DrawString(text, x, y);
        return g.StringWidth(text);
    };
    if (topic == 2) {
        const int levels = mApp.GetStageMgr() != nullptr ? mApp.GetStageMgr()->CountLevels(true) : 0;
        label("Aced:", left - 2, top + 50);
        const int aced = figures(Format("%d / %d", static_cast<int>(profile->mMainLevelsAced.size()), levels),
                                 left + 8, top + 50, Color(170, 0, 0));
        label("All Cleared:", left - 2, top + 70);
        const int cleared = figures(Format("%d / %d", static_cast<int>(profile->mMainLevelsCleared.size()), levels),
                                    left + 8, top + 70, Color(34, 34, 187));
        DrawHalfSize(g, Res::IMAGE_LS_TINYACED, left + aced + 14, top + 36);
        DrawHalfSize(g, Res::IMAGE_LS_TINYBLUERIBBON, left + cleared + 15, top + 55);
    } else {
        const int challenges = mApp.GetTrophyMgr() != nullptr ? mApp.GetTrophyMgr()->CountTrophies(true) : 0;
        label("Completed:", left, top + 70);
        const int completed = figures(Format("%d / %d", static_cast<int>(profile->GetMainTrophies().size()), challenges),
                                      left + 10, top + 70, Color(148, 94, 30));
        DrawHalfSize(g, Res::IMAGE_LS_TINYCHALLENGE, left + completed + 15, top + 53);
    }
}

void InstituteLounge::DrawGreeting(SpeechBubble& bubble)
{
    const PlayerInfo* profile = mApp.GetProfile();
    bubble.RenderImage();
    bubble.keepImage = true;
    const bool firstVisit = profile->mAdventureStage < 0;
    const std::string firstLine = firstVisit ? "Welcome to Brisko Velmar," : "Welcome Back,";
    const int areaWidth = firstVisit ? 295 : 235;
    const int shift = firstVisit ? 6 : -4;
    mLink->Move(firstVisit ? 185 : 145, 115);
    Font* font = Res::FONT_PLAIN2BIG;
    if (font == nullptr || !bubble.image)
        return;
    Graphics g(bubble.image.get());
    g.SetFont(font);
    g.SetColor(GreetingColor);
    const int y = font->GetHeight() + 10;
    const std::string name = profile->GetName() + "!";
    g.DrawString(firstLine, shift + (areaWidth - g.StringWidth(firstLine)) / 2, y);
    // The second line sits the font's height less 10 below the first, which fits only a font whose height
    // carries that much room above its letters: with a tighter one the lines would overlap, so it is at least
    // a line apart.
    const int step = std::max(font->GetHeight() - 10, font->GetLineSpacing());
    g.DrawString(name, shift + (areaWidth - g.StringWidth(name)) / 2, y + step);
}

void InstituteLounge::ShowHoveredMemberTopic()
{
    for (auto member = mMembers.rbegin(); member != mMembers.rend(); ++member) {
        if (member->hovered) {
            ShowTopic(TopicCustom, member->hoverText, 20, false);
            return;
        }
    }
    ShowTopic(TopicGreeting, {}, 20, false);
}

void InstituteLounge::UpdateLounge(int offset)
{
    if (mFarewellCountdown > 0) {
        --mFarewellCountdown;
        mFarewellFade = std::min(mFarewellFade + 0.04f, 1.0f);
    } else {
        mFarewellFade = std::max(mFarewellFade - 0.08f, 0.0f);
    }

    Widget::Update();
    MarkDirty();

    mLink->SetVisible(mApp.GetProfile() != nullptr && mCurrentTopic == TopicGreeting);

    if (mHoverEnabled && mWidgetManager != nullptr) {
        const int mouseX = mWidgetManager->mLastMouseX + offset;
        const int mouseY = mWidgetManager->mLastMouseY + offset;
        for (LoungeMember& member : mMembers)
            member.hovered = false;
        for (auto member = mMembers.rbegin(); member != mMembers.rend(); ++member) {
            const Rect& spot = member->hotSpot;
            if (spot.width <= 0 || spot.height <= 0 || !spot.Contains(mouseX, mouseY))
                continue;
            member->hovered = true;
            if (member->stage >= 0)
                for (LoungeMember& other : mMembers)
                    if (other.stage == member->stage)
                        other.hovered = true;
            break;
        }
    }

    const bool moverBusy = mApp.GetWidgetMover() != nullptr && mApp.GetWidgetMover()->IsBusy();
    for (LoungeMember& member : mMembers) {
        member.glow = member.hovered ? std::min(member.glow + GlowStep, 1.0f) : std::max(member.glow - GlowStep, 0.0f);
        AdvanceCurve(member.alphaCurve);
        AdvanceCurve(member.xCurve);
        AdvanceCurve(member.yCurve);
        if (moverBusy)
            continue;
        member.appearance = std::min(member.appearance + AppearStep, 1.0f);
        if (member.sparkles && member.appearance > -0.2f && !member.sparkles->Update())
            member.sparkles.reset();
    }

    for (std::size_t i = 0; i < mBubbles.size();) {
        SpeechBubble& bubble = *mBubbles[i];
        bubble.Update();
        if (bubble.state == BubbleState::Hidden) {
            mBubbles.erase(mBubbles.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (i + 1 < mBubbles.size())
            bubble.Hide();
        if (bubble.keepImage) {
            // The link fades with the greeting.
            Color color = LinkColor;
            color.alpha = static_cast<int>(bubble.GetAlpha() * 255.0);
            mLink->mColor = color;
        }
        ++i;
    }

    ++mUpdateCount;
}

bool InstituteLounge::IsBicycleShown(int updateCount)
{
    return (updateCount / 5) % 500 > 400;
}

void InstituteLounge::DrawFlames(Graphics& g)
{
    const std::int64_t c = mUpdateCount;
    const double b = mBrightness;
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    if (Image* light = Res::IMAGE_MM_FIRELIGHT) {
        const std::int64_t flicker = ((c / 16) * 1321 + (c / 13) * 773) % 42 + 174;
        g.SetColor(Color(255, 255, 255, static_cast<int>(static_cast<double>(flicker) * b)));
        g.DrawImage(light, 64, 224);
    }
    for (int k = 0; k < 10; ++k) {
        Image* flame = reinterpret_cast<Image*>(GetResourceById(IMAGE_MM_FLAME_01 + (7 + k) % 4));
        if (flame == nullptr)
            continue;
        const std::int64_t alpha = ((c / 7) * 1321 + 1488 + 31 * k + (c / 6) * 773) % 53 + 201;
        const double widthFactor =
            static_cast<double>(((7 + k + 3 * (c / 3)) / 18 * (232 + 3 * k)) % 11 + 70) / 75.0 * b;
        const double heightFactor =
            static_cast<double>(((7 * (c / 2) + 112 + 16 * k) / 16 * (32 + 3 * k)) % 7 + 23) / 26.0 * b;
        const int baseX = (1197 + 171 * k) % 73 + 488;
        const int baseY = (2597 + 371 * k) % 47 + 420;
        const double w = flame->GetWidth();
        const double h = flame->GetHeight();
        g.SetColor(Color(255, 255, 255, static_cast<int>(static_cast<double>(alpha) * b)));
        g.DrawImageStretched(flame, static_cast<int>(baseX - w * widthFactor / 2),
                             static_cast<int>(baseY - 0.8 * h * heightFactor), static_cast<int>(w * widthFactor),
                             static_cast<int>(h * heightFactor));
    }
    g.SetDrawMode(DrawMode::Normal);
    g.SetColorizeImages(false);
    g.SetColor(Color(255, 255, 255));
}

void InstituteLounge::DrawSteam(Graphics& g)
{
    Image* steam = Res::IMAGE_MM_STEAM;
    if (steam == nullptr)
        return;
    const double u = (mUpdateCount % 4000) * 0.00025;
    const int x = static_cast<int>(15.0 * std::sin(2.0 * LoungePi * u + 4.2) + 225.0);
    const int w = steam->GetWidth();
    const int h = steam->GetHeight();
    const int f = static_cast<int>(std::floor(h * u));
    // The column rises and wraps round.
    if (h - f > 0)
        g.DrawImageSrc(steam, x, 160, Rect(0, f, w, h - f));
    if (f > 0)
        g.DrawImageSrc(steam, x, 160 + h - f, Rect(0, 0, w, f));
}

void InstituteLounge::DrawMembers(Graphics& g)
{
    for (LoungeMember& member : mMembers) {
        if (member.image == nullptr)
            continue;
        const double alpha = std::clamp(static_cast<double>(member.appearance), 0.0, 1.0) *
                             GetCurveValue(member.alphaCurve);
        const int x = static_cast<int>(member.x + GetCurveValue(member.xCurve));
        const int y = static_cast<int>(member.y + GetCurveValue(member.yCurve));
        if (alpha != 1.0) {
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(alpha * 255.0), 0, 255)));
        }
        g.DrawImage(member.image, x, y);
        if (member.glow > 0) {
            g.SetColorizeImages(true);
            g.SetDrawMode(DrawMode::Additive);
            g.SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(alpha * 180.0 * member.glow), 0, 255)));
            g.DrawImage(member.image, x, y);
            g.SetDrawMode(DrawMode::Normal);
        }
        g.SetColorizeImages(false);
        g.SetColor(Color(255, 255, 255));
    }
}

void InstituteLounge::DrawLounge(Graphics& g, int x, int y)
{
    g.PushState();
    g.Translate(x, y);
    const int c = mUpdateCount;
    if (Image* background = Res::IMAGE_MM_BACKGROUND)
        g.DrawImage(background, 0, 0);
    if (mFarewellFade > 0 && Res::IMAGE_MM_SAD_QUELM != nullptr) {
        if (mFarewellFade < 1) {
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, static_cast<int>(mFarewellFade * 255.0f)));
        }
        g.DrawImage(Res::IMAGE_MM_SAD_QUELM, 56, 206);
        g.SetColorizeImages(false);
        g.SetColor(Color(255, 255, 255));
    }
    DrawFlames(g);
    if (IsBicycleShown(c) && Res::IMAGE_MM_BICYCLE != nullptr) {
        const int t = (c / 5) % 100;
        g.DrawImageRotatedF(Res::IMAGE_MM_BICYCLE, static_cast<float>(1.3 * t - 35.0),
                            static_cast<float>(155.0 - 0.5 * t - 5.0 * std::sin(LoungePi * t / 100.0)),
                            LoungePi * (0.19 - 0.002 * t));
    }
    if (Image* window = Res::IMAGE_MM_WINDOW)
        g.DrawImage(window, 3, 96);
    DrawSteam(g);
    DrawMembers(g);
    for (const std::unique_ptr<SpeechBubble>& bubble : mBubbles)
        bubble->Draw(g);
    if (AppInstance != nullptr && AppInstance->Is3DAccelerated()) {
        for (LoungeMember& member : mMembers) {
            if (!member.sparkles)
                continue;
            member.sparkles->ClampPendingCount();
            member.sparkles->Draw(g);
        }
    }
    g.PopState();
}

void InstituteLounge::Update()
{
    UpdateLounge(0);
}

void InstituteLounge::Draw(Graphics& g)
{
    DrawLounge(g, 0, 0);
}

void InstituteLounge::DrawOverlay(Graphics& /*g*/)
{
    // The game draws nothing over the lounge.
}

void InstituteLounge::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
    const auto hovered =
        std::find_if(mMembers.begin(), mMembers.end(), [](const LoungeMember& member) { return member.hovered; });
    if (hovered == mMembers.end())
        return;
    if (hovered->trophy >= 0) {
        mApp.PlaySound(Res::SOUND_BUTTON1);
        mApp.ShowProgressScreen(ProgressModeFromLounge);
        mApp.Music().PlaySong(true, ProgressSong, 0);
    } else if (hovered->stage >= 0) {
        mApp.PlaySound(Res::SOUND_BUTTON1);
        mApp.StartQuickPlayMode(hovered->stage);
    }
}

void InstituteLounge::ButtonClicked(int id)
{
    if (id != LinkId)
        return;
    mApp.PlaySound(Res::SOUND_BUTTON1);
    mApp.ShowUserDialog();
}

} // namespace Kova
