#pragma once
// The challenge picker: the challenge catalogue in pages of five with their
// pictures, names and badges, the hovered challenge's text and best score,
// and the stamp of a badge won since the screen was last shown.

#include "framework/widgets/WidgetListeners.h"
#include "framework/widgets/Widget.h"
#include "game/presentation/DrawRandom.h"

#include <array>
#include <memory>
#include <string>

namespace Kova {

class GlimoraButton;
class Image;
class ImageMgr;
class OrbwrightApp;
class TrophyInfo;
struct TrophyPage;

class TrophyScreen : public Widget, public ButtonListener {
public:
    enum ButtonId { MainMenuId = 100, NextId = 101, PreviousId = 102 };
    // The locked-pages notice.
    static constexpr int BadgeCountdown = 100;
    static constexpr int ShakeCountdown = 10;

    struct TrophySlot {
        std::unique_ptr<GlimoraButton> button;
        Image* thumbnail = nullptr;          // the screen's cache owns it
        TrophyInfo* challenge = nullptr;  // null: an empty slot
        bool finished = false;
        bool newlyFinished = false;
        int bestScore = 0;
    };

    explicit TrophyScreen(OrbwrightApp& app);
    ~TrophyScreen() override;

    void RefreshPage();
    void Update() override;
    void Draw(Graphics& g) override;
    void DrawOverlay(Graphics& g) override;
    void KeyChar(char) override {}

    void ButtonPressedWithClicks(int id, int clickCount) override;
    void ButtonClicked(int id) override;
    void ButtonHoverBegin(int id) override;
    void ButtonHoverEnd(int id) override;

    // Starts the challenge of the slot, or opens the level screen for one whose level is picked.
    void StartChallenge(int slot);

    int GetPage() const { return mPage; }
    int GetBadgeCountdown() const { return mBadgeCountdown; }
    int GetShakeCountdown() const { return mShakeCountdown; }
    const TrophySlot& GetSlot(int slot) const;
    GlimoraButton* GetButton(int id) const;
    ImageMgr& GetPictures() const { return *mPictures; }

    // The picture of a challenge of `entries` random levels, one cel of the
    // random-level strip: 1-6 entries cels 0-5, 10 entries cel 6, else none.
    static int RandomPictureCel(int entries);
    // The stamp's scale and alpha at countdown c (1 to 50).
    static double StampScale(int countdown);
    static int StampAlpha(int countdown);

protected:
    // Through the application's sounds: each played once and released.
    virtual void PlayScreenSound(int soundId);

private:
    Image* MakePicture(const TrophyInfo& challenge);
    Image* ComposeTriplePicture(const TrophyInfo& challenge);
    bool IsPagingLocked() const;
    void ShowLockedNotice();
    void SavePageToProfile();
    void DrawBadge(Graphics& g, int slot);
    void DrawInfoPanel(Graphics& g);

    OrbwrightApp& mApp;
    std::unique_ptr<ImageMgr> mPictures;
    int mPage = 0;
    const TrophyPage* mTrophyPage = nullptr;
    int mHovered = -1;
    int mLinger = 0;
    int mBadgeCountdown = 0;
    int mShakeCountdown = 0;
    int mShakeX = 0;
    int mShakeY = 0;
    DrawRandom mShakeRandom;
    std::array<TrophySlot, 5> mSlots;
    std::unique_ptr<GlimoraButton> mMainMenu;
    std::unique_ptr<GlimoraButton> mNext;
    std::unique_ptr<GlimoraButton> mPrevious;
};

} // namespace Kova
