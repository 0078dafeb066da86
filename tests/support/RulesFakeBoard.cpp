#include "tests/support/RulesFakeBoard.h"

#include <algorithm>

namespace Kova {

RulesFakeBoard::RulesFakeBoard()
{
    level.mLevelsStarted = 1;
    level.mStepCounter = 1;
}

RulesFakeBoard::~RulesFakeBoard()
{
    world.Clear();
    gun = nullptr;
}

PhysObj* RulesFakeBoard::AddPeg(float x, float y, int type, bool variable)
{
    RefPtr<Ball> peg(new Ball(true, serials.Get()));
    peg->SetPos(x, y);
    peg->SetHasPegInfo(true);
    peg->mPegInfo->mPegType = type;
    peg->mPegInfo->mVariable = variable;
    world.AddObject(peg.Get());
    return peg.Get();
}

Hole* RulesFakeBoard::AddHole(const std::string& id, float x, float y, int score)
{
    RefPtr<Hole> hole(new Hole(serials.Get()));
    hole->mId = id;
    hole->SetPos(x, y);
    hole->mScore = score;
    world.AddObject(hole.Get());
    return hole.Get();
}

Ball* RulesFakeBoard::AddBall(float x, float y, int ballId)
{
    RefPtr<Ball> ball(new Ball(false, serials.Get()));
    ball->SetPos(x, y);
    ball->mBallId = ballId;
    ball->mSoundsOn = false;
    world.AddObject(ball.Get());
    return ball.Get();
}

void RulesFakeBoard::AddGun()
{
    gun = new Gun(serials.Get());
}

int RulesFakeBoard::CountSounds(int id) const
{
    return static_cast<int>(
        std::count_if(played.begin(), played.end(), [id](const PlayedSound& sound) { return sound.id == id; }));
}

int RulesFakeBoard::CountCalls(const std::string& prefix) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&prefix](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

std::vector<std::string> RulesFakeBoard::TextLines() const
{
    std::vector<std::string> lines;
    for (const FloatingText& text : texts.GetTexts()) {
        std::string joined;
        for (const std::string& line : text.lines)
            joined += (joined.empty() ? "" : "\n") + line;
        lines.push_back(joined);
    }
    return lines;
}

void RulesFakeBoard::LoadBallIntoGun(bool /*withHat*/)
{
    Record("loadball");
    if (gun)
        gun->LoadBall(new Ball(false, serials.Get()));
}

void RulesFakeBoard::AddFiredBall(Ball& ball)
{
    Record("firedball");
    world.AddObject(&ball);
}

void RulesFakeBoard::RemoveBall(Ball& ball)
{
    Record("removeball");
    const RefPtr<Ball> keep(&ball);
    world.RemoveObject(&ball);
}

void RulesFakeBoard::SelectCharacter(int character, bool snapPose)
{
    Record("select " + std::to_string(character) + (snapPose ? " snap" : ""));
}

void RulesFakeBoard::SetSlowTarget(int speed, int step)
{
    slow.mSlowTargetSpeed = speed;
    Record("slowtarget " + std::to_string(speed) + " " + std::to_string(step));
}

void RulesFakeBoard::StartSlowMotion(int speed, int rampDelay, int targetSpeed, int step)
{
    slow.mSlowMotion = true;
    slow.mSlowTargetSpeed = targetSpeed;
    Record("slowmotion " + std::to_string(speed) + " " + std::to_string(rampDelay) + " " +
           std::to_string(targetSpeed) + " " + std::to_string(step));
}

void RulesFakeBoard::ShowMessageDialog(const std::string& title, const std::string& button,
                                       const std::vector<std::string>& lines, int centreY, bool slideIn)
{
    Record("dialog " + title + "|" + button + "|" + std::to_string(lines.size()) + "|" + std::to_string(centreY) +
           (slideIn ? "|slide" : "|still"));
}

bool RulesFakeBoard::ShowStartDialog(StartDialog dialog, bool slideIn)
{
    Record(std::string(dialog == StartDialog::Stage ? "stagedialog" : "characterdialog") +
           (slideIn ? " slide" : " still"));
    return true;
}

void RulesFakeBoard::CountDuelFever(int player)
{
    Record("duelfever " + std::to_string(player));
}

void RulesFakeBoard::PlaySong(int code, bool /*loop*/)
{
    Record("song " + std::to_string(code));
}

void RulesFakeBoard::SetSongPitch(int semitones)
{
    Record("pitch " + std::to_string(semitones));
}

void RulesFakeBoard::SetSongSection(int section)
{
    Record("section " + std::to_string(section));
}

void RulesFakeBoard::PlaySound(int soundId, int /*delay*/, int minInterval, float pitch, float /*volume*/)
{
    played.push_back({soundId, pitch, minInterval});
}

void RulesFakeBoard::SetBallCount(int n)
{
    Record("ballcount " + std::to_string(n));
    counterBalls = n;
}

void RulesFakeBoard::AddBallsToCounter(int n, bool instant)
{
    Record("addballs " + std::to_string(n) + (instant ? " instant" : ""));
}

void RulesFakeBoard::HoldScoreRollup(int ticks)
{
    Record("holdrollup " + std::to_string(ticks));
}

void RulesFakeBoard::StartShotMeter(int score)
{
    Record("shotmeter " + std::to_string(score));
}

void RulesFakeBoard::AddStyleShotRing(float x, float y)
{
    Record("ring " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
}

void RulesFakeBoard::AddCheer(int random, bool side)
{
    Record("cheer " + std::to_string(random) + (side ? " right" : " left"));
}

void RulesFakeBoard::AddStreakBurst(float /*x*/, float /*y*/)
{
    Record("streak");
}

void RulesFakeBoard::AddSmallStreakBurst(float /*x*/, float /*y*/)
{
    Record("smallstreak");
}

void RulesFakeBoard::AddBucketCatchGlow(int delay, bool pyramid)
{
    Record("glow " + std::to_string(delay) + (pyramid ? " pyramid" : ""));
}

void RulesFakeBoard::AddFeverHoleBurst(float /*x*/, float /*y*/, int tier)
{
    Record("feverburst " + std::to_string(tier));
}

void RulesFakeBoard::AddSpookyGhost(float /*x*/, float /*y*/)
{
    Record("ghost");
}

void RulesFakeBoard::ShowFeverBanner(int value, bool allClear)
{
    Record("feverbanner " + std::to_string(value) + (allClear ? " allclear" : ""));
}

RulesOnFake::RulesOnFake()
{
    fake = std::make_unique<RulesFakeBoard>();
    board = fake.get();
    logic = std::make_unique<LogicMgr>(RulesHost(*fake));
    LogicMgr::ResetStylePlacement();
}

void RulesOnFake::StartLevel(bool resetPlayers)
{
    logic->StartLevel(resetPlayers, false, false);
}

void RulesOnFake::RunIntro(int limit)
{
    for (int i = 0; i < limit && (logic->GetFlow().mState == RulesLevelIntro || logic->GetFlow().mState == RulesWaitForDialogs); ++i)
        StepRules(*logic);
}

} // namespace Kova
