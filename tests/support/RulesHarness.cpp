#include "tests/support/RulesHarness.h"

#include "framework/core/MersenneTwister.h"
#include "framework/widgets/WidgetManager.h"
#include "game/physics/Ball.h"
#include "game/board/CurrentBoard.h"
#include "game/presentation/FloatingTextMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Kova::Test {

namespace {

std::string Coordinates(float x, float y)
{
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The rules as the game runs them, counted and observed after every update.
class ObservedLogicMgr final : public LogicMgr {
public:
    ObservedLogicMgr(const RulesHost& host, RulesHarness& harness) : LogicMgr(host), mHarness(harness)
    {
    }

    // Counted and observed once the whole step ran (a held step once it is finished).
    void Update() override
    {
        LogicMgr::Update();
        if (!IsStepHeldAtShotStart())
            Observe();
    }
    void FinishStep() override
    {
        LogicMgr::FinishStep();
        Observe();
    }

private:
    void Observe()
    {
        if (mHarness.answersStartDialogs)
            mHarness.AnswerStartDialogs();
        ++mHarness.rulesUpdates;
        if (mHarness.afterRulesUpdate)
            mHarness.afterRulesUpdate();
    }

    RulesHarness& mHarness;
};

} // namespace

void RecordingScene::PlaySound(int soundId, int delay, int minInterval, float pitch, float volume)
{
    sounds.push_back(soundId);
    MatchScene::PlaySound(soundId, delay, minInterval, pitch, volume);
}

void RecordingScene::AddStyleShotRing(float x, float y)
{
    calls.push_back("ring " + Coordinates(x, y));
    MatchScene::AddStyleShotRing(x, y);
}

void RecordingScene::AddCheer(int random, bool side)
{
    calls.push_back("cheer " + std::to_string(random) + (side ? " right" : " left"));
    MatchScene::AddCheer(random, side);
}

void RecordingScene::FlashBumper(PhysObj& bumper)
{
    calls.push_back("bumper");
    MatchScene::FlashBumper(bumper);
}

void RecordingScene::AddStreakBurst(float x, float y)
{
    calls.push_back("streak " + Coordinates(x, y));
    MatchScene::AddStreakBurst(x, y);
}

void RecordingScene::AddSmallStreakBurst(float x, float y)
{
    calls.push_back("smallstreak " + Coordinates(x, y));
    MatchScene::AddSmallStreakBurst(x, y);
}

void RecordingScene::AddBucketCatchGlow(int delay, bool pyramid)
{
    calls.push_back("glow " + std::to_string(delay) + (pyramid ? " pyramid" : ""));
    MatchScene::AddBucketCatchGlow(delay, pyramid);
}

void RecordingScene::AddFeverHoleBurst(float x, float y, int tier)
{
    calls.push_back("feverburst " + Coordinates(x, y) + " " + std::to_string(tier));
    MatchScene::AddFeverHoleBurst(x, y, tier);
}

void RecordingScene::AddSpookyGhost(float x, float y)
{
    calls.push_back("ghost " + Coordinates(x, y));
    MatchScene::AddSpookyGhost(x, y);
}

void RecordingScene::ShowFeverBanner(int value, bool allClear)
{
    calls.push_back("feverbanner " + std::to_string(value) + (allClear ? " allclear" : ""));
    MatchScene::ShowFeverBanner(value, allClear);
}

int RecordingScene::CountSounds(int id) const
{
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), id));
}

int RecordingScene::CountCalls(const std::string& prefix) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&prefix](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

RulesHarness::RulesHarness(std::uint32_t seed, MatchShell shell)
{
    SeedRandomNumbers(seed);
    LogicMgr::ResetFirstPlayerMemory();
    LogicMgr::ResetStylePlacement();
    host.profile = true;
    host.maxAdventureLevelIndex = 10;
    // The match plays without a window.
    app.widgetManager.reset();
    // The rules as the harness records and observes them, on the shell's roles.
    const auto makeRules = [this](Match& match, const RulesHost& roles) {
        scene = std::make_unique<RecordingScene>(match);
        const RulesHost recorded(roles.match, roles.search, roles.records, *scene, *scene, roles.hud, roles.flow,
                                 roles.widget);
        auto rules = std::make_unique<ObservedLogicMgr>(recorded, *this);
        logic = rules.get();
        return rules;
    };
    if (shell == MatchShell::Windowless) {
        driver = std::make_unique<MatchDriver>(host, makeRules);
        return;
    }
    board = std::make_unique<Board>(host, [makeRules](Board& owner) {
        return makeRules(owner.mMatch, owner.GetRulesRoles());
    });
    board->Resize(0, 0, 800, 600);
    SetCurrentBoard(board.get());
}

RulesHarness::~RulesHarness()
{
    board.reset();
    driver.reset();
}

Board& RulesHarness::GetBoard()
{
    EXPECT_NE(board, nullptr) << "a windowless harness has no board";
    return *board;
}

Match& RulesHarness::GetMatch()
{
    return board ? board->mMatch : driver->GetMatch();
}

bool RulesHarness::LoadLevelBytes(const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories("levels");
    environment.WriteBytes("levels/_harness.dat", bytes);
    const bool loaded = board ? board->LoadLevel("levels/_harness.dat") : driver->LoadLevel("levels/_harness.dat");
    states.assign(1, logic->GetFlow().mState);
    return loaded;
}

std::string RulesHarness::CopyDataLevel(const std::string& relativePath)
{
    const std::filesystem::path data = std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path() / "data";
    std::filesystem::create_directories("levels");
    environment.WriteBytes("levels/_base.dat", ReadFileBytes((data / "levels/_base.dat").string()));
    const std::string name = std::filesystem::path(relativePath).filename().string();
    environment.WriteBytes("levels/" + name, ReadFileBytes((data / relativePath).string()));
    return "levels/" + name;
}

bool RulesHarness::LoadDataLevel(const std::string& relativePath)
{
    const std::string path = CopyDataLevel(relativePath);
    const bool loaded = board ? board->LoadLevel(path) : driver->LoadLevel(path);
    states.assign(1, logic->GetFlow().mState);
    return loaded;
}

bool RulesHarness::StartDataLevel(const std::string& relativePath, int gameMode)
{
    CopyDataLevel(relativePath);
    host.gameMode = gameMode;
    // The host still names the level for the rules' reference score.
    host.currentLevel = std::filesystem::path(relativePath).stem().string();
    MatchSetup setup;
    setup.mode = gameMode;
    setup.level.name = host.currentLevel;
    if (board) {
        board->SetMatchSetup(setup);
        board->StartLevel(false);
    } else {
        driver->SetMatchSetup(setup);
        driver->StartLevel(false);
    }
    states.assign(1, logic->GetFlow().mState);
    return !logic->GetLevel().mLevelPegs.empty() && logic->GetFlow().mState == RulesLevelIntro;
}

void RulesHarness::Step()
{
    GetMatch().SubStep(false);
    if (states.empty() || states.back() != logic->GetFlow().mState)
        states.push_back(logic->GetFlow().mState);
}

void RulesHarness::Run(int steps)
{
    for (int i = 0; i < steps; ++i)
        Step();
}

bool RulesHarness::RunUntilState(int state, int limit)
{
    for (int i = 0; i < limit && logic->GetFlow().mState != state; ++i)
        Step();
    return logic->GetFlow().mState == state;
}

Ball* RulesHarness::PlaceBall(float x, float y, float vx, float vy)
{
    logic->SetState(RulesBallInPlay);
    RefPtr<Ball> ball(new Ball(false, &GetMatch().GetWorldToChange()->GetSerials()));
    ball->SetPos(x, y);
    ball->SetVelocity(vx, vy);
    GetMatch().AppendObject(ball.Get());
    return ball.Get();
}

void RulesHarness::AnswerStartDialogs()
{
    // In a window the dialogs show, and the test clicks them itself.
    if (app.widgetManager)
        return;
    Match& match = GetMatch();
    const MatchDialogs& dialogs = match.GetDialogs();
    while (dialogs.openRequest != MatchDialogs::Request::None) {
        if (dialogs.openRequest == MatchDialogs::Request::Stage)
            match.AnswerStageDialog(dialogs.characterFollowsStage);
        else
            match.AnswerCharacterDialog();
    }
}

WidgetManager& RulesHarness::WindowManager()
{
    if (!app.widgetManager)
        app.widgetManager = std::make_unique<WidgetManager>(&app);
    return *app.widgetManager;
}

std::vector<std::string> RulesHarness::TextLines() const
{
    std::vector<std::string> lines;
    for (const FloatingText& text : driver ? driver->GetMatch().GetTexts().GetTexts() : board->mMatch.GetTexts().GetTexts()) {
        std::string joined;
        for (const std::string& line : text.lines)
            joined += (joined.empty() ? "" : "\n") + line;
        lines.push_back(joined);
    }
    return lines;
}

} // namespace Kova::Test
