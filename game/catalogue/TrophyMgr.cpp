#include "game/catalogue/TrophyMgr.h"

#include "framework/core/Conversions.h"
#include "framework/core/TextUtils.h"
#include "framework/resources/ConfigParser.h"
#include "framework/resources/ParserException.h"
#include "game/content/GameHelpers.h"
#include "game/catalogue/CatalogueHost.h"
#include "game/catalogue/CharacterCatalogue.h"
#include "game/catalogue/StageMgr.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Kova {

namespace {

constexpr std::array<std::string_view, StyleShotCount> StyleShotKeywords = {
    "LongShot",       "FlipperManiac", "ExtremeSlide",  "OrangeAttack", "CoolClear",      "MultiballMadness",
    "HatTrick",       "HotStuff",      "FreeballFrenzy", "SkillShot",   "DoublePowerup",  "BucketFever",
    "LuckyBounce",    "MadSkills",     "CrazyMadSkills", "ExtraLongShot", "PyramidShot",  "DuelShot",
    "DuelShotBonus",  "MegaShot",      "PyramidEyeShot", "DoubleLongShot", "WallShot",    "ShockItToMe",
};

bool SameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// A count written in hexadecimal; false unless every character is a digit.
// Counts beyond the int range stay at its top.
bool ReadHexCount(std::string_view text, int& count)
{
    if (text.empty())
        return false;
    std::int64_t value = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        value = std::min<std::int64_t>(value * 16 + digit, INT_MAX);
    }
    count = static_cast<int>(value);
    return true;
}

// a + b without leaving the int range (counts are never negative).
int AddCounts(int a, std::int64_t b)
{
    return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(a) + b, INT_MIN, INT_MAX));
}

} // namespace

int FindStyleShotKeyword(std::string_view name)
{
    for (int i = 0; i < StyleShotCount; ++i) {
        if (SameNoCase(StyleShotKeywords[static_cast<std::size_t>(i)], name))
            return i;
    }
    return StyleShotCount;
}

const TrophyOpponent* TrophyInfo::GetLevelEntry(int level) const
{
    if (mOpponents.empty() || level < 0)
        return nullptr;
    return &mOpponents[std::min(static_cast<std::size_t>(level), mOpponents.size() - 1)];
}

int TrophyInfo::CountRequiredStyleShots() const
{
    int total = 0;
    for (const int count : mStyleShots)
        total = AddCounts(total, count);
    return total;
}

TrophyMgr::TrophyMgr(CatalogueHost* host) : mHost(host) {}

TrophyMgr::~TrophyMgr() = default;

void TrophyMgr::Clear()
{
    mPages.clear();
    mTrophiesById.clear();
}

void TrophyMgr::Restore(Snapshot snapshot)
{
    mPages = std::move(snapshot.pages);
    mTrophiesById = std::move(snapshot.byId);
}

bool TrophyMgr::LoadFile(const std::string& path)
{
    Clear();
    ConfigParser parser(true);
    try {
        parser.OpenFile(path, true);
        while (parser.Next()) {
            if (parser.GetElementKind() == ConfigParser::ELEMENT_GROUP_START) {
                if (!parser.IsGroup("Page", 1))
                    parser.UnexpectedGroup();
                ReadPage(parser, false);
            } else {
                parser.Error("Unexpected stuff", true);
            }
        }
    } catch (const ParserException&) {
        if (mHost != nullptr)
            mHost->ShowError("Trophy error: " + parser.GetErrorText());
        Clear();
        return false;
    }
    return true;
}

void TrophyMgr::ReadPage(ConfigParser& parser, bool fromLevelPack)
{
    mPages.emplace_back();
    const std::size_t pageIndex = mPages.size() - 1;
    mPages[pageIndex].mName = parser.GetGroupName();
    bool inTrophy = false;
    while (parser.Next()) {
        TrophyPage& page = mPages[pageIndex];
        switch (parser.GetElementKind()) {
        case ConfigParser::ELEMENT_GROUP_START: {
            if (!parser.IsGroup("Trophy", 2))
                parser.UnexpectedGroup();
            RefPtr<TrophyInfo> trophy(new TrophyInfo);
            trophy->mName = parser.GetGroupName();
            trophy->mFromLevelPack = fromLevelPack;
            page.mTrophies.push_back(trophy);
            inTrophy = true;
            break;
        }
        case ConfigParser::ELEMENT_KEY:
            if (inTrophy) {
                ReadTrophyKey(parser, *page.mTrophies.back());
            } else if (parser.IsKey("Desc")) {
                page.mDesc = parser.GetValueReader().GetString(false, true);
            } else if (parser.IsKey("SmallDesc")) {
                page.mSmallDesc = parser.GetValueReader().GetString(false, true);
            } else {
                parser.UnexpectedKey();
            }
            break;
        default: {
            if (!inTrophy)
                return;
            inTrophy = false;
            const RefPtr<TrophyInfo>& trophy = page.mTrophies.back();
            if (trophy->mId == 0)
                parser.Error("Must specifty trophy id.");
            if (!mTrophiesById.emplace(trophy->mId, trophy).second)
                parser.Error(FormatString("Id already exists: %d", trophy->mId));
            if (trophy->mSmallDesc.empty())
                trophy->mSmallDesc = page.mSmallDesc;
            break;
        }
        }
    }
}

int TrophyMgr::ReadCharacterValue(ConfigParser& parser, const std::string& name)
{
    if (SameNoCase(name, "None"))
        return TrophyCharacterNone;
    if (SameNoCase(name, "Rand"))
        return TrophyCharacterRandom;
    const CharacterCatalogue* characters = mHost != nullptr ? mHost->GetCharacters() : nullptr;
    const int index = characters != nullptr ? characters->FindCharacter(name) : -1;
    if (index < 0)
        parser.Error("Character not found: " + name, true);
    return GetCharacterSlot(index);
}

void TrophyMgr::ReadPowerups(ConfigParser& parser, TrophyInfo& trophy)
{
    std::vector<std::string> items;
    ReadConfigStringList(items, parser.GetValueReader());
    for (std::string item : items) {
        int count = 1;
        const std::size_t equals = item.find('=');
        if (equals != std::string::npos && ReadHexCount(std::string_view(item).substr(equals + 1), count))
            item.resize(equals);
        if (item == "MagicHat") {
            trophy.mMagicHat = count;
        } else if (item == "TripleScore") {
            trophy.mTripleScore = count;
        } else {
            const int power = FindPowerKeyword(item);
            if (power >= PowerTypeCount)
                parser.Error("Powerup not found: " + item, true);
            int& turns = trophy.mPowerups[static_cast<std::size_t>(power)];
            turns = AddCounts(turns, static_cast<std::int64_t>(count) + 1);
        }
    }
}

void TrophyMgr::ReadTrophyKey(ConfigParser& parser, TrophyInfo& trophy)
{
    ConfigValueReader& value = parser.GetValueReader();
    if (parser.IsKey("Levels")) {
        ReadConfigStringList(trophy.mLevels, value);
        for (const std::string& entry : trophy.mLevels) {
            if (StartsWithNoCase("rand", entry) || SameNoCase(entry, "pick"))
                continue;
            if (!IsSafeLevelName(entry))
                parser.Error("Invalid level name: " + entry, true);
            if (mHost != nullptr && !mHost->FileExists("levels\\" + entry + ".dat") &&
                !mHost->FileExists("levelpacks\\" + entry + ".dat"))
                parser.Error("Level file not found: " + entry, true);
        }
    } else if (parser.IsKey("StyleShots")) {
        std::vector<std::string> items;
        ReadConfigStringList(items, value);
        for (const std::string& item : items) {
            const int id = FindStyleShotKeyword(item);
            if (id >= StyleShotCount)
                parser.Error("Style Shot not found: " + item, true);
            int& required = trophy.mStyleShots[static_cast<std::size_t>(id)];
            required = AddCounts(required, 1);
        }
    } else if (parser.IsKey("Powerups")) {
        ReadPowerups(parser, trophy);
    } else if (parser.IsKey("Characters")) {
        std::vector<std::string> items;
        ReadConfigStringList(items, value);
        for (const std::string& item : items)
            trophy.mCharacters.push_back(ReadCharacterValue(parser, item));
    } else if (parser.IsKey("Opponents")) {
        std::vector<std::string> items;
        ReadConfigStringList(items, value);
        for (const std::string& item : items)
            trophy.mOpponents.push_back(TrophyOpponent{ReadCharacterValue(parser, item), 0});
    } else if (parser.IsKey("OpponentDifficulty")) {
        std::vector<int> difficulties;
        ReadConfigIntList(difficulties, value);
        if (difficulties.size() != trophy.mOpponents.size())
            parser.Error("OpponentDifficulty must have same number of entries as the number of opponents.  And be "
                         "specified second.",
                         true);
        for (std::size_t i = 0; i < difficulties.size(); ++i)
            trophy.mOpponents[i].mDifficulty = difficulties[i];
    } else if (parser.IsKey("Id")) {
        trophy.mId = value.ReadInt();
    } else if (parser.IsKey("Balls")) {
        trophy.mBalls = value.ReadInt();
    } else if (parser.IsKey("NumOrange")) {
        trophy.mNumOrange = value.ReadInt();
    } else if (parser.IsKey("Lives")) {
        trophy.mLives = value.ReadInt();
    } else if (parser.IsKey("ScoreReset")) {
        trophy.mScoreReset = value.ReadBool();
    } else if (parser.IsKey("ClearLevel")) {
        trophy.mClearLevel = value.ReadBool();
    } else if (parser.IsKey("NoGreens")) {
        trophy.mNoGreens = value.ReadBool();
    } else if (parser.IsKey("FreeballCovered")) {
        trophy.mFreeballCovered = value.ReadBool();
    } else if (parser.IsKey("NoFreeballs")) {
        trophy.mNoFreeballs = value.ReadBool();
    } else if (parser.IsKey("NoForceWin")) {
        trophy.mNoForceWin = value.ReadBool();
    } else if (parser.IsKey("NoEndOnWin")) {
        trophy.mNoEndOnWin = value.ReadBool();
    } else if (parser.IsKey("ScorePenaltyForNoOrange")) {
        trophy.mScorePenaltyForNoOrange = value.ReadInt();
    } else if (parser.IsKey("StyleScoreReq")) {
        trophy.mStyleScoreReq = value.ReadInt();
    } else if (parser.IsKey("UniqueStyleShotsReq")) {
        trophy.mUniqueStyleShotsReq = value.ReadInt();
    } else if (parser.IsKey("ScoreReq") || parser.IsKey("ScoreCeil")) {
        const int score = value.ReadInt();
        (parser.IsKey("ScoreReq") ? trophy.mScoreReq : trophy.mScoreCeil) = score;
        if (score > 0)
            trophy.mScoreReset = false;
    } else if (parser.IsKey("GravityMod")) {
        trophy.mGravityMod = value.ReadFloatDefault(1.0f);
    } else if (parser.IsKey("ProjSpeedMod")) {
        trophy.mProjSpeedMod = value.ReadFloatDefault(1.0f);
    } else if (parser.IsKey("ThumbnailOverride")) {
        trophy.mThumbnailOverride = value.GetString(false, true);
    } else if (parser.IsKey("BackgroundOverride")) {
        trophy.mBackgroundOverride = value.GetString(false, true);
    } else if (parser.IsKey("Desc")) {
        trophy.mDesc = value.GetString(false, true);
    } else if (parser.IsKey("InGameDesc")) {
        trophy.mInGameDesc = value.GetString(false, true);
    } else if (parser.IsKey("SmallDesc")) {
        trophy.mSmallDesc = value.GetString(false, true);
    } else {
        parser.UnexpectedKey();
    }
}

const TrophyPage* TrophyMgr::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? &mPages[static_cast<std::size_t>(index)] : nullptr;
}

TrophyInfo* TrophyMgr::FindTrophy(int id) const
{
    const auto found = mTrophiesById.find(id);
    return found != mTrophiesById.end() ? found->second.Get() : nullptr;
}

int TrophyMgr::CountTrophies(bool excludeLevelPacks) const
{
    if (!excludeLevelPacks)
        return static_cast<int>(mTrophiesById.size());
    return static_cast<int>(std::count_if(mTrophiesById.begin(), mTrophiesById.end(),
                                          [](const auto& entry) { return !entry.second->mFromLevelPack; }));
}

} // namespace Kova
