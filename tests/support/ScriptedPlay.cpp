#include "tests/support/ScriptedPlay.h"

#include "framework/core/Md5.h"
#include "framework/resources/DataSync.h"
#include "game/board/Board.h"
#include "game/rules/LogicMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <utility>

namespace Kova::Test {

namespace {

// Updates that run no sub-step: the title card's first fifth.
constexpr int IdleUpdateAllowance = 1000;

// The button an input presses or lets go of, and its click count (negative for the right one).
std::pair<bool MatchInput::*, int> ButtonOf(InputKind kind)
{
    const bool left = kind == InputKind::LeftDown || kind == InputKind::LeftUp;
    return {left ? &MatchInput::leftDown : &MatchInput::rightDown, left ? 1 : -1};
}

bool IsRelease(InputKind kind)
{
    return kind == InputKind::LeftUp || kind == InputKind::RightUp || kind == InputKind::KeyUp;
}

void AppendList(std::ostringstream& out, const int* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out << (i == 0 ? "" : " ") << values[i];
}

void AppendStats(std::ostringstream& out, const ScoreStats& stats)
{
    out << "shots " << stats.mShots << ", best shot " << stats.mBestShot << ", fever score " << stats.mFeverScore
        << ", bucket free balls " << stats.mBucketFreeBalls << ", score free balls ";
    AppendList(out, stats.mScoreFreeBalls, ScoreStats::ScoreFreeBallThresholds);
    out << ", style counts ";
    AppendList(out, stats.mStyleCounts, StyleShotCount);
}

} // namespace

std::string PlayOutcome::ToText() const
{
    std::ostringstream out;
    out << "level over at sub-step " << levelOverSubStep << "\n";
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const ShotOutcome& shot = shots[i];
        out << "shot " << i + 1 << ": sub-step " << shot.subStep << ", player " << shot.player << ", score "
            << shot.score << ", balls left " << shot.ballsLeft << ", free balls " << shot.freeBalls
            << ", style shots";
        if (shot.styleShots.empty())
            out << " none";
        for (const int id : shot.styleShots)
            out << " " << id;
        out << "\n";
    }
    out << "result kind " << resultKind << ", shown result " << shownResult << ", result showing "
        << (resultShown ? "yes" : "no") << "\n";
    for (std::size_t p = 0; p < scores.size(); ++p) {
        out << "player " << p << ": score " << scores[p] << ", ";
        AppendStats(out, stats[p]);
        out << "\n";
    }
    out << "states";
    for (const int state : states)
        out << " " << state;
    out << "\n";
    return out.str();
}

ScriptedPlay::ScriptedPlay(RulesHarness& harness) : mHarness(harness), mFirstUpdate(harness.rulesUpdates)
{
    mHarness.afterRulesUpdate = [this] {
        Observe();
        if (onSubStep)
            onSubStep(*this, SubStep());
    };
}

ScriptedPlay::~ScriptedPlay()
{
    mHarness.afterRulesUpdate = nullptr;
}

void ScriptedPlay::Observe()
{
    const LogicMgr& logic = mHarness.Logic();
    const int state = logic.GetFlow().mState;
    if (!mOutcome.states.empty() && mOutcome.states.back() == state)
        return;
    mOutcome.states.push_back(state);
    if (state == RulesBallInPlay && !mShotOpen) {
        mShotOpen = true;
        const int player = logic.mPlayers.mCurPlayer == 1 ? 1 : 0;
        ShotOutcome shot;
        shot.subStep = SubStep();
        shot.player = player;
        mOutcome.shots.push_back(shot);
        mShotScoreBefore = logic.mPlayers.mScores[static_cast<std::size_t>(player)];
        mShotBallsAfterFiring = logic.mPlayers.mBallsLeft[static_cast<std::size_t>(player)];
        mShotStyleBefore = logic.GetLevel().mStyleShotCounts;
    } else if (state == RulesAiming || state == RulesLevelOver) {
        CloseShot();
    }
    if (state == RulesLevelOver && mOutcome.levelOverSubStep < 0)
        mOutcome.levelOverSubStep = SubStep();
}

void ScriptedPlay::CloseShot()
{
    if (!mShotOpen)
        return;
    mShotOpen = false;
    const LogicMgr& logic = mHarness.Logic();
    ShotOutcome& shot = mOutcome.shots.back();
    const auto player = static_cast<std::size_t>(shot.player);
    shot.score = logic.mPlayers.mScores[player] - mShotScoreBefore;
    shot.ballsLeft = logic.mPlayers.mBallsLeft[player];
    shot.freeBalls = shot.ballsLeft - mShotBallsAfterFiring;
    for (std::size_t id = 0; id < logic.GetLevel().mStyleShotCounts.size(); ++id) {
        const int before = id < mShotStyleBefore.size() ? mShotStyleBefore[id] : 0;
        for (int n = before; n < logic.GetLevel().mStyleShotCounts[id]; ++n)
            shot.styleShots.push_back(static_cast<int>(id));
    }
}

void ScriptedPlay::Deliver(const ScriptedInput& input)
{
    const MatchInput& current = mHarness.GetMatch().GetInput();
    const auto [button, clickCount] = ButtonOf(input.kind);
    if (!IsRelease(input.kind) && input.player >= 0 && input.player != mHarness.Logic().mPlayers.mCurPlayer)
        return;
    // A button never pressed on the board is not released to it.
    if ((input.kind == InputKind::LeftUp || input.kind == InputKind::RightUp) && !(current.*button))
        return;
    ++mOutcome.delivered[static_cast<std::size_t>(input.kind)];
    if (mHarness.board)
        DeliverToBoard(input);
    else
        DeliverToRecord(input);
}

void ScriptedPlay::DeliverToBoard(const ScriptedInput& input)
{
    Board& board = *mHarness.board;
    MatchInput& held = board.mMatch.input;
    const auto [button, clickCount] = ButtonOf(input.kind);

    // The board covers the window: the pointer is always over it.
    board.mIsOver = true;
    // As a widget manager moves its pointer: a drag while a button is held, else a move when it moved.
    const auto pointTo = [&](int x, int y) {
        const bool moved = x != held.mouseX || y != held.mouseY;
        held.mouseX = x;
        held.mouseY = y;
        if (held.leftDown || held.rightDown || held.middleDown)
            board.MouseDrag(x, y);
        else if (moved)
            board.MouseMove(x, y);
    };
    const bool keyInRange = input.value >= 0 && input.value < MatchInput::KeyCount;

    switch (input.kind) {
    case InputKind::Move:
        pointTo(input.x, input.y);
        break;
    case InputKind::LeftDown:
    case InputKind::RightDown:
        held.*button = true;
        pointTo(input.x, input.y);
        board.MouseDown(input.x, input.y, clickCount);
        break;
    case InputKind::LeftUp:
    case InputKind::RightUp:
        held.*button = false;
        board.MouseUp(input.x, input.y, clickCount);
        pointTo(input.x, input.y);
        break;
    case InputKind::Wheel:
        board.MouseWheel(input.value);
        break;
    case InputKind::KeyDown:
        if (keyInRange)
            held.keyDown[static_cast<std::size_t>(input.value)] = true;
        board.KeyDown(input.value);
        break;
    case InputKind::KeyUp:
        if (keyInRange)
            held.keyDown[static_cast<std::size_t>(input.value)] = false;
        board.KeyUp(input.value);
        break;
    }
}

void ScriptedPlay::DeliverToRecord(const ScriptedInput& input)
{
    constexpr int KeyEnter = 13;
    constexpr int KeyLeft = 37;
    constexpr int KeyRight = 39;
    using Kind = MatchInput::Action::Kind;
    Match& match = mHarness.GetMatch();
    MatchInput& held = match.input;
    const auto [button, clickCount] = ButtonOf(input.kind);

    const bool paused = match.GetDialogs().pauseCount > 0;
    const auto pointTo = [&](int x, int y) {
        const bool moved = x != held.mouseX || y != held.mouseY;
        held.mouseX = x;
        held.mouseY = y;
        if (held.leftDown || held.rightDown || held.middleDown)
            held.Add(Kind::Drag, x, y);
        else if (moved)
            held.Add(Kind::Move);
    };
    const auto press = [&](int x, int y, int count) {
        if (!paused && mInPlayArea)
            held.Add(Kind::Press, x, y, count);
    };
    const auto release = [&](int count) {
        if (!paused && !match.GetRules().mSetup.mReplay)
            held.Add(Kind::Release, 0, 0, count);
    };
    const bool keyInRange = input.value >= 0 && input.value < MatchInput::KeyCount;
    const bool keysTaken = match.GetDialogs().boardDialogUp || paused;

    switch (input.kind) {
    case InputKind::Move:
        pointTo(input.x, input.y);
        break;
    case InputKind::LeftDown:
    case InputKind::RightDown:
        held.*button = true;
        pointTo(input.x, input.y);
        press(input.x, input.y, clickCount);
        break;
    case InputKind::LeftUp:
    case InputKind::RightUp:
        held.*button = false;
        release(clickCount);
        pointTo(input.x, input.y);
        break;
    case InputKind::Wheel:
        if (!paused)
            held.Add(Kind::Turn, 0, 0, input.value);
        break;
    case InputKind::KeyDown:
        if (keyInRange)
            held.keyDown[static_cast<std::size_t>(input.value)] = true;
        if (keysTaken)
            break;
        if (input.value == KeyEnter)
            press(held.mouseX, held.mouseY, 1);
        else if (input.value == KeyLeft || input.value == KeyRight)
            held.Add(Kind::Turn, 0, 0, input.value == KeyLeft ? -1 : 1);
        break;
    case InputKind::KeyUp:
        if (keyInRange)
            held.keyDown[static_cast<std::size_t>(input.value)] = false;
        if (!keysTaken && input.value == KeyEnter)
            release(1);
        break;
    }
}

void ScriptedPlay::Update()
{
    if (mHarness.board) {
        mHarness.board->Update();
        return;
    }
    Match& match = mHarness.GetMatch();
    const bool free = match.GetDialogs().pauseCount == 0 && !match.GetDialogs().slotMachineShown;
    if (mHarness.driver->Update(MatchInput(match.GetInput())) == MatchOpening::Pace::Play)
        mInPlayArea = free;
}

PlayOutcome ScriptedPlay::Play(const InputScript& script, int maxSubSteps, int untilState)
{
    const auto earlier = [](const ScriptedInput& a, const ScriptedInput& b) { return a.subStep < b.subStep; };
    EXPECT_TRUE(std::is_sorted(script.begin(), script.end(), earlier)) << "a script's inputs go in sub-step order";

    LogicMgr& logic = mHarness.Logic();
    Match& match = mHarness.GetMatch();
    mOutcome = PlayOutcome{};
    mOutcome.states.push_back(logic.GetFlow().mState);
    mShotOpen = false;

    const auto reached = [&] {
        return std::find(mOutcome.states.begin(), mOutcome.states.end(), untilState) != mOutcome.states.end();
    };
    std::size_t next = 0;
    for (int update = 0; update < maxSubSteps + IdleUpdateAllowance && SubStep() < maxSubSteps && !reached();
         ++update) {
        while (next < script.size() && script[next].subStep <= SubStep())
            Deliver(script[next++]);
        if (onInput)
            onInput(*this, match.GetInput());
        const int before = SubStep();
        Update();
        mOutcome.longestUpdate = std::max(mOutcome.longestUpdate, SubStep() - before);
        Observe();
        if (onUpdate)
            onUpdate(*this, SubStep());
    }
    CloseShot();

    if (mOutcome.levelOverSubStep >= 0)
        mOutcome.resultKind = static_cast<int>(match.GetLevel().mLevelResult);
    mOutcome.shownResult = static_cast<int>(logic.GetPresentation().mShownResult);
    mOutcome.resultShown = logic.GetPresentation().mResultShown;
    mOutcome.scores = logic.mPlayers.mScores;
    mOutcome.stats = logic.GetLevel().mPlayerStats;
    return mOutcome;
}

std::string BoardStateHash(Board& board)
{
    return MatchStateHash(board.mMatch);
}

std::string MatchStateHash(Match& match)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(4096);
    match.SyncState(sync);
    sync.ResolvePointerFixups();
    writer.FlushBits();
    return Md5Hex(writer.GetData(), writer.GetDataLength());
}

} // namespace Kova::Test
