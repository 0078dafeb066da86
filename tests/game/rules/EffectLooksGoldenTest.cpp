// The effects' looks on a real board with its rules, drawn in software from
// the generated content: a fever frame (rays, stars, streaks, the banner's
// letters and the fever score board) and a level-over frame (two ribbons of a
// stack and the master badge), compared pixel for pixel with stored pictures;
// and a whole solo level played from a script, every effect of which is drawn
// each update, against a stored count of what each type made and drew.
// KOVA_UPDATE_GOLDENS=1 rewrites the stored files instead of comparing.

#include "tests/support/Goldens.h"
#include "tests/support/PictureGolden.h"
#include "tests/support/RecordingScreen.h"
#include "tests/support/ScriptedPlay.h"

#include "framework/core/MersenneTwister.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "game/app/PostLoadImages.h"
#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/DrawRandom.h"
#include "game/presentation/EffectMgr.h"
#include "game/rules/LogicMgr.h"
#include "tools/resgen/ContentWriter.h"
#include "tools/resgen/ResourceList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

std::string EffectGoldenPath(const std::string& name)
{
    return std::string(KOVA_TEST_SOURCE_DIR) + "/game/rules/golden/" + name;
}

// Every image of the generated content in its reference, at its cel grid, for
// one scope; the fever stars' pre-scaled copies made from them as the
// application makes them.
class ContentImages {
public:
    ContentImages()
    {
        ResGen::ResourceList list;
        std::string error;
        EXPECT_TRUE(ResGen::ReadResourceList(KOVA_RESOURCE_LIST, list, error)) << error;
        const ResGen::Edition* edition = list.Find(KOVA_RESOURCE_EDITION);
        if (edition == nullptr)
            return;
        std::map<std::string, Image**> references;
        for (int id = 0; id < ResourceRefCount; ++id)
            if (ResourceRefTable[id].kind == ResourceKind::Image)
                references[ResourceRefTable[id].name] = static_cast<Image**>(ResourceRefTable[id].reference);
        const std::string data = std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path().string() + "/data/";
        for (const ResGen::Group& group : edition->groups)
            for (const ResGen::Entry& entry : group.entries) {
                const auto found = references.find(entry.id);
                if (entry.kind != ResGen::Kind::Image || found == references.end() || *found->second != nullptr)
                    continue;
                const std::unique_ptr<ImageLib::Image> file =
                    ImageLib::ReadPngImage(data + ResGen::ImagePath(group, entry));
                if (!file)
                    continue;
                auto image = std::make_unique<MemoryImage>();
                image->CopyBitsFrom(file->bits, file->width, file->height, true);
                image->celColumns = entry.cols;
                image->celRows = entry.rows;
                *found->second = image.get();
                mSet.push_back(found->second);
                mImages.push_back(std::move(image));
            }
        mQueries = gGameDrawQueries;
        PostLoadImages::BuildScaledImages();
    }
    ~ContentImages()
    {
        PostLoadImages::FreeImages();
        gGameDrawQueries = mQueries;
        for (Image** reference : mSet)
            *reference = nullptr;
    }
    ContentImages(const ContentImages&) = delete;
    ContentImages& operator=(const ContentImages&) = delete;

private:
    std::vector<std::unique_ptr<MemoryImage>> mImages;
    std::vector<Image**> mSet;
    GameDrawQueries mQueries;
};

// The board's effect layers in software over a black field, as an opaque picture.
MemoryImage DrawEffectLayers(EffectMgr& effects)
{
    const ScopedDrawing3D software(false);
    MemoryImage frame;
    frame.CreateBlank(650, 560);
    Graphics g(&frame);
    g.SetColor({0, 0, 0, 255});
    g.FillRect(0, 0, 650, 560);
    for (int layer = EffectMgr::LowestLayer; layer <= EffectMgr::HighestLayer; ++layer)
        effects.DrawLayer(g, layer);
    for (int i = 0; i < frame.width * frame.height; ++i)
        frame.bits[static_cast<std::size_t>(i)] |= 0xFF000000u;
    return frame;
}

// Exact, or the stored picture rewritten.
void CompareWithPicture(const MemoryImage& frame, const std::string& name)
{
    Kova::Test::CheckPictureGolden(EffectGoldenPath(name), frame);
}

TEST(EffectLooksGolden, AFeverFrameMatchesItsPicture)
{
    RulesHarness harness;
    const ContentImages images;
    EffectMgr& effects = harness.GetBoard().mMatch.GetEffects();
    SeedRandomNumbers(11);
    GetDrawRandom().Seed(1);
    {
        const ScopedDrawing3D software(false);
        effects.AddFeverScoreBoard();
        effects.AddFeverLetters(325, 120, true, 0);
        effects.AddFeverHoleBurst(325, 480, 2);
        // One tick an update, as at normal speed: the banner drifts up slowly.
        for (int tick = 0; tick < 150; ++tick) {
            ++harness.app.timing.updateCount;
            effects.Update(false);
        }
    }
    const auto count = [&effects](EffectType type) {
        int n = 0;
        for (int layer = EffectMgr::LowestLayer; layer <= EffectMgr::HighestLayer; ++layer)
            for (const Effect& effect : effects.GetLayer(layer))
                n += effect.type == type && effect.age >= 0 ? 1 : 0;
        return n;
    };
    for (const EffectType type : {EffectType::FeverRay, EffectType::FeverStar, EffectType::FeverLetter,
                                  EffectType::FeverScoreBoard})
        EXPECT_GT(count(type), 0) << "type " << static_cast<int>(type) << " shows in the frame";
    CompareWithPicture(DrawEffectLayers(effects), "effects_fever_software.png");
}

TEST(EffectLooksGolden, ALevelOverFrameWithTwoRibbonsAndTheBadgeMatchesItsPicture)
{
    RulesHarness harness;
    const ContentImages images;
    LogicMgr& logic = harness.Logic();
    EffectMgr& effects = harness.GetBoard().mMatch.GetEffects();
    // An aced level cleared of every peg: a stack of two ribbons, and the badge.
    logic.ShowLevelResult(LevelMark::ScoreBeatenAllClear, false);
    logic.ShowLevelResult(LevelMark::MasterBadge, false);
    for (int tick = 0; tick < 260; ++tick)
        effects.Update(false);
    std::vector<Effect*> ribbons;
    effects.CollectRibbons(ribbons);
    ASSERT_EQ(ribbons.size(), 2u) << "the stack handed over to a second ribbon";
    EXPECT_EQ(ribbons[1]->extra, EffectMgr::RibbonBesideStack);
    ASSERT_NE(effects.FindEffect(EffectType::MasterBadge), nullptr);
    CompareWithPicture(DrawEffectLayers(effects), "effects_level_over_software.png");
}

// Types that draw only on the accelerated path, or never.
const std::set<EffectType> SoftwareBlank = {EffectType::Flame, EffectType::SpaceLens, EffectType::Rainbow,
                                           EffectType::InvisibleParticle};

TEST(EffectLooksGolden, AWholeSoloLevelDrawsEveryTypeItMakes)
{
    RulesHarness harness;
    const ContentImages images;
    harness.host.referenceScores["first_light"] = 52000;
    ASSERT_TRUE(harness.StartDataLevel("levels/first_light.dat", GameModeQuickPlay));
    ScriptedPlay play(harness);
    // Per type: updates it was seen in, and those in which it drew something.
    std::map<EffectType, std::pair<int, int>> seen;
    play.onUpdate = [&seen](ScriptedPlay& p, int) {
        EffectMgr& effects = p.Harness().GetBoard().mMatch.GetEffects();
        std::map<EffectType, bool> drawn;
        RecordingScreen screen(false);
        for (int layer = EffectMgr::LowestLayer; layer <= EffectMgr::HighestLayer; ++layer)
            for (const Effect& effect : effects.GetLayer(layer)) {
                if (effect.age < 0)
                    continue;
                // A copy draws as the effect does (a ray rebuilds its own stretched image).
                Effect copy(effect);
                const std::size_t before = screen.image.calls.size();
                copy.Draw(screen.g, effects);
                drawn[effect.type] = drawn[effect.type] || screen.image.calls.size() > before;
            }
        for (const auto& [type, any] : drawn) {
            ++seen[type].first;
            seen[type].second += any ? 1 : 0;
        }
    };
    InputScript script;
    const int aims[][2] = {{180, 300}, {620, 260}, {300, 450}, {520, 420}, {400, 330}, {240, 200},
                           {560, 180}, {130, 470}, {670, 480}, {350, 250}, {460, 500}};
    for (int round = 0; round < 160; ++round) {
        const int t = round * 240;
        const int* at = aims[round % 11];
        script.push_back({t, InputKind::Move, at[0], at[1], 0, -1});
        script.push_back({t + 4, InputKind::LeftDown, at[0], at[1], 0, -1});
        script.push_back({t + 8, InputKind::LeftUp, at[0], at[1], 0, -1});
    }
    const PlayOutcome outcome = play.Play(script, 40000);
    ASSERT_GE(outcome.levelOverSubStep, 0) << "the level did not end";
    // The result shows a while.
    play.Play({}, 400, -1);

    std::ostringstream text;
    for (const auto& [type, counts] : seen) {
        text << "type " << static_cast<int>(type) << ": seen in " << counts.first << " updates, drawn in "
             << counts.second << "\n";
        if (SoftwareBlank.count(type) == 0) {
            EXPECT_GT(counts.second, 0) << "type " << static_cast<int>(type) << " was made but never drew";
        }
    }
    EXPECT_FALSE(seen.empty());
    CheckTextGolden(EffectGoldenPath("effects_solo_first_light.txt"), text.str());
}

} // namespace
} // namespace Kova::Test
