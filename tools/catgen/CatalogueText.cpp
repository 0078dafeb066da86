#include "tools/catgen/CatalogueText.h"

#include "framework/core/Conversions.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Kova::CatGen {

namespace {

// A name written bare: read up to a comma or the line's end, so it keeps to
// letters, digits and "_-." (no blank, comma, quote, comment or brace).
std::string Bare(const std::string& name)
{
    const bool readable = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
    if (!readable)
        throw std::invalid_argument("not a bare name: \"" + name + "\"");
    return name;
}

// A quoted text. The parser ends a quote at any quote mark, escaped or not,
// so a text cannot hold one.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            throw std::invalid_argument("a quote mark in the text: " + text);
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            throw std::invalid_argument("a carriage return in the text: " + text);
        default:
            out += c;
        }
    }
    return out + "\"";
}

std::string Number(float value)
{
    char digits[32];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    std::string out(digits, ec == std::errc() ? end : digits);
    if (out.find_first_not_of("-0123456789") == std::string::npos)
        out += ".0";
    return out;
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

// The count of a "Powerups" item, in hexadecimal.
std::string Hex(int value)
{
    if (value < 0)
        throw std::invalid_argument("a negative power count");
    std::string out;
    do {
        out.insert(out.begin(), HexDigitChar(value % 16));
        value /= 16;
    } while (value > 0);
    return out;
}

template <class Item, class Format>
std::string List(const std::vector<Item>& items, Format format)
{
    std::string out;
    for (const Item& item : items)
        out += (out.empty() ? "" : ", ") + format(item);
    return out;
}

std::string BareList(const std::vector<std::string>& names)
{
    return List(names, Bare);
}

class Writer {
public:
    void Comment(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            Line("// " + line);
    }
    void Blank() { mText += '\n'; }
    void Open(const std::string& group)
    {
        Line(group + " {");
        ++mDepth;
    }
    void Close()
    {
        --mDepth;
        Line("}");
    }
    void Key(const std::string& key, const std::string& value) { Line(key + ": " + value); }
    template <class T>
    void Optional(const std::string& key, const std::optional<T>& value)
    {
        if (!value)
            return;
        if constexpr (std::is_same_v<T, bool>)
            Key(key, Bool(*value));
        else if constexpr (std::is_same_v<T, float>)
            Key(key, Number(*value));
        else
            Key(key, std::to_string(*value));
    }
    void Text(const std::string& key, const std::string& text)
    {
        if (!text.empty())
            Key(key, Quoted(text));
    }
    void Line(const std::string& line) { mText += std::string(2 * static_cast<std::size_t>(mDepth), ' ') + line + '\n'; }

    std::string Take() { return std::move(mText); }

private:
    std::string mText;
    int mDepth = 0;
};

void WriteCharacter(Writer& out, const CharacterEntry& character)
{
    const CharacterArt& art = character.art;
    out.Open("Character " + Quoted(character.name));
    out.Key("image", art.frames > 1 ? Bare(art.file) + ", " + std::to_string(art.frames) : Bare(art.file));
    if (art.frames > 1)
        out.Line("// eye lines against the whole strip, one per frame");
    for (int frame = 0; frame < art.frames; ++frame) {
        int eyes[4];
        EyeCentres(art, frame, eyes);
        const int lift = art.frames > 1 ? frame * FrameHeight : 0;
        out.Key("eyes", std::to_string(eyes[0]) + ", " + std::to_string(eyes[1] + lift) + ", " +
                            std::to_string(eyes[2]) + ", " + std::to_string(eyes[3] + lift));
    }
    out.Key("eyeimage", character.secondPupil.empty() ? "pupil" : "pupil, " + Bare(character.secondPupil));
    out.Key("pos", std::to_string(character.posX) + ", " + std::to_string(character.posY));
    out.Key("Powerup", std::string(GetPowerKeyword(character.power)));
    out.Text("desc", character.desc);
    for (const std::string& tip : character.tips)
        out.Key("tip", Quoted(tip));
    const TrophyLines& trophy = character.trophy;
    out.Text("TrophyWin", trophy.win);
    for (const std::string& idle : trophy.idle)
        out.Key("TrophyIdle", Quoted(idle));
    out.Text("TrophyWinAdventure", trophy.adventure);
    out.Text("TrophyWinAllClear", trophy.allClear);
    out.Text("TrophyWinChallenge", trophy.challenge);
    out.Text("TrophyWinAce", trophy.ace);
    out.Close();
}

void WriteLevelLine(Writer& out, const LevelEntry& level)
{
    std::string line = Bare(level.file);
    const bool scoreWritten = level.refScore || level.packValue;
    if (!level.displayName.empty() || scoreWritten)
        line += ", " + Quoted(level.displayName.empty() ? level.file : level.displayName);
    if (scoreWritten)
        line += ", " + std::to_string(level.refScore.value_or(999999));
    if (level.packValue)
        line += ", " + std::to_string(*level.packValue);
    out.Key("Level", line);
}

void WriteStage(Writer& out, const StageEntry& stage)
{
    out.Open("Stage");
    out.Text("Name", stage.name);
    out.Text("Desc", stage.desc);
    for (const LevelEntry& level : stage.levels)
        WriteLevelLine(out, level);
    for (std::size_t i = 0; i < stage.levels.size(); ++i) {
        const LevelEntry& level = stage.levels[i];
        if (level.dialog.empty())
            continue;
        std::string line = std::to_string(i + 1) + ", " + Quoted(level.dialog);
        if (!level.dialogTitle.empty() || level.dialogNumber > 0)
            line += ", " + Quoted(level.dialogTitle);
        if (level.dialogNumber > 0)
            line += ", " + std::to_string(level.dialogNumber);
        out.Key("Dialog", line);
    }
    for (const StageText& text : stage.texts) {
        if (text.number < 1 || text.number > 5)
            throw std::invalid_argument("a stage text numbered " + std::to_string(text.number));
        out.Key("StageDialog", std::to_string(text.number) + ", " + Quoted(text.text) +
                                   (text.value ? ", " + std::to_string(*text.value) : ""));
    }
    for (const DecalEntry& decal : stage.decals) {
        // The image is a path below the data folder.
        std::string line = Quoted(decal.image) + ", " + std::to_string(decal.layer) + ", " + Number(decal.emitRate) +
                           ", " + std::to_string(decal.x) + ", " + std::to_string(decal.y);
        if (decal.texts.size() > 4)
            throw std::invalid_argument("a decal with more than four texts");
        if (decal.hover || !decal.texts.empty()) {
            const HoverBox box = decal.hover.value_or(HoverBox{});
            line += ", " + std::to_string(box.x) + ", " + std::to_string(box.y) + ", " + std::to_string(box.width) +
                    ", " + std::to_string(box.height);
            for (const std::string& text : decal.texts)
                line += ", " + Quoted(text);
        }
        out.Key("Decal", line);
    }
    out.Close();
}

void WriteTrophy(Writer& out, const TrophyEntry& trophy)
{
    if (trophy.id == 0)
        throw std::invalid_argument("the challenge " + trophy.name + " has no id");
    out.Open("Trophy " + Quoted(trophy.name));
    out.Key("Id", std::to_string(trophy.id));
    out.Text("Desc", trophy.desc);
    out.Text("InGameDesc", trophy.inGameDesc);
    out.Text("SmallDesc", trophy.smallDesc);
    if (!trophy.levels.empty())
        out.Key("Levels", BareList(trophy.levels));
    out.Optional("Balls", trophy.balls);
    out.Optional("NumOrange", trophy.numOrange);
    out.Optional("Lives", trophy.lives);
    out.Optional("ScoreReq", trophy.scoreReq);
    out.Optional("ClearLevel", trophy.clearLevel);
    out.Optional("NoGreens", trophy.noGreens);
    out.Optional("NoFreeballs", trophy.noFreeballs);
    out.Optional("ScorePenaltyForNoOrange", trophy.scorePenaltyForNoOrange);
    if (!trophy.styleShots.empty())
        out.Key("StyleShots", BareList(trophy.styleShots));
    out.Optional("StyleScoreReq", trophy.styleScoreReq);
    out.Optional("UniqueStyleShotsReq", trophy.uniqueStyleShotsReq);
    out.Optional("ScoreCeil", trophy.scoreCeil);
    out.Optional("ScoreReset", trophy.scoreReset);
    out.Optional("GravityMod", trophy.gravityMod);
    out.Optional("ProjSpeedMod", trophy.projSpeedMod);
    if (!trophy.powerups.empty()) {
        out.Key("Powerups", List(trophy.powerups, [](const PowerGrant& grant) {
                    return grant.count == 1 ? Bare(grant.name) : Bare(grant.name) + "=" + Hex(grant.count);
                }));
    }
    if (!trophy.opponents.empty()) {
        out.Key("Opponents", List(trophy.opponents, [](const Opponent& opponent) { return Bare(opponent.character); }));
        // The difficulties must follow the opponents, one each.
        if (std::any_of(trophy.opponents.begin(), trophy.opponents.end(),
                        [](const Opponent& opponent) { return opponent.difficulty != 0; }))
            out.Key("OpponentDifficulty", List(trophy.opponents, [](const Opponent& opponent) {
                        return std::to_string(opponent.difficulty);
                    }));
    }
    if (!trophy.characters.empty())
        out.Key("Characters", BareList(trophy.characters));
    out.Optional("FreeballCovered", trophy.freeballCovered);
    out.Optional("NoForceWin", trophy.noForceWin);
    out.Optional("NoEndOnWin", trophy.noEndOnWin);
    out.Text("ThumbnailOverride", trophy.thumbnailOverride);
    out.Text("BackgroundOverride", trophy.backgroundOverride);
    out.Close();
}

void WritePage(Writer& out, const TrophyPage& page)
{
    out.Open("Page " + Quoted(page.name));
    out.Text("Desc", page.desc);
    out.Text("SmallDesc", page.smallDesc);
    for (const TrophyEntry& trophy : page.trophies) {
        out.Blank();
        WriteTrophy(out, trophy);
    }
    out.Close();
}

} // namespace

std::string CharacterFileText(const CharacterFile& file)
{
    Writer out;
    out.Comment(file.comment);
    out.Key("tweenspeed", std::to_string(file.tweenSpeed));
    out.Key("turnline", std::to_string(file.turnLine));
    for (const std::string& idle : file.trophyIdle)
        out.Key("TrophyIdle", Quoted(idle));
    for (const CharacterEntry& character : file.characters) {
        out.Blank();
        WriteCharacter(out, character);
    }
    return out.Take();
}

std::string StageFileText(const StageFile& file)
{
    Writer out;
    out.Comment(file.comment);
    if (!file.tips.empty()) {
        out.Blank();
        for (const std::string& tip : file.tips)
            out.Key("Tip", Quoted(tip));
    }
    if (!file.creditPages.empty()) {
        out.Blank();
        for (const std::vector<std::string>& page : file.creditPages) {
            out.Key("Credit", "newPage");
            for (const std::string& line : page) {
                // That line would start a page of its own.
                if (line == "newPage")
                    throw std::invalid_argument("a credit line reading newPage");
                out.Key("Credit", Quoted(line));
            }
        }
    }
    for (const StageEntry& stage : file.stages) {
        out.Blank();
        WriteStage(out, stage);
    }
    std::vector<std::string> excluded;
    for (const StageEntry& stage : file.stages)
        for (const LevelEntry& level : stage.levels)
            if (level.excludedFromRandom)
                excluded.push_back(level.file);
    if (!excluded.empty()) {
        out.Blank();
        if (!file.excludedNote.empty())
            out.Comment({file.excludedNote});
        out.Key("ExcludeRandLevels", BareList(excluded));
    }
    for (const TrophyPage& page : file.pages) {
        out.Blank();
        WritePage(out, page);
    }
    return out.Take();
}

} // namespace Kova::CatGen
