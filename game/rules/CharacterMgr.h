#pragma once
// The selected character on the board: its portrait in the top panel with
// pupils that follow the aim, turn frames, fly-in, glow, the power counter and
// the shooter panel around the launcher.

#include "framework/graphics/MemoryImage.h"
#include "game/catalogue/CharacterCatalogue.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class CatalogueHost;
class DataSync;
class Graphics;
class Gun;

// What the character reads of its match while it updates and draws, in board
// coordinates unless said otherwise. The match fills it (with the widget's
// few facts); tests fill it themselves.
struct CharacterScene {
    int rulesState = 0;
    // Sub-steps spent in the rules' current state.
    int stateSteps = 0;
    bool replay = false;
    int gameMode = 0;
    int curPlayer = 0;
    bool computerTurn = false;
    int mouseX = 0;
    int mouseY = 0;
    // The first moving ball's centre, when a ball is in play.
    bool ballInPlay = false;
    float ballX = 0;
    float ballY = 0;
    // The rules' last ball position.
    float lastBallX = 0;
    float lastBallY = 0;
    // The computer's shown aim point, while its search shows one.
    bool hasAimPoint = false;
    float aimX = 0;
    float aimY = 0;

    // ---- Portrait ---------------------------------------------------------
    bool boardDialogUp = false;
    bool characterForced = false;
    int currentStage = 0;
    int levelsSinceResume = 0;
    int frameCounter = 0;

    // ---- Power counter and shooter ------------------------------------------
    int powerType = 0;
    int powerTurns = 0;
    bool greenHitThisShot = false;
    bool statusTextShown = false;
    bool fireCocked = false;
    bool fireRequested = false;
    int replayCatchUp = 0;
    int loadDelay = 0;
    // The interface manager's side-panel skin (0 to 9).
    int panelSkin = 0;
    Gun* gun = nullptr;
};

class CharacterMgr : public CharacterCatalogue {
public:
    static constexpr int PanelWidth = 82;
    static constexpr int PanelRowHeight = 64;
    static constexpr int PanelRows = 3;
    // The portrait's clip while it is not flying in, in window coordinates.
    static constexpr int PortraitClipX = 352;
    static constexpr int PortraitClipY = 24;
    static constexpr int PortraitClipWidth = 91;
    static constexpr int PortraitClipHeight = 88;
    // A counter change blinks the number this long; a counter of 100 or more
    // (a permanent power) shows no number.
    static constexpr int CounterHideTicks = 239;
    static constexpr int CounterLimit = 100;

    // The host may be null: no images load and errors go nowhere.
    explicit CharacterMgr(CatalogueHost* host);
    ~CharacterMgr() override;

    // The catalogue's reads, with the selection kept in range and the pose
    // reset.
    void Load();
    bool ReadFile(const std::string& path);

    // Any index, wrapped into range; nothing without characters.
    void SelectCharacter(int index, int skin);
    int GetSelected() const { return mSelected; }

    // Clears the pose and blink state; `full` also frees every character image.
    void ResetState(bool full);
    void SetGlow(bool on) { mGlow = on; }
    void FlashPowerCounter(int n) { mFlashTicks = n * 40 - 1; }

    // One sub-step: blink and hold counters, glow, fly-in, pupils and turn frames.
    void Update();
    // Picks the point the eyes follow from the rules' state; `force` takes
    // the mouse where a replay or a silent computer would keep the old point.
    void UpdateEyeTarget(const CharacterScene& scene, bool force);
    // Moves the pupils toward the eye point (jumps with `snap`) and steps the
    // turn animation toward it.
    void UpdatePose(bool snap);
    void ResetPose() { UpdatePose(true); }
    // Ends a half-done turn at the side the portrait last turned to; true
    // when the frame changed (the board redraws).
    bool SnapTurnFrame();
    // The pose's hold while the physics is skipped.
    void UpdatePoseTimer();
    // The portrait flies from the window point to its place in `ticks` sub-steps.
    void StartFlyIn(int fromX, int fromY, int ticks);
    bool IsFlyingIn() const { return mFlyTicks > 0; }

    // The current player's counter value and the banner's light.
    void UpdatePowerCounter(const CharacterScene& scene);
    // Drawing, all in window coordinates.
    void DrawPortrait(Graphics& g, const CharacterScene& scene);
    void DrawPowerCounter(Graphics& g, const CharacterScene& scene);
    void DrawShooter(Graphics& g, const CharacterScene& scene);
    // Redraws the three shooter rows of the skin into the panel image.
    void RenderPanel(int skin);
    MemoryImage* GetPanelImage() const { return mPanelImage.get(); }

    // The selected character's shown frame; null without one.
    const CharacterFrame* GetCurrentFrame() const;
    // The selection, blink and glow state in the board's state stream; reading
    // refuses a character outside 0 .. 11 (DataReaderException).
    void Sync(DataSync& sync);
    // todo: the first game's character file (no trophy keys, powers 0 to 13 only)

    int mSelected = 0;
    int mCounterHideTicks = 0;
    int mFlashTicks = 0;
    std::array<int, 2> mShownCounter{-2, -2};
    int mTicks = 0;
    bool mPowerLit = false;
    bool mGlow = false;
    float mGlowAlpha = 0;
    int mPoseHold = 0;
    bool mPortraitShown = false;
    std::array<float, 2> mPupilTarget1{};
    std::array<float, 2> mPupilTarget2{};
    std::array<float, 2> mPupil1{};
    std::array<float, 2> mPupil2{};
    float mEyePointX = 0;
    float mEyePointY = 0;
    bool mTargetOverCharacter = false;
    int mFlyFromX = 0;
    int mFlyFromY = 0;
    int mFlyTotal = 0;
    int mFlyTicks = 0;

private:
    // The top-left of the whole source frame on screen; the packed part lies
    // at its mask box from there.
    void FrameOrigin(const CharacterInfo& info, const CharacterFrame& frame, float& left, float& top) const;
    bool IsPointOverCharacter(float x, float y) const;
    void LookAt(const CharacterFrame& frame, const Point& eye, const Image* pupil, float left, float top,
                std::array<float, 2>& target) const;
    bool AfterRead(bool read);

    std::unique_ptr<MemoryImage> mPanelImage;
    // Guards the re-snap that a turn step asks for.
    bool mTurning = false;
};

} // namespace Kova
