#pragma once
// The challenges ("trophies") of "levels/trophy.cfg" and of the level packs'
// "Page" groups: pages in file order and every challenge by its id.

#include "framework/core/RefCount.h"
#include "game/content/Edition.h"
#include "game/content/PowerType.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Kova {

class CatalogueHost;
class ConfigParser;

// Character values of a challenge: a slot 0-11, or these.
inline constexpr int TrophyCharacterNone = -2;
inline constexpr int TrophyCharacterRandom = 10;

struct TrophyOpponent {
    int mCharacter = 0;
    int mDifficulty = 0;
};

class TrophyInfo : public RefCount {
public:
    // The entry of a level index (the last one past the end); null without
    // opponents or for a negative index.
    const TrophyOpponent* GetLevelEntry(int level) const;
    int CountRequiredStyleShots() const;

    int mId = 0;
    std::string mName;
    std::string mDesc;
    std::string mSmallDesc;
    std::string mInGameDesc;
    std::string mThumbnailOverride;
    std::string mBackgroundOverride;
    bool mJustCompleted = false;
    int mBalls = 0;
    int mNumOrange = 0;
    int mLives = 0;
    int mScoreReq = 0;
    int mScoreCeil = 0;
    bool mScoreReset = true;
    bool mClearLevel = false;
    int mStyleScoreReq = 0;
    int mUniqueStyleShotsReq = 0;
    bool mFromLevelPack = false;
    bool mNoFreeballs = false;
    bool mNoGreens = false;
    bool mNoForceWin = false;
    bool mNoEndOnWin = false;
    bool mFreeballCovered = false;
    int mScorePenaltyForNoOrange = 0;
    std::array<int, StyleShotCount> mStyleShots{};
    std::array<int, PowerTypeCount> mPowerups{};
    int mMagicHat = 0;
    float mGravityMod = 1.0f;
    float mProjSpeedMod = 1.0f;
    int mTripleScore = 0;
    std::vector<std::string> mLevels;
    std::vector<TrophyOpponent> mOpponents;
    std::vector<int> mCharacters;
};

struct TrophyPage {
    std::string mName;
    std::string mDesc;
    std::string mSmallDesc;
    std::vector<RefPtr<TrophyInfo>> mTrophies;
};

class TrophyMgr {
public:
    static constexpr const char* DefaultFile = "levels/trophy.cfg";

    // What a failed level pack puts back.
    struct Snapshot {
        std::vector<TrophyPage> pages;
        std::map<int, RefPtr<TrophyInfo>> byId;
    };

    // The host may be null: level entries are then not looked up, characters
    // are not found and errors are not shown.
    explicit TrophyMgr(CatalogueHost* host);
    TrophyMgr(const TrophyMgr&) = delete;
    TrophyMgr& operator=(const TrophyMgr&) = delete;
    virtual ~TrophyMgr();

    void Clear();
    void Load() { LoadFile(DefaultFile); }
    // False after an error, shown as "Trophy error: " + the parser's text; the
    // manager is then empty.
    bool LoadFile(const std::string& path);
    // The body of a "Page" group the parser has just opened; errors leave
    // through the parser as ParserException.
    void ReadPage(ConfigParser& parser, bool fromLevelPack);
    void ReadTrophyKey(ConfigParser& parser, TrophyInfo& trophy);

    const TrophyPage* GetPage(int index) const;
    int GetPageCount() const { return static_cast<int>(mPages.size()); }
    TrophyInfo* FindTrophy(int id) const;
    int CountTrophies(bool excludeLevelPacks) const;

    Snapshot TakeSnapshot() const { return {mPages, mTrophiesById}; }
    void Restore(Snapshot snapshot);
    // todo: the first game's trophy file (its twelve keys, another file name, character indexes as values)

private:
    int ReadCharacterValue(ConfigParser& parser, const std::string& name);
    void ReadPowerups(ConfigParser& parser, TrophyInfo& trophy);

    CatalogueHost* mHost = nullptr;
    std::vector<TrophyPage> mPages;
    std::map<int, RefPtr<TrophyInfo>> mTrophiesById;
};

// 0 .. StyleShotCount - 1 by keyword in any case; StyleShotCount when none.
int FindStyleShotKeyword(std::string_view name);

} // namespace Kova
