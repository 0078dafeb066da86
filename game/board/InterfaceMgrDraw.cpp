// The in-game interface's drawing: counter, panels, replay cover, fever meter, free-ball meter and score panels.

#include "game/board/InterfaceMgr.h"

#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/match/Match.h"
#include "game/match/BoardHost.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/ResourceIds.h"
#include "game/players/ScoreStats.h"
#include "game/players/GameMode.h"
#include "game/rules/BoardRules.h"
#include "game/rules/CharacterMgr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace Kova {

namespace {

constexpr Color White{255, 255, 255, 255};
// The fever lamps: oranges hit to light each, and their rows.
constexpr std::array<int, 4> LampHits = {10, 15, 19, 22};
constexpr std::array<int, 4> LampY = {371, 301, 244, 203};
constexpr int FeverMeterX = 737;
constexpr int MeterX = 5;
constexpr int MeterMirrorX = 59;
constexpr int MeterY = 165;
// The meter's top is drawn clipped, under the corner masks, near the meter's ends.
constexpr Rect MeterTopClip(0, 163, 75, 350);
constexpr int LabelCentreX = 39;
constexpr int LabelCentreY = 125;
constexpr int LabelFadeInEnd = 9;
constexpr int LabelSettled = 300;
constexpr int LabelFadeOutStart = 361;
constexpr int LeftNumberRight = 300;
constexpr int RightNumberRight = 675;
constexpr int LeftLabelX = 122;
constexpr int RightLabelX = 502;
constexpr int UpperLabelY = 20;
constexpr int LowerLabelY = 35;
constexpr int LeftHighlightX = 113;
constexpr int RightHighlightX = 492;
constexpr int HighlightY = 2;

std::string Format(const char* format, int a, int b)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

void DrawColorizedCel(Graphics& g, Image* image, int x, int y, const Rect& cel, const Color& color,
                      DrawMode mode = DrawMode::Normal)
{
    g.PushState();
    g.SetColorizeImages(true);
    g.SetColor(color);
    g.SetDrawMode(mode);
    g.DrawImageSrc(image, x, y, cel);
    g.PopState();
}

// A score, grouped, right-aligned at `right`; a narrow one sits five pixels further left.
void DrawNumber(Graphics& g, int value, int right)
{
    Font* font = Res::FONT_SCORE_DISP;
    if (font == nullptr)
        return;
    const std::string text = FormatNumberGrouped(value);
    const int width = font->StringWidth(text);
    g.SetFont(font);
    g.DrawString(text, right - width - (width < 101 ? 5 : 0), 28);
}

// A panel label; a narrow one sits six pixels further right.
void DrawLabel(Graphics& g, const std::string& text, int x, int y)
{
    Font* font = Res::FONT_SMALL_DISP;
    if (font == nullptr || text.empty())
        return;
    g.SetFont(font);
    g.DrawString(text, x + (font->StringWidth(text) < 76 ? 6 : 0), y);
}

void DrawSmallRightAligned(Graphics& g, const std::string& text, int right, int y)
{
    Font* font = Res::FONT_SMALL_DISP;
    if (font == nullptr)
        return;
    g.SetFont(font);
    g.DrawString(text, right - font->StringWidth(text), y);
}

} // namespace

void InterfaceMgr::Draw(Graphics& g)
{
    g.PushState();
    g.SetColor(White);
    if (Image* back = Res::IMAGE_INT_BALLBACK)
        g.DrawImage(back, 24, 180);
    if (Image* plunger = Res::IMAGE_INT_PLUNGER)
        g.DrawImage(plunger, 28, mShown.GetCounterTop() + 17);
    if (Image* ball = Res::IMAGE_INT_BALL) {
        const std::size_t moved = std::min<std::size_t>(mShown.GetCounterBalls().size(), MovedBalls);
        for (std::size_t i = 0; i < moved; ++i)
            g.DrawImage(ball, CounterX, static_cast<int>(mShown.GetCounterBalls()[i].y));
    }
    if (Image* glass = Res::IMAGE_INT_BALLGLASS)
        g.DrawImage(glass, 3, 92);

    DrawPanelSet(g, mPanels);
    for (auto fading = mFadingPanels.rbegin(); fading != mFadingPanels.rend(); ++fading) {
        g.PushState();
        g.SetColorizeImages(true);
        g.SetColor({255, 255, 255, static_cast<int>(fading->alpha * 255)});
        DrawPanelSet(g, fading->panels);
        g.PopState();
    }
    // The menu and replay buttons are the board's own widgets and draw themselves.
    DrawReplayCover(g);
    DrawFeverMeter(g);
    DrawScorePanel(g);
    g.PopState();
}

void InterfaceMgr::DrawPanelSet(Graphics& g, const PanelSet& panels)
{
    // Top, top centre, left, right, bottom.
    constexpr std::array<PanelId, PanelCount> Order = {PanelTop, PanelTopCentre, PanelLeft, PanelRight, PanelBottom};
    constexpr std::array<Point, PanelCount> Positions = {Point{0, 0}, Point{712, 0}, Point{88, 0}, Point{345, 74},
                                                         Point{88, 586}};
    for (const PanelId panel : Order) {
        MemoryImage* image = panels[panel].get();
        if (image != nullptr)
            g.DrawImage(image, Positions[panel].x, Positions[panel].y);
    }
}

void InterfaceMgr::DrawReplayCover(Graphics& g)
{
    Image* cover = Res::IMAGE_INT_BUTTONCOVER;
    if (cover == nullptr || mReplayCover <= 0)
        return;
    constexpr int X = 735;
    constexpr int Y = 538;
    if (mReplayCover >= ReplayCoverClosed) {
        g.DrawImage(cover, X, Y);
        return;
    }
    // Two halves that open from the middle.
    const int width = cover->GetWidth();
    const int height = cover->GetHeight();
    const int half = width / 2;
    const int left = half * mReplayCover / ReplayCoverClosed;
    const int right = (width - half) * mReplayCover / ReplayCoverClosed;
    if (left > 0)
        g.DrawImageSrc(cover, X, Y, Rect(0, 0, left, height));
    if (right > 0)
        g.DrawImageSrc(cover, X + width - right, Y, Rect(width - right, 0, right, height));
}

void InterfaceMgr::DrawFeverMeter(Graphics& g)
{
    const int lit = std::clamp(FeverRows - mBoard.GetRules().GetOrangePegsLeft(), 0, FeverRows);
    const bool pattern = mShown.GetChasePatternTimer() != 0;
    const bool flashing = mShown.GetFeverFlashTimer() != 0 && mShown.GetFlashValue() >= 0 && mShown.GetFlashValue() < lit && !pattern;
    const int rows = flashing && (mShown.GetFeverFlashTimer() / 30) % 2 == 0 ? mShown.GetFlashValue() : lit;
    const int shotStart = flashing ? mShown.GetFlashValue() : mShown.GetFeverStart();
    for (int row = 0; row < rows; ++row) {
        Image* image = row == 0                ? Res::IMAGE_INT_FEVERMETERBOTTOM
                       : row == FeverRows - 1 ? Res::IMAGE_INT_FEVERMETERTOP
                                               : Res::IMAGE_INT_FEVERMETER;
        if (image == nullptr)
            continue;
        const int y = FeverRowBottomY - row * FeverRowSpacing;
        g.DrawImage(image, FeverMeterX, y);
        int grey = 0;
        if (pattern) {
            const int brightness = mShown.GetRowBrightness(row);
            grey = brightness > 0 ? brightness * 170 / 20 : 0;
        } else if ((row == mShown.GetChaseRow() && !flashing && mShown.GetChaseStep() >= 0) || (shotStart != -1 && row >= shotStart)) {
            grey = 170;
        }
        if (grey > 0)
            DrawColorizedCel(g, image, FeverMeterX, y, image->GetCelRect(0), {grey, grey, grey, 255},
                             DrawMode::Additive);
    }

    Image* bars = Res::IMAGE_INT_FEVERBARS;
    Image* lites = Res::IMAGE_INT_FEVERBARLITES;
    int highest = -1;
    for (std::size_t lamp = 0; lamp < LampHits.size(); ++lamp)
        if (lit >= LampHits[lamp])
            highest = static_cast<int>(lamp);
    for (std::size_t lamp = 0; lamp < LampHits.size(); ++lamp) {
        const int k = static_cast<int>(lamp);
        if (bars != nullptr)
            g.DrawImageCel(bars, 734, LampY[lamp], k);
        bool on = k <= highest;
        if (pattern)
            on = (k == 0 || k == 3) == ((mShown.GetChasePatternTimer() / 20) % 2 == 0);
        else if (k == highest && mShown.GetMultiplierFlashTimer() != 0)
            on = (mShown.GetMultiplierFlashTimer() / 15) % 2 == 0;
        if (on && lites != nullptr)
            g.DrawImageCel(lites, 746, LampY[lamp] + 2, k);
    }

    if (!pattern)
        return;
    constexpr std::array<int, 6> Cycle = {0, 1, 3, 7, 6, 4};
    const int v = Cycle[static_cast<std::size_t>((mShown.GetChasePatternTimer() / 10 + 5) % 6)];
    g.PushState();
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    g.SetColor({150, 150, 150, 255});
    const std::array<std::pair<int, Image*>, 3> glows = {
        {{4, Res::IMAGE_INT_FEVERGLOW3}, {2, Res::IMAGE_INT_FEVERGLOW2}, {1, Res::IMAGE_INT_FEVERGLOW1}}};
    for (const auto& [bit, glow] : glows)
        if ((v & bit) != 0 && glow != nullptr)
            g.DrawImage(glow, 759 - glow->GetWidth() / 2, 126 - glow->GetHeight() / 2);
    if (Image* glow = Res::IMAGE_INT_FEVERGLOW) {
        const int m = v * 255 / 7;
        g.SetColor({m, m * 128 / 255, m * 80 / 255, 255});
        g.DrawImage(glow, 682, 49);
    }
    g.PopState();
}

void InterfaceMgr::DrawShotMeter(Graphics& g)
{
    g.PushState();
    g.SetColor(White);
    DrawFreeBallMeter(g);
    DrawShotLabel(g);
    g.PopState();
}

void InterfaceMgr::DrawFreeBallMeter(Graphics& g)
{
    Image* meter = Res::IMAGE_INT_FREEBALLMETER;
    if (meter == nullptr)
        return;
    const int v = mShown.GetShownShotScore();
    int wholeCel = -1;
    int fillCel = 0;
    std::int64_t fillPart = v;
    std::int64_t fillRange = 25000;
    if (v > 125000) {
        wholeCel = 2;
        fillCel = -1;
    } else if (v > 75000) {
        wholeCel = 1;
        fillCel = 2;
        fillPart = v - 75000;
        fillRange = 50000;
    } else if (v > 25000) {
        wholeCel = 0;
        fillCel = 1;
        fillPart = v - 25000;
        fillRange = 50000;
    }
    const bool blinking = mShown.GetShotMeterTimer() != 0 && mShown.GetShotMeterTimer() < 140 && (mShown.GetShotMeterTimer() / 30) % 2 == 1;
    if (wholeCel >= 0 && !blinking) {
        const Rect cel = meter->GetCelRect(wholeCel);
        g.DrawImageSrc(meter, MeterX, MeterY, cel);
        g.DrawImageMirrorSrc(meter, MeterMirrorX, MeterY, cel, true);
    }
    if (fillCel < 0)
        return;
    const Rect cel = meter->GetCelRect(fillCel);
    const int fill = static_cast<int>(std::min<std::int64_t>(cel.height, cel.height * fillPart / fillRange));
    if (fill <= 0)
        return;
    const Rect part(cel.x, cel.y + cel.height - fill, cel.width, fill);
    const int fillTop = MeterY + cel.height - fill;
    g.DrawImageSrc(meter, MeterX, fillTop, part);
    g.DrawImageMirrorSrc(meter, MeterMirrorX, fillTop, part, true);

    Image* top = Res::IMAGE_INT_FREEBALLMETERTOP;
    if (top == nullptr)
        return;
    const Rect topCel = top->GetCelRect(fillCel);
    const int topY = fillTop - topCel.height;
    const bool nearEnd = topY < 185 || MeterY + cel.height - fillTop < 20;
    Graphics clipped(g);
    if (nearEnd)
        clipped.ClipRect(MeterTopClip.x, MeterTopClip.y, MeterTopClip.width, MeterTopClip.height);
    clipped.DrawImageSrc(top, MeterX, topY, topCel);
    clipped.DrawImageMirrorSrc(top, MeterMirrorX, topY, topCel, true);
    if (!nearEnd)
        return;
    constexpr std::array<Point, 4> MaskPositions = {Point{5, 499}, Point{59, 499}, Point{5, 155}, Point{59, 155}};
    for (std::size_t i = 0; i < mCornerMasks.size(); ++i)
        clipped.DrawImage(mCornerMasks[i].get(), MaskPositions[i].x, MaskPositions[i].y);
}

void InterfaceMgr::DrawShotLabel(Graphics& g)
{
    const BoardRules& rules = mBoard.GetRules();
    const int t = mShown.GetShotMeterTimer();
    if (t == 0) {
        const bool hidden = mShown.mBallsLeftBlinkTimer > 0 && (mShown.mBallsLeftBlinkTimer / 30) % 2 == 1;
        Font* font = Res::FONT_BALLSLEFT;
        if (hidden || font == nullptr)
            return;
        const std::string text = std::to_string(rules.mPlayers.mBallsLeft[static_cast<std::size_t>(rules.mPlayers.mCurPlayer == 1)]);
        g.SetFont(font);
        g.SetColor(White);
        g.DrawString(text, LabelCentreX - font->StringWidth(text) / 2, 140);
        return;
    }

    const bool noFreeBalls = mBoard.GetMatchLevel().mGameMode == GameModeChallenge && mBoard.GetMatchLevel().mTrophy && mBoard.GetMatchLevel().mTrophy->mNoFreeballs;
    Image* label = Res::IMAGE_INT_FBPOINTS;
    if (!noFreeBalls && !rules.mPlayers.mDuel && (t >= LabelSettled || (t / 60) % 2 == 0))
        label = Res::IMAGE_INT_FBFREEBALL;
    const int column = t >= LabelSettled && !noFreeBalls ? 1 : (t / 15) % 2;
    int row = 0;
    Color tint{136, 255, 136, 255};
    if (mShown.GetBestShotScore() >= 125000) {
        row = 2;
        tint = {255, 255, 68, 255};
    } else if (mShown.GetBestShotScore() >= 75000) {
        row = 1;
        tint = {255, 68, 255, 255};
    }

    int a = 255;
    int imageAlpha = 255;
    if (t <= LabelFadeInEnd) {
        imageAlpha = t * 255 / 10;
    } else if (t >= LabelFadeOutStart && !noFreeBalls) {
        const int k = t - LabelSettled;
        a = static_cast<int>(255.0 + (60 - k) * 255.0 / 20.0);
        if (a < 0)
            return;
        imageAlpha = a;
    }

    const Color white{255, 255, 255, imageAlpha};
    if (Image* lightUp = Res::IMAGE_INT_FBLIGHTUP) {
        const Rect cel = lightUp->GetCelRectColRow(0, row);
        DrawColorizedCel(g, lightUp, LabelCentreX - cel.width / 2, LabelCentreY - cel.height / 2, cel, white);
    }
    if (label != nullptr) {
        const Rect cel = label->GetCelRectColRow(column, row);
        DrawColorizedCel(g, label, LabelCentreX - cel.width / 2, LabelCentreY - cel.height / 2, cel, white);
    }
    if (Image* glow = Res::IMAGE_INT_FBGLOW) {
        int glowAlpha = a * a / 255;
        if (column == 0)
            glowAlpha = glowAlpha * 128 / 255;
        DrawColorizedCel(g, glow, 0, 20, glow->GetCelRect(0), {tint.red, tint.green, tint.blue, glowAlpha},
                         DrawMode::Additive);
    }
}

// ---- Score panels
// ------------------------------------------------------------------------

void InterfaceMgr::DrawScorePanel(Graphics& g)
{
    g.SetColor(White);
    if (mBoard.GetRules().mPlayers.mDuel)
        DrawDuelPanel(g);
    else if (mBoard.GetMatchLevel().mGameMode == GameModeAdventure)
        DrawStagePanel(g);
    else if (mBoard.GetMatchLevel().mGameMode == GameModeChallenge)
        DrawChallengePanel(g);
    else
        DrawNormalPanel(g);
}

void InterfaceMgr::DrawHighlights(Graphics& g)
{
    Image* highlight = Res::IMAGE_INT_SCOREHILIGHT;
    if (highlight == nullptr)
        return;
    const std::array<int, 2> xs = {LeftHighlightX, RightHighlightX};
    for (std::size_t side = 0; side < 2; ++side) {
        const int blink = mShown.mBlinkTimers[side];
        if (blink != 0) {
            if ((blink / 15) % 2 == 0)
                g.DrawImage(highlight, xs[side], HighlightY);
        } else if (mPanelHighlights[side] > 0) {
            DrawColorizedCel(g, highlight, xs[side], HighlightY, highlight->GetCelRect(0),
                             {255, 255, 255, static_cast<int>(mPanelHighlights[side] * 255)}, DrawMode::Additive);
        }
    }
    g.SetColor(White);
}

void InterfaceMgr::DrawNormalPanel(Graphics& g)
{
    DrawHighlights(g);
    const char* mode = mBoard.GetMatchLevel().mGameMode == GameModeQuickPlay       ? "Quick"
                       : mBoard.GetMatchLevel().mGameMode == GameModeNone           ? "Dev"
                       : mBoard.GetMatchLevel().mGameMode == GameModeDemonstration ? "Demo"
                                                                    : "";
    DrawLabel(g, mode, LeftLabelX, UpperLabelY);
    DrawLabel(g, "Score", LeftLabelX, LowerLabelY);
    DrawLabel(g, "Top Score", RightLabelX, UpperLabelY);
    DrawNumber(g, mShown.GetShownScore(0), LeftNumberRight);
    if (mBoard.GetMatchLevel().mGameMode == GameModeQuickPlay) {
        DrawLabel(g, "Ace Score", RightLabelX, LowerLabelY);
        const int ace =
            mBoard.GetHost().levels.FindLevelReferenceScore(ExtractFileName(mBoard.GetMatchLevel().mLevelPath, true));
        DrawSmallRightAligned(g, FormatNumberGrouped(mShown.GetTopScore()), 678, UpperLabelY);
        DrawSmallRightAligned(g, FormatNumberGrouped(std::max(ace, 0)), 678, LowerLabelY);
    } else if (mShown.GetTopScore() > 0) {
        DrawLabel(g, mShown.GetTopScoreName(), RightLabelX, LowerLabelY);
        DrawNumber(g, mShown.GetTopScore(), RightNumberRight);
    }
}

void InterfaceMgr::DrawStagePanel(Graphics& g)
{
    DrawHighlights(g);
    DrawLabel(g, "Stage", LeftLabelX, UpperLabelY);
    DrawLabel(g, Format("%d-%d", mShown.GetStageNumber(), mShown.GetLevelNumber()), LeftLabelX + 12, LowerLabelY);
    DrawNumber(g, mShown.GetShownScore(0), LeftNumberRight);
    if (mShown.GetAdventureTotal() > 0) {
        DrawLabel(g, "Total", RightLabelX, UpperLabelY);
        DrawLabel(g, "Score", RightLabelX, LowerLabelY);
        DrawNumber(g, mShown.GetAdventureTotal(), RightNumberRight);
    }
}

std::string InterfaceMgr::ChallengeLevelProgress() const
{
    const TrophyInfo& challenge = *mBoard.GetMatchLevel().mTrophy;
    const int levels = static_cast<int>(challenge.mLevels.size());
    if (levels == 1)
        return "Challenge";
    return Format("Chal. %d/%d", mBoard.GetMatchLevel().mChallengeLevel + 1, levels);
}

std::string InterfaceMgr::LivesLabel() const
{
    return mBoard.GetMatchLevel().mLivesLeft == 1 ? std::string("Last Life") : Format("Lives: %d", mBoard.GetMatchLevel().mLivesLeft, 0);
}

void InterfaceMgr::DrawChallengePanel(Graphics& g)
{
    DrawHighlights(g);
    DrawLabel(g, "Score", LeftLabelX, LowerLabelY);
    if (const TrophyInfo* challenge = mBoard.GetMatchLevel().mTrophy.Get()) {
        const BoardRules& rules = mBoard.GetRules();
        std::string progress;
        if (const int total = challenge->CountRequiredStyleShots(); total > 0) {
            int stillRequired = 0;
            for (const int left : rules.mSetup.mStyleShotsLeft)
                stillRequired += std::max(left, 0);
            progress = Format("Chal. %d/%d", total - stillRequired, total);
        } else if (challenge->mUniqueStyleShotsReq > 0) {
            progress = Format("Chal. %d/%d", rules.CountStyleShotKinds(), challenge->mUniqueStyleShotsReq);
        } else if (challenge->mStyleScoreReq > 0) {
            progress = Format("Chal. %dK/%dK", rules.GetLevelStylePoints() / 1000, challenge->mStyleScoreReq / 1000);
        } else {
            progress = ChallengeLevelProgress();
        }
        DrawLabel(g, progress, LeftLabelX, UpperLabelY);
        if (challenge->mLives > 1) {
            DrawLabel(g, LivesLabel(), RightLabelX, UpperLabelY);
        } else {
            DrawLabel(g, challenge->mSmallDesc, RightLabelX, UpperLabelY);
            DrawLabel(g, challenge->mInGameDesc, RightLabelX, LowerLabelY);
        }
    }
    DrawNumber(g, mShown.GetShownScore(0), LeftNumberRight);
}

std::string InterfaceMgr::BallLabel(int player) const
{
    const BoardRules& rules = mBoard.GetRules();
    const int balls = rules.mPlayers.mBallsLeft[static_cast<std::size_t>(player)];
    if (player == rules.mPlayers.mCurPlayer) {
        const bool last = (rules.GetFlow().mState == RulesAiming && balls == 1) || (rules.GetFlow().mState == RulesBallInPlay && balls == 0);
        return last ? std::string("Last Ball") : Format("Balls %d", balls, 0);
    }
    if (rules.GetLevelStats(player).mShots > 0)
        return Format("Balls %d", balls, 0);
    const CharacterMgr* characters = mBoard.GetCharacterMgr();
    return characters != nullptr ? characters->GetCharacterName(rules.mPlayers.mCharacters[static_cast<std::size_t>(player)])
                                 : std::string();
}

void InterfaceMgr::DrawDuelPanel(Graphics& g)
{
    const BoardRules& rules = mBoard.GetRules();
    const bool aiming = rules.GetFlow().mState == RulesAiming;
    if (!aiming)
        DrawHighlights(g);
    if (Image* highlight = Res::IMAGE_INT_SCOREHILIGHT) {
        // The player on turn; early in the aim it blinks.
        const bool early = aiming && rules.GetFlow().mStateSteps < 80;
        if (!early || (rules.GetFlow().mStateSteps / 15) % 2 == 1)
            g.DrawImage(highlight, rules.mPlayers.mCurPlayer == 1 ? RightHighlightX : LeftHighlightX, HighlightY);
    }
    const bool duelChallenge = mBoard.GetMatchLevel().mGameMode == GameModeChallenge && mBoard.GetMatchLevel().mTrophy;
    DrawLabel(g, duelChallenge ? ChallengeLevelProgress() : rules.mPlayers.mPlayerNames[0], LeftLabelX, UpperLabelY);
    DrawLabel(g, rules.mPlayers.mPlayerNames[1], RightLabelX, UpperLabelY);
    DrawLabel(g, duelChallenge && mBoard.GetMatchLevel().mTrophy->mLives > 1 ? LivesLabel() : BallLabel(0), LeftLabelX, LowerLabelY);
    DrawLabel(g, BallLabel(1), RightLabelX, LowerLabelY);
    DrawNumber(g, mShown.GetShownScore(0), LeftNumberRight);
    DrawNumber(g, mShown.GetShownScore(1), RightNumberRight);
}

} // namespace Kova
