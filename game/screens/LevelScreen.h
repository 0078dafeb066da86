#pragma once
// The level picker of quick play, duels and challenges whose level the
// player picks: one stage a page, five slots with thumbnails, the locks of
// the adventure's progress, the hovered level's name and best scores, and a
// random pick.

#include "framework/core/Rect.h"
#include "framework/widgets/WidgetListeners.h"
#include "game/app/GameScreens.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/players/HighScoreMgr.h"

#include <array>
#include <memory>
#include <string>

namespace Kova {

class GlimoraButton;
class Image;
class ImageMgr;
class LevelInfo;
class OrbwrightApp;
class StageInfo;

// What the level and challenge screens share: five slots at fixed places,
// each with a hit button that draws nothing itself and whose highlight the
// screen reads to draw its own selector.
namespace LevelSlots {
inline constexpr int Count = 5;
// Updates a level stays in the info panel after the mouse left it.
inline constexpr int HoverLinger = 10;
// The selector's picture stands this far right of its slot's corner.
inline constexpr int SelectorOffsetX = 4;
Rect SlotRect(int slot);
std::unique_ptr<GlimoraButton> MakeSlotButton(int slot, ButtonListener* listener);
} // namespace LevelSlots

class LevelScreen : public LevelScreenView, public ButtonListener {
public:
    enum ButtonId { BackId = 100, NextId = 101, PreviousId = 102, RandomId = 103 };

    struct LevelSlot {
        std::unique_ptr<GlimoraButton> button;
        Image* thumbnail = nullptr;           // the screen's cache owns it
        HighScoreTable* scores = nullptr;     // the high scores own it
        const LevelInfo* level = nullptr;     // null: an empty slot
        bool cleared = false;
        bool aced = false;
        bool scoresStale = true;
    };

    explicit LevelScreen(OrbwrightApp& app);
    ~LevelScreen() override;

    void SetPage(int page) override { mPage = page; }
    void RefreshPage() override;
    void Update() override;
    void Draw(Graphics& g) override;
    void KeyChar(char) override {}

    void ButtonPressedWithClicks(int id, int clickCount) override;
    void ButtonClicked(int id) override;
    void ButtonHoverBegin(int id) override;
    void ButtonHoverEnd(int id) override;

    bool IsSlotUnlocked(int slot) const;
    // A slot 0-4, or -1 for a random level.
    void PlayLevel(int slot);

    int GetPage() const { return mPage; }
    int GetHoveredSlot() const { return mHovered; }
    const LevelSlot& GetSlot(int slot) const;
    GlimoraButton* GetButton(int id) const;
    // The lock text of a level's unlock stage.
    static std::string LockText(int unlockStage);
    // The info panel's title line, "Level locked!" for a locked slot.
    std::string GetPanelTitle() const;

private:
    bool IsDuel() const;
    bool IsChallenge() const;
    void SavePageToProfile();
    void DrawInfoPanel(Graphics& g);
    void DrawScores(Graphics& g, const LevelSlot& slot);

    OrbwrightApp& mApp;
    std::unique_ptr<ImageMgr> mThumbnails;
    int mPage = 0;
    StageInfo* mStage = nullptr;
    RefPtr<TrophyInfo> mChallenge;
    int mHovered = -1;
    int mLinger = 0;
    std::array<LevelSlot, LevelSlots::Count> mSlots;
    std::unique_ptr<GlimoraButton> mBack;
    std::unique_ptr<GlimoraButton> mNext;
    std::unique_ptr<GlimoraButton> mPrevious;
    std::unique_ptr<GlimoraButton> mRandom;
};

} // namespace Kova
