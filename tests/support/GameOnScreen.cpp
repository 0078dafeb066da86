#include "tests/support/GameOnScreen.h"

#include "game/catalogue/StageMgr.h"
#include "game/physics/Ball.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PegInfo.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/MainMenu.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace Kova::Test {

bool PlayNowShown(const Screenshot& shot, const ContentImage& playNow)
{
    const Rect upper(0, 0, playNow.width, playNow.height / 2);
    const Rect lower(0, playNow.height / 2, playNow.width, playNow.height / 2);
    return std::max(ScreenDriver::MatchImage(shot, playNow, upper, LoadingScreen::PlayNowX, LoadingScreen::PlayNowY),
                    ScreenDriver::MatchImage(shot, playNow, lower, LoadingScreen::PlayNowX,
                                             LoadingScreen::PlayNowY)) >= 0.9;
}

bool MainMenuShown(const Screenshot& shot, const ContentImage& purpleButton)
{
    const Point quit = MainMenu::ButtonPosition(MainMenu::QuitId);
    // The first of the three cells, above its label.
    return ScreenDriver::MatchImage(shot, purpleButton, Rect(0, 0, purpleButton.width, purpleButton.height / 12),
                                    quit.x, quit.y) >= 0.9;
}

bool ButtonShown(const Screenshot& shot, const ContentImage& button, const Rect& place, bool pointedAt)
{
    const int half = button.height / 2;
    return ScreenDriver::MatchImage(shot, button, Rect(0, pointedAt ? half : 0, button.width, half), place.x,
                                    place.y) >= 0.9;
}

bool PlayThroughStageTipAndCharacterChoice(ScreenDriver& game, Screenshot& shot, std::chrono::seconds timeOut)
{
    const ContentImage play = ScreenDriver::LoadContentImage("images/dialog/dlg_playbutton1.png");
    const Rect playNow(200 + 217, 60 + 520 - 61, play.width, play.height / 2);
    const bool choice = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        if (ButtonShown(shot, play, playNow, false) || ButtonShown(shot, play, playNow, true))
            return true;
        game.Click(400, 274);
        return false;
    }, timeOut);
    if (choice)
        game.Click(playNow.x + playNow.width / 2, playNow.y + playNow.height / 2);
    return choice;
}

double HotSpotShown(const Screenshot& shot, const ContentImage& hotSpot, const Point& at)
{
    return ScreenDriver::MatchImage(shot, hotSpot, Rect(0, 0, hotSpot.width, hotSpot.height / 2), at.x, at.y);
}

std::vector<RefPtr<Ball>> LevelPegs(const std::string& content, int stage, int level)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(content);
    StageMgr stages(nullptr);
    EXPECT_TRUE(stages.Load());
    std::vector<RefPtr<Ball>> pegs;
    const StageInfo* info = stages.GetStage(stage);
    const LevelInfo* levelInfo = info != nullptr ? info->GetLevel(level) : nullptr;
    EXPECT_NE(levelInfo, nullptr);
    if (levelInfo != nullptr) {
        const std::string bytes =
            ReadWholeFile(std::filesystem::path(content) / "levels" / (levelInfo->mFile + ".dat"));
        for (const RefPtr<PhysObj>& object :
             ReadLevelBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            if (auto* ball = dynamic_cast<Ball*>(object.Get());
                ball != nullptr && ball->mPegInfo && ball->mStatic && !ball->mMover && ball->mVisible)
                pegs.emplace_back(ball);
    }
    std::filesystem::current_path(previous);
    return pegs;
}

double PegsDrawn(const Screenshot& shot, const ContentImage& strip, const std::vector<RefPtr<Ball>>& pegs)
{
    int drawn = 0;
    for (const RefPtr<Ball>& peg : pegs) {
        const int x = 75 + static_cast<int>(peg->mPos.x - peg->mRadius);
        const int y = 40 + static_cast<int>(peg->mPos.y - peg->mRadius);
        double best = 0.0;
        for (int row = 0; row < 4; ++row)
            best = std::max(best, ScreenDriver::MatchImage(shot, strip, Rect(0, 20 * row, 20, 20), x, y, 16, 1));
        if (best >= 0.85)
            ++drawn;
    }
    return pegs.empty() ? 0.0 : static_cast<double>(drawn) / static_cast<double>(pegs.size());
}

} // namespace Kova::Test
