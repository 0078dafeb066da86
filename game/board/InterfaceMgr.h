#pragma once
// The in-game interface as the board draws it: the panels in the character's
// skin, the ball counter, the fever and shot meters, the score panels and the
// replay button's cover, over the match's interface state.

#include "game/board/BoardPartViews.h"
#include "game/match/MatchInterface.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class Graphics;
class Image;
class MemoryImage;

class InterfaceMgr {
public:
    // What it draws of the interface's state.
    static constexpr int MovedBalls = MatchInterface::MovedBalls;
    static constexpr int CounterX = MatchInterface::CounterX;
    static constexpr int FeverRows = MatchInterface::FeverRows;
    static constexpr int FeverRowBottomY = 509;
    static constexpr int FeverRowSpacing = 14;
    static constexpr int ReplayCoverClosed = 10;
    // Periods the replay button blinks when its cover has opened.
    static constexpr int CoverBlinks = 1;
    static constexpr int FeverCoverBlinks = 8;
    static constexpr int LastPanelSkin = 10;
    // A fading panel set loses this much alpha an update.
    static constexpr float PanelFadeStep = 0.04f;

    // The five panel images, each covering its own window of the screen.
    enum PanelId { PanelLeft, PanelRight, PanelTop, PanelTopCentre, PanelBottom, PanelCount };
    using PanelSet = std::array<std::unique_ptr<MemoryImage>, PanelCount>;
    struct FadingPanels {
        PanelSet panels;
        float alpha = 1.0f;
    };

    // `shown` is the match's interface state, which outlives this.
    InterfaceMgr(InterfaceBoard& board, const MatchInterface& shown);
    InterfaceMgr(const InterfaceMgr&) = delete;
    InterfaceMgr& operator=(const InterfaceMgr&) = delete;
    virtual ~InterfaceMgr();

    // The empty board: no panels fading.
    void Reset();
    // Picks the skin (the selected character's slot, else the level's entry) and composes the panels in it;
    // in 3D the old panels fade out unless `skipFade`.
    void UpdatePanelSkin(bool skipFade = false);
    // The skin of a level's panel entry: 11 and negatives give the first, above 10 the last.
    static int PanelSkinOfLevelEntry(int entry);
    MemoryImage* GetPanelImage(PanelId panel) const { return mPanels[static_cast<std::size_t>(panel)].get(); }
    MemoryImage* GetCornerMask(int corner) const { return mCornerMasks[static_cast<std::size_t>(corner)].get(); }
    const std::vector<FadingPanels>& GetFadingPanels() const { return mFadingPanels; }
    // Panels, counter, cover, fever meter and score panel.
    void Draw(Graphics& g);
    // The free-ball meter and the shot label (or the balls left).
    void DrawShotMeter(Graphics& g);
    // One sub-step, after the interface's state: the fading panels and the replay cover.
    void Update();
    // The highlight of the challenge panels 0 (left) and 1 (right), 0..1: above 0 while hovered or fading.
    float GetPanelHighlight(int panel) const { return mPanelHighlights[panel == 0 ? 0 : 1]; }
    // One update of a panel's fade: toward 1 while hovered, toward 0 otherwise.
    void FadePanelHighlight(int panel, bool hovered);
    int GetReplayCover() const { return mReplayCover; }
    int GetPanelSkin() const { return mPanelSkin; }

private:
    void UpdateReplayCover();
    int PickPanelSkin() const;
    void ComposePanels();
    void DrawPanelSet(Graphics& g, const PanelSet& panels);
    void DrawReplayCover(Graphics& g);
    void DrawFeverMeter(Graphics& g);
    void DrawFreeBallMeter(Graphics& g);
    void DrawShotLabel(Graphics& g);
    void DrawScorePanel(Graphics& g);
    void DrawHighlights(Graphics& g);
    void DrawNormalPanel(Graphics& g);
    void DrawStagePanel(Graphics& g);
    void DrawChallengePanel(Graphics& g);
    void DrawDuelPanel(Graphics& g);
    std::string ChallengeLevelProgress() const;
    std::string LivesLabel() const;
    std::string BallLabel(int player) const;

    InterfaceBoard& mBoard;
    const MatchInterface& mShown;
    PanelSet mPanels;
    std::array<std::unique_ptr<MemoryImage>, 4> mCornerMasks;
    std::vector<FadingPanels> mFadingPanels;
    float mPanelHighlights[2] = {};
    int mReplayCover = ReplayCoverClosed;
    int mPanelSkin = -1;
};

} // namespace Kova
