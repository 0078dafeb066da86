#include "game/catalogue/StageMgr.h"

#include "framework/core/MersenneTwister.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/resources/ConfigParser.h"
#include "framework/resources/PakInterface.h"
#include "framework/resources/ParserException.h"
#include "game/catalogue/CatalogueHost.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/DialogIds.h"
#include "game/players/PlayerInfo.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Kova {

namespace {

constexpr const char* PackErrorText =
    "There was a problem loading expansion content, please exit game and redownload.";

// A number read from the file less one, kept inside the int range.
int LessOne(int value)
{
    return value == INT_MIN ? INT_MIN : value - 1;
}

} // namespace

// What a failing level pack puts back.
struct StageMgr::Snapshot {
    int pickCounter = 0;
    std::vector<RefPtr<StageInfo>> stages;
    std::map<std::string, RefPtr<LevelInfo>> levelsByName;
    std::vector<std::string> tips;
    std::vector<std::vector<std::string>> creditPages;
    TrophyMgr::Snapshot trophies;
};

bool IsSafeLevelName(std::string_view name)
{
    return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

LevelInfo* StageInfo::GetLevel(int index) const
{
    return index >= 0 && index < GetLevelCount() ? mLevels[static_cast<std::size_t>(index)].Get() : nullptr;
}

StageMgr::StageMgr(CatalogueHost* host) : mHost(host) {}

StageMgr::~StageMgr() = default;

void StageMgr::Clear()
{
    mPickCounter = 0;
    mStages.clear();
    mLevelsByName.clear();
    mTips.clear();
    mCreditPages.clear();
}

bool StageMgr::Load(const std::string& packFile)
{
    if (!packFile.empty())
        return LoadStagesFile(packFile, true);
    Clear();
    return LoadStagesFile(DefaultFile, false);
}

bool StageMgr::LoadStagesFile(const std::string& path, bool fromPack)
{
    ConfigParser parser(true);
    try {
        parser.OpenFile(path, true);
        bool inStage = false;
        while (parser.Next()) {
            switch (parser.GetElementKind()) {
            case ConfigParser::ELEMENT_GROUP_START:
                if (parser.IsGroup("Stage", 1)) {
                    mStages.push_back(RefPtr<StageInfo>(new StageInfo));
                    inStage = true;
                } else if (parser.IsGroup("Page", 1)) {
                    TrophyMgr* trophies = mHost != nullptr ? mHost->GetTrophyMgr() : nullptr;
                    if (trophies != nullptr) {
                        trophies->ReadPage(parser, fromPack);
                    } else {
                        TrophyMgr scratch(nullptr);
                        scratch.ReadPage(parser, fromPack);
                    }
                } else {
                    parser.UnexpectedGroup();
                }
                break;
            case ConfigParser::ELEMENT_KEY:
                if (inStage)
                    ParseStageKey(parser, *mStages.back(), fromPack);
                else
                    ParseTopKey(parser);
                break;
            default:
                inStage = false;
                break;
            }
        }
    } catch (const ParserException&) {
        if (mHost != nullptr)
            mHost->ShowError("Stage error: " + parser.GetErrorText());
        Clear();
        return false;
    }
    return true;
}

void StageMgr::SetExcluded(ConfigParser& parser, bool excluded)
{
    std::vector<std::string> names;
    ReadConfigStringList(names, parser.GetValueReader());
    for (const std::string& name : names) {
        const auto found = mLevelsByName.find(name);
        if (found == mLevelsByName.end())
            parser.Error("Level not found: " + name, true);
        found->second->mExcluded = excluded;
    }
}

void StageMgr::ParseTopKey(ConfigParser& parser)
{
    ConfigValueReader& value = parser.GetValueReader();
    if (parser.IsKey("ExcludeRandStages")) {
        value.SkipBlanks();
        while (!value.AtEnd()) {
            const int index = LessOne(value.ReadInt());
            const StageInfo* stage = GetStage(index);
            if (stage == nullptr)
                parser.Error(FormatString("Stage not found: %d", index), true);
            for (const RefPtr<LevelInfo>& level : stage->mLevels)
                level->mExcluded = true;
            if (!value.SkipChar(','))
                break;
        }
    } else if (parser.IsKey("ExcludeRandLevels")) {
        SetExcluded(parser, true);
    } else if (parser.IsKey("IncludeRandLevels")) {
        SetExcluded(parser, false);
    } else if (parser.IsKey("Tip")) {
        mTips.push_back(value.GetString(false, true));
    } else if (parser.IsKey("Credit")) {
        std::string line = value.GetString(false, true);
        // A line before the first "newPage" opens a page of its own.
        if (line == "newPage" || mCreditPages.empty())
            mCreditPages.emplace_back();
        mCreditPages.back().push_back(std::move(line));
    } else {
        parser.UnexpectedKey();
    }
}

void StageMgr::ParseStageKey(ConfigParser& parser, StageInfo& stage, bool fromPack)
{
    stage.mFromPack = fromPack;
    ConfigValueReader& value = parser.GetValueReader();
    if (parser.IsKey("Name")) {
        stage.mName = value.GetString(false, true);
    } else if (parser.IsKey("Desc")) {
        stage.mDesc = value.GetString(false, true);
    } else if (parser.IsKey("Level")) {
        ReadLevelKey(parser, stage, fromPack);
    } else if (parser.IsKey("Dialog")) {
        const int number = value.ReadInt();
        if (number < 1 || number > stage.GetLevelCount())
            parser.Error("Invalid level num.", true);
        LevelInfo& level = *stage.mLevels[static_cast<std::size_t>(number - 1)];
        if (value.SkipChar(','))
            value.ReadText(level.mDialogText);
        if (value.SkipChar(','))
            level.mDialogText2 = value.GetString(false, true);
        if (value.SkipChar(','))
            level.mDialogIndex = LessOne(value.ReadInt());
    } else if (parser.IsKey("Decal")) {
        ReadDecalKey(parser, stage);
    } else if (parser.IsKey("StageDialog")) {
        const int number = value.ReadInt();
        if (number < 1 || number > StageInfo::TextCount)
            parser.Error("Invalid text num.", true);
        std::string text;
        if (value.SkipChar(','))
            value.ReadText(text);
        std::vector<StageText>& texts = stage.mStageTexts[static_cast<std::size_t>(number - 1)];
        if (texts.empty())
            texts.push_back(StageText{});
        texts.front().mText += text;
        if (value.SkipChar(','))
            texts.front().mValue = value.ReadIntDefault(-1);
    } else {
        parser.UnexpectedKey();
    }
}

void StageMgr::ReadLevelKey(ConfigParser& parser, StageInfo& stage, bool fromPack)
{
    ConfigValueReader& value = parser.GetValueReader();
    RefPtr<LevelInfo> level(new LevelInfo);
    level->mFile = value.GetString(false, true);
    if (!IsSafeLevelName(level->mFile))
        parser.Error("Invalid level name: " + level->mFile, true);
    level->mLevelIndex = stage.GetLevelCount();
    const auto stagePosition = std::find_if(mStages.begin(), mStages.end(),
                                            [&stage](const RefPtr<StageInfo>& s) { return s.Get() == &stage; });
    level->mStageIndex = static_cast<int>(stagePosition - mStages.begin());
    level->mDisplayName = level->mFile;
    if (value.SkipChar(',')) {
        std::string display = value.GetString(false, true);
        if (!display.empty())
            level->mDisplayName = std::move(display);
        if (value.SkipChar(','))
            level->mRefScore = value.ReadInt();
    }
    if (fromPack) {
        level->mFromPack = true;
        if (value.SkipChar(','))
            level->mPackValue = value.ReadInt();
    }
    stage.mLevels.push_back(level);
    mLevelsByName[level->mFile] = level;
}

void StageMgr::ReadDecalKey(ConfigParser& parser, StageInfo& stage)
{
    ConfigValueReader& value = parser.GetValueReader();
    const auto need = [&](const char* error) {
        if (!value.SkipChar(','))
            parser.Error(error, true);
    };
    StageDecal decal;
    decal.mImage = value.GetString(false, true);
    need("No layer specified for decal.");
    decal.mLayer = value.ReadInt();
    need("No emit rate mod specified for decal.");
    decal.mEmitRateMod = value.ReadFloatDefault(1.0f);
    need("No x pos specified for decal.");
    decal.mX = value.ReadInt();
    need("No y pos specified for decal.");
    decal.mY = value.ReadInt();
    if (value.SkipChar(',')) {
        decal.mHoverX = value.ReadInt();
        need("No hover y specified for decal.");
        decal.mHoverY = value.ReadInt();
        need("No hover width specified for decal.");
        decal.mHoverW = value.ReadInt();
        need("No hover height specified for decal.");
        decal.mHoverH = value.ReadInt();
        for (std::string& text : decal.mDecalTexts) {
            if (!value.SkipChar(','))
                break;
            text = value.GetString(false, true);
        }
    }
    stage.mDecals.push_back(std::move(decal));
}

void StageMgr::LoadLevelPacks()
{
    if (mHost == nullptr)
        return;
    const std::string programFolder = mHost->GetProgramFolder();
    const std::string folder =
        (programFolder.empty() || programFolder.back() == '/' ? programFolder : programFolder + "/") + "levelpacks/";
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA((folder + "*.pak").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::string> names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.emplace_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);

    for (const std::string& name : names) {
        const std::string path = folder + name;
        if (name.size() < 4 || std::find(mLoadedPacks.begin(), mLoadedPacks.end(), path) != mLoadedPacks.end() ||
            std::find(mFailedPacks.begin(), mFailedPacks.end(), path) != mFailedPacks.end())
            continue;
        // Not recorded: an archive that does not mount is tried again next time.
        if (!PakInterface::MountArchive(path))
            continue;

        TrophyMgr* trophies = mHost->GetTrophyMgr();
        Snapshot before{mPickCounter, mStages, mLevelsByName, mTips, mCreditPages,
                        trophies != nullptr ? trophies->TakeSnapshot() : TrophyMgr::Snapshot{}};
        if (Load(name.substr(0, name.size() - 4) + ".cfg")) {
            mLoadedPacks.push_back(path);
            continue;
        }
        // The catalogue stays as it was before the pack.
        mPickCounter = before.pickCounter;
        mStages = std::move(before.stages);
        mLevelsByName = std::move(before.levelsByName);
        mTips = std::move(before.tips);
        mCreditPages = std::move(before.creditPages);
        if (trophies != nullptr)
            trophies->Restore(std::move(before.trophies));
        mFailedPacks.push_back(path);
        if (mHost->HasMainMenu())
            mHost->ShowMessageDialog(MessageDialogId, "Error", PackErrorText, "Ok", 3);
    }
}

StageInfo* StageMgr::GetStage(int index) const
{
    return index >= 0 && index < static_cast<int>(mStages.size()) ? mStages[static_cast<std::size_t>(index)].Get()
                                                                    : nullptr;
}

LevelInfo* StageMgr::FindLevel(const std::string& name) const
{
    const auto found = mLevelsByName.find(name);
    return found != mLevelsByName.end() ? found->second.Get() : nullptr;
}

int StageMgr::CountStages(bool mainOnly) const
{
    if (!mainOnly)
        return static_cast<int>(mStages.size());
    return static_cast<int>(
        std::count_if(mStages.begin(), mStages.end(), [](const RefPtr<StageInfo>& s) { return !s->mFromPack; }));
}

int StageMgr::CountLevels(bool mainOnly) const
{
    if (!mainOnly)
        return static_cast<int>(mLevelsByName.size());
    return static_cast<int>(std::count_if(mLevelsByName.begin(), mLevelsByName.end(),
                                          [](const auto& entry) { return !entry.second->mFromPack; }));
}

std::string StageMgr::GetTip(unsigned n) const
{
    return mTips.empty() ? std::string() : mTips[n % mTips.size()];
}

void StageMgr::StampPicked(LevelInfo& level)
{
    ++mPickCounter;
    level.mPickStamp = mPickCounter;
}

void StageMgr::ClearPickStamps()
{
    mPickCounter = 0;
    for (const RefPtr<StageInfo>& stage : mStages)
        for (const RefPtr<LevelInfo>& level : stage->mLevels)
            level->mPickStamp = -1000;
}

void StageMgr::PickRandomLevel(int topStage, int topLevel, int& stage, int& level, bool exclude, int avoid,
                               bool retry)
{
    std::vector<LevelInfo*> candidates;
    for (int s = 0; s < static_cast<int>(mStages.size()); ++s) {
        const StageInfo& info = *mStages[static_cast<std::size_t>(s)];
        for (int i = 0; i < info.GetLevelCount(); ++i) {
            LevelInfo* candidate = info.mLevels[static_cast<std::size_t>(i)].Get();
            if ((s == stage && i == level) || s > topStage || (s == topStage && i > topLevel))
                continue;
            if (exclude && candidate->mExcluded)
                continue;
            if (avoid > 0 && static_cast<std::int64_t>(mPickCounter) - candidate->mPickStamp < avoid)
                continue;
            candidates.push_back(candidate);
        }
    }
    if (candidates.empty()) {
        if (retry) {
            ClearPickStamps();
            PickRandomLevel(topStage, topLevel, stage, level, exclude, avoid, false);
        }
        return;
    }
    LevelInfo* picked = candidates[static_cast<std::size_t>(RandomNumber()) % candidates.size()];
    if (avoid > 0)
        StampPicked(*picked);
    stage = picked->mStageIndex;
    level = picked->mLevelIndex;
}

void StageMgr::PickRandomLevelForProfile(const PlayerInfo& profile, int avoid, bool exclude, int& stage, int& level)
{
    PickRandomLevel(profile.mFurthestStage, profile.mFurthestLevel, stage, level, exclude, avoid, true);
}

LevelInfo* StageMgr::PickRandomLevelInfo(bool exclude, const PlayerInfo& profile)
{
    int stage = -1;
    int level = -1;
    PickRandomLevelForProfile(profile, 10, exclude, stage, level);
    const StageInfo* info = GetStage(stage);
    return info != nullptr ? info->GetLevel(level) : nullptr;
}

} // namespace Kova
