#pragma once
// The playable characters of "characters/characters.cfg": names, texts, power,
// portrait frames packed from their masks, eye points and turn frames, and
// the selected character.

#include "framework/core/Rect.h"
#include "framework/core/Vector.h"
#include "framework/graphics/MemoryImage.h"
#include "game/presentation/ImageMgr.h"
#include "game/rules/PowerType.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class CatalogueHost;
class ConfigParser;

// One turn frame of a portrait.
struct CharacterFrame {
    // The packed "prog_char_" image and the frame's part of it.
    Image* mImage = nullptr;
    Rect mRect;
    // Drawn over the pupils: the second mask's cut, or the packed frame again.
    Image* mOverlayImage = nullptr;
    Rect mOverlayRect;
    // Where the overlay goes, from the frame's top-left.
    int mOverlayOffsetX = 0;
    int mOverlayOffsetY = 0;
    // Eye centres in the frame's source picture; a negative x: no eye.
    Point mEye1{-1, 0};
    Point mEye2{-1, 0};
    int mCharOffX = 0;
    int mCharOffY = 0;
    // The frame's part of the loaded picture.
    Rect mSourceRect;
    // The mask boxes in the frame's source picture (grown by one pixel): the
    // packed part and the second mask's (empty without one).
    Rect mMaskBox;
    Rect mOverlayBox;
};

struct CharacterInfo {
    std::vector<CharacterFrame> mFrames;
    std::vector<std::string> mTips;
    int mCurFrame = 0;
    Image* mPupilImage1 = nullptr;
    Image* mPupilImage2 = nullptr;
    std::string mName = "Name";
    std::string mDesc;
    std::string mTrophyWin;
    std::string mTrophyWinAdventure;
    std::string mTrophyWinAce;
    std::string mTrophyWinAllClear;
    std::string mTrophyWinChallenge;
    std::vector<std::string> mTrophyIdle;
    float mPosX = 0;
    float mPosY = 0;
    int mPowerType = PowerGuide;
    int mTweenSpeed = 6;
    int mTurnLine = 50;
    bool mFacingLeft = true;
};

class CharacterMgr {
public:
    static constexpr const char* DefaultFile = "characters/characters.cfg";
    static constexpr const char* PackedImagePrefix = "prog_char_";

    // The host may be null: no images load and errors go nowhere.
    explicit CharacterMgr(CatalogueHost* host);
    CharacterMgr(const CharacterMgr&) = delete;
    CharacterMgr& operator=(const CharacterMgr&) = delete;
    virtual ~CharacterMgr();

    void Load();
    // False after an error (shown as "Character error: " + the parser's
    // text); the manager then holds one default character.
    bool ReadFile(const std::string& path);

    // Any index, wrapped into range; nothing without characters.
    void SelectCharacter(int index, int skin);
    int GetSelected() const { return mSelected; }
    int GetCharacterCount() const { return static_cast<int>(mCharacters.size()); }
    CharacterInfo* GetCharacter(int index);
    const CharacterInfo* GetCharacter(int index) const;
    CharacterInfo* GetCharacterWrapped(int index);
    std::string GetCharacterName(int index) const;
    std::string GetCharacterDesc(int index) const;
    // Tip n modulo the character's tip count; empty without tips.
    std::string GetQuote(int index, int n) const;
    // By name in any case; -1 when none.
    int FindCharacter(const std::string& name) const;

    // Clears the pose and blink state; `full` also frees every character image.
    void ResetState(bool full);
    void SetGlow(bool on) { mGlow = on; }
    void FlashPowerCounter(int n) { mFlashTicks = n * 40 - 1; }

    Image* GetBlankImage() const { return mBlankImage.get(); }
    // The image kept under a name ("prog_char_" + character name), or null.
    Image* FindImage(const std::string& name);

    // todo: Update, UpdateEyeTarget, UpdatePose, ResetPose, SnapTurnFrame and UpdatePoseTimer (the pupils and the turn animation)
    // todo: UpdatePowerCounter, DrawPortrait, DrawPowerCounter, DrawShooter and RenderPanel (with the board and the interface manager)
    // todo: Sync of the selection, blink and glow state (with the rules stream)
    // todo: the first game's character file (no trophy keys, powers 0 to 13 only)

    int mSelected = 0;
    int mParseEyeCursor = -1;
    int mParseFrameCount = 0;
    int mCounterHideTicks = 0;
    int mFlashTicks = 0;
    std::array<int, 2> mShownCounter{-2, -2};
    int mTicks = 0;
    bool mPowerLit = false;
    bool mGlow = false;
    float mGlowAlpha = 0;
    int mOriginX = 400;
    int mOriginY = 70;
    int mPoseHold = 0;
    bool mPortraitShown = false;

private:
    void EnsureBlankImage();
    void ResetToDefault();
    void ReadKey(ConfigParser& parser, CharacterInfo& info, bool inSection);
    void ReadImageKey(ConfigParser& parser, CharacterInfo& info);
    void ReadEyesKey(ConfigParser& parser, CharacterInfo& info);
    Image* LoadKeptImage(ConfigParser& parser, const std::string& path);
    std::unique_ptr<MemoryImage> LoadOrFail(ConfigParser& parser, const std::string& path);

    CatalogueHost* mHost = nullptr;
    ImageMgr mImages;
    std::unique_ptr<MemoryImage> mBlankImage;
    std::vector<CharacterInfo> mCharacters;
};

// The power of a "Powerup" name, in any case; an unknown name is a warning
// ("Unknown powerup type") and gives PowerNone.
PowerType ParsePowerType(const std::string& name, ConfigParser& parser);

} // namespace Kova
