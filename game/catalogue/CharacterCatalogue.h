#pragma once
// The playable characters of "characters/characters.cfg": names, texts,
// power, portrait frames packed from their masks, eye points and turn frames.

#include "framework/core/Rect.h"
#include "framework/core/Vector.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/PowerType.h"
#include "game/presentation/ImageMgr.h"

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

class CharacterCatalogue {
public:
    static constexpr const char* DefaultFile = "characters/characters.cfg";
    static constexpr const char* PackedImagePrefix = "prog_char_";
    // Character ids: 0 .. 10, and 11 for a random pick.
    static constexpr int LastCharacterId = 11;

    // The host may be null: no images load and errors go nowhere.
    explicit CharacterCatalogue(CatalogueHost* host) : mHost(host) {}
    CharacterCatalogue(const CharacterCatalogue&) = delete;
    CharacterCatalogue& operator=(const CharacterCatalogue&) = delete;
    virtual ~CharacterCatalogue() = default;

    // Reads DefaultFile; false after an error.
    bool Load();
    // False after an error (shown as "Character error: " + the parser's
    // text); the catalogue then holds one default character.
    bool ReadFile(const std::string& path);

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

    Image* GetBlankImage() const { return mBlankImage.get(); }
    // The image kept under a name ("prog_char_" + character name), or null.
    Image* FindImage(const std::string& name);

    int mParseEyeCursor = -1;
    int mParseFrameCount = 0;
    // Where the portraits stand: character positions are read from here.
    int mOriginX = 400;
    int mOriginY = 70;

protected:
    // Frees every character image; the frames go, the pupils turn blank.
    void FreeImages();

    CatalogueHost* mHost = nullptr;
    std::unique_ptr<MemoryImage> mBlankImage;

private:
    void EnsureBlankImage();
    void ResetToDefault();
    void ReadKey(ConfigParser& parser, CharacterInfo& info, bool inSection);
    void ReadImageKey(ConfigParser& parser, CharacterInfo& info);
    void ReadEyesKey(ConfigParser& parser, CharacterInfo& info);
    Image* LoadKeptImage(ConfigParser& parser, const std::string& path);
    std::unique_ptr<MemoryImage> LoadOrFail(ConfigParser& parser, const std::string& path);

    ImageMgr mImages;
    std::vector<CharacterInfo> mCharacters;
};

// The power of a "Powerup" name, in any case; an unknown name is a warning
// ("Unknown powerup type") and gives PowerNone.
PowerType ParsePowerType(const std::string& name, ConfigParser& parser);

} // namespace Kova
