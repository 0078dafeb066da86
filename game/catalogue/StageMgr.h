#pragma once
// The adventure's stages and their levels, from "levels/stages.cfg" and the
// level packs' stage files; tips, credit pages and random level picks.

#include "framework/core/RefCount.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Kova {

class CatalogueHost;
class ConfigParser;
class PlayerInfo;

class LevelInfo : public RefCount {
public:
    int mPickStamp = -1000;
    int mLevelIndex = 0;
    int mStageIndex = 0;
    int mRefScore = 999999;
    // The pack dialog's number - 1; -1 without one.
    int mDialogIndex = -1;
    // The level is "levels/" + mFile + ".dat".
    std::string mFile;
    std::string mDisplayName;
    std::string mDialogText;
    std::string mDialogText2;
    bool mExcluded = false;
    bool mFromPack = false;
    int mPackValue = -1;
};

struct StageText {
    std::string mText;
    int mValue = -1;
};

struct StageDecal {
    std::string mImage;
    int mX = 0;
    int mY = 0;
    int mLayer = 0;
    float mEmitRateMod = 1.0f;
    int mHoverX = 0;
    int mHoverY = 0;
    int mHoverW = 0;
    int mHoverH = 0;
    std::array<std::string, 4> mDecalTexts;
};

class StageInfo : public RefCount {
public:
    static constexpr int TextCount = 5;

    // Null outside 0 .. count - 1.
    LevelInfo* GetLevel(int index) const;
    int GetLevelCount() const { return static_cast<int>(mLevels.size()); }

    std::array<std::vector<StageText>, TextCount> mStageTexts;
    std::string mName;
    std::string mDesc;
    bool mFromPack = false;
    std::vector<StageDecal> mDecals;
    std::vector<RefPtr<LevelInfo>> mLevels;
};

class StageMgr {
public:
    static constexpr const char* DefaultFile = "levels/stages.cfg";

    // The host may be null: no errors are shown, "Page" groups and level
    // packs are not read.
    explicit StageMgr(CatalogueHost* host);
    StageMgr(const StageMgr&) = delete;
    StageMgr& operator=(const StageMgr&) = delete;
    virtual ~StageMgr();

    // Without a name: starts over from "levels/stages.cfg"; with one, reads
    // that pack stage file into the catalogue. False after an error (shown as
    // "Stage error: " + the parser's text), which empties the catalogue.
    bool Load(const std::string& packFile = std::string());
    // Mounts and reads every new "levelpacks/*.pak" of the program folder; a
    // pack that fails is listed and never read again, and the catalogue is
    // put back as it was before it.
    void LoadLevelPacks();
    // Empties the catalogue and the pick stamps; the pack lists stay.
    void Clear();

    StageInfo* GetStage(int index) const;
    LevelInfo* FindLevel(const std::string& name) const;
    int CountStages(bool mainOnly) const;
    int CountLevels(bool mainOnly) const;
    std::string GetTip(unsigned n) const;
    const std::vector<std::vector<std::string>>& GetCreditPages() const { return mCreditPages; }
    const std::vector<std::string>& GetLoadedPacks() const { return mLoadedPacks; }
    const std::vector<std::string>& GetFailedPacks() const { return mFailedPacks; }

    // A random level up to (topStage, topLevel), other than (stage, level),
    // which it replaces; unchanged when there is none.
    void PickRandomLevel(int topStage, int topLevel, int& stage, int& level, bool exclude, int avoid, bool retry);
    // todo: the first game's stage file (no packs, pages, names, decals or credits; "Credit" stage texts)
    // A random level up to the profile's furthest adventure level, picking again
    // with the stamps cleared when every level in range was picked lately.
    void PickRandomLevelForProfile(const PlayerInfo& profile, int avoid, bool exclude, int& stage, int& level);
    // Such a level, or null when nothing is in range.
    LevelInfo* PickRandomLevelInfo(bool exclude, const PlayerInfo& profile);
    void StampPicked(LevelInfo& level);
    void ClearPickStamps();
    int GetPickCounter() const { return mPickCounter; }

private:
    struct Snapshot;

    bool LoadStagesFile(const std::string& path, bool fromPack);
    void ParseTopKey(ConfigParser& parser);
    void ParseStageKey(ConfigParser& parser, StageInfo& stage, bool fromPack);
    void ReadLevelKey(ConfigParser& parser, StageInfo& stage, bool fromPack);
    void ReadDecalKey(ConfigParser& parser, StageInfo& stage);
    void SetExcluded(ConfigParser& parser, bool excluded);

    CatalogueHost* mHost = nullptr;
    int mPickCounter = 0;
    std::vector<RefPtr<StageInfo>> mStages;
    std::map<std::string, RefPtr<LevelInfo>> mLevelsByName;
    std::vector<std::string> mLoadedPacks;
    std::vector<std::string> mFailedPacks;
    std::vector<std::string> mTips;
    std::vector<std::vector<std::string>> mCreditPages;
};

// A level name that stays a plain name inside its folder: no separator, no
// "..", no drive. Level packs are downloaded, so their names are checked
// before any path is built from them.
bool IsSafeLevelName(std::string_view name);

} // namespace Kova
