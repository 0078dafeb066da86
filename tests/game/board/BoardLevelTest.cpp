// Loading a level onto the board (base level, background, load errors) and
// the board's object lists.

#include "tests/game/board/BoardTestSupport.h"

#include "framework/graphics/MemoryImage.h"
#include "framework/resources/DataSync.h"
#include "game/match/MatchPresentation.h"
#include "game/physics/Gun.h"
#include "game/physics/Line.h"
#include "game/physics/Poly.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/ImageMgr.h"
#include "tests/support/BoardTestSeam.h"

namespace Kova::Test {
namespace {

RefPtr<PhysObj> MakePeg(float x, float y)
{
    RefPtr<Ball> peg(new Ball(true));
    peg->SetRadius(10);
    peg->Teleport(x, y);
    return RefPtr<PhysObj>(peg.Get());
}

PhysObjList TwoPegs()
{
    return {MakePeg(100, 200), MakePeg(200, 200)};
}

class BoardLevelTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        SetImageMgr(&images);
    }
    void TearDown() override
    {
        BoardFixture::TearDown();
        SetImageMgr(nullptr);
    }

    // The background object on the board, or null.
    PhysObj* Background() const
    {
        for (const RefPtr<PhysObj>& object : board->mMatch.GetWorld().GetObjects())
            if (object->mBackground)
                return object.Get();
        return nullptr;
    }

    ImageMgr images;
};

TEST_F(BoardLevelTest, UnderscoreLevelsReadNoBaseAndNoBackground)
{
    environment.WriteLevel("levels/_base.dat", {RefPtr<PhysObj>(new Line(0, 0, 0, 560))});
    environment.WriteLevel("levels/_solo.dat", TwoPegs());
    environment.WritePng("levels/_solo.png", 646, 543);
    ASSERT_TRUE(board->LoadLevel("levels/_solo.dat"));
    EXPECT_TRUE(board->mMatch.GetLevel().mBaseless);
    EXPECT_EQ(board->mMatch.GetWorld().GetObjects().size(), 2u);
    EXPECT_EQ(Background(), nullptr);
    EXPECT_EQ(board->mMatch.GetLevel().mLevelPath, "levels/_solo.dat");
    EXPECT_EQ(host.levelsLoaded, 1);
}

TEST_F(BoardLevelTest, BaseObjectsComeFirstThenTheBackgroundThenTheLevel)
{
    // Without a base file the level loads on its own.
    environment.WriteLevel("levels/plain.dat", TwoPegs());
    ASSERT_TRUE(board->LoadLevel("levels/plain.dat"));
    EXPECT_EQ(board->mMatch.GetWorld().GetObjects().size(), 2u);
    EXPECT_TRUE(host.messages.empty());

    environment.WriteLevel("levels/_base.dat", {RefPtr<PhysObj>(new Line(0, 0, 0, 560))});
    environment.WritePng("levels/plain.png", 646, 543);
    ASSERT_TRUE(board->LoadLevel("levels/plain.dat"));
    ASSERT_EQ(board->mMatch.GetWorld().GetObjects().size(), 4u);
    EXPECT_EQ(board->mMatch.GetWorld().GetObjects()[0]->GetType(), PhysObjTypeLine);
    EXPECT_TRUE(board->mMatch.GetWorld().GetObjects()[0]->mBaseObj);
    EXPECT_TRUE(board->mMatch.GetWorld().GetObjects()[1]->mBackground);
    EXPECT_TRUE(board->mMatch.GetWorld().GetObjects()[1]->mBaseObj);
    EXPECT_FALSE(board->mMatch.GetWorld().GetObjects()[1]->mCollidable);
    EXPECT_FALSE(board->mMatch.GetWorld().GetObjects()[2]->mBaseObj);
    EXPECT_FALSE(board->mMatch.GetWorld().GetObjects()[3]->mBaseObj);
    EXPECT_EQ(board->GetLinks().mBackgroundImage, board->mMatch.GetWorld().GetObjects()[1]->mImage);
}

TEST_F(BoardLevelTest, BackgroundPlacementBySize)
{
    const struct {
        int width, height;
        float x, y;
        bool large;
    } cases[] = {{646, 543, 325, 284, true}, {300, 200, 325, 260, false}, {640, 480, 325, 260, true}};
    environment.WriteLevel("levels/room.dat", TwoPegs());
    for (const auto& c : cases) {
        environment.WritePng("levels/room.png", c.width, c.height);
        ASSERT_TRUE(board->LoadLevel("levels/room.dat"));
        const PhysObj* background = Background();
        ASSERT_NE(background, nullptr) << c.width;
        EXPECT_NEAR(background->GetCenterX(), c.x, 0.5f) << c.width;
        EXPECT_NEAR(background->GetCenterY(), c.y, 0.5f) << c.width;
        EXPECT_EQ(board->mMatch.GetLevel().mLargeBackground, c.large) << c.width;
    }
}

TEST_F(BoardLevelTest, MissingBackgroundIsGeneratedOnlyWhenThePathIsKept)
{
    environment.WriteLevel("levels/pack.dat", TwoPegs());
    ASSERT_TRUE(board->LoadLevel("levels/pack.dat"));
    EXPECT_EQ(Background(), nullptr);

    BoardTestSeam::FlowOf(*board).mKeepLevelPath = true;
    ASSERT_TRUE(board->LoadLevel("levels/pack.dat"));
    PhysObj* background = Background();
    ASSERT_NE(background, nullptr);
    EXPECT_FALSE(background->mImageWasCached);
    auto* image = dynamic_cast<MemoryImage*>(background->mImage);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 646);
    ASSERT_EQ(image->GetHeight(), 543);
    const std::uint32_t* bits = image->GetBits();
    // Row y is blue 120 - 0.2 y, truncated.
    for (const auto& [row, blue] : {std::pair{0, 120u}, {100, 100u}, {542, 11u}}) {
        EXPECT_EQ(bits[row * 646] & 0xFFFFFFu, blue) << row;
        EXPECT_EQ(bits[row * 646 + 645] & 0xFFFFFFu, blue) << row;
    }
    EXPECT_NEAR(background->GetCenterY(), 284.0f, 0.5f);
}

TEST_F(BoardLevelTest, BadFilesShowTheLoadErrorAndLeaveAFullyResetBoard)
{
    environment.WriteLevel("levels/good.dat", TwoPegs());
    std::vector<std::uint8_t> tooNew = WriteLevelBytes(TwoPegs(), true);
    tooNew[0] = 83;
    environment.WriteBytes("levels/new.dat", tooNew);
    std::vector<std::uint8_t> shortFile = WriteLevelBytes(TwoPegs(), true);
    shortFile.resize(shortFile.size() / 2);
    environment.WriteBytes("levels/short.dat", shortFile);

    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"levels/new.dat", "17|Load Error|Save game version is too new.|Ok|3"},
        {"levels/short.dat", "17|Load Error|Invalid Save Game|Ok|3"},
        {"levels/missing.dat", nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(board->LoadLevel("levels/good.dat"));
        board->mMatch.level.mCharacterForced = true;
        host.messages.clear();
        EXPECT_FALSE(board->LoadLevel(c.path)) << c.path;
        if (c.message != nullptr)
            EXPECT_EQ(host.messages, std::vector<std::string>{c.message}) << c.path;
        else
            EXPECT_TRUE(host.messages.empty()) << c.path;
        EXPECT_TRUE(board->mMatch.GetWorld().GetObjects().empty()) << c.path;
        EXPECT_TRUE(board->mMatch.GetLevel().mLevelPath.empty()) << c.path;
        EXPECT_FALSE(board->mMatch.GetLevel().mCharacterForced) << c.path;
        EXPECT_EQ(rules->calls.back(), "Reset full") << c.path;
    }

    // A damaged base level names itself.
    environment.WriteBytes("levels/_base.dat", shortFile);
    host.messages.clear();
    EXPECT_FALSE(board->LoadLevel("levels/good.dat"));
    EXPECT_EQ(host.messages, std::vector<std::string>{"17|Load Error|Invalid _base Level|Ok|3"});
}

TEST_F(BoardLevelTest, TheMatchReadsAndPlacesALevelWithoutAWidget)
{
    environment.WriteLevel("levels/solo.dat", TwoPegs());
    std::vector<std::uint8_t> shortFile = WriteLevelBytes(TwoPegs(), true);
    shortFile.resize(shortFile.size() / 2);
    environment.WriteBytes("levels/short.dat", shortFile);

    // Reading and placing a level reaches no widget part.
    FailingPresentation presentation;
    Match match(host, presentation);
    PhysObjList objects;
    EXPECT_FALSE(match.ReadLevelObjects(objects, "levels/missing.dat"));
    EXPECT_TRUE(objects.empty());
    EXPECT_THROW(match.ReadLevelObjects(objects, "levels/short.dat"), DataReaderException);
    ASSERT_TRUE(match.ReadLevelObjects(objects, "levels/solo.dat"));
    ASSERT_EQ(objects.size(), 2u);
    // Numbered from the match's own count: the two pegs, read after the short file's one.
    EXPECT_LT(objects[0]->mSerial, objects[1]->mSerial);
    EXPECT_GT(objects[0]->mSerial, 0);
    const PhysObjList base = {RefPtr<PhysObj>(new Line(0, 0, 0, 560))};
    RefPtr<PhysObj> background(new Poly);
    background->mBaseObj = true;
    match.PlaceLevelObjects(base, background, objects);
    const PhysObjList& placed = match.GetWorld().GetObjects();
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0], base[0]);
    EXPECT_EQ(placed[1], background);
    EXPECT_EQ(placed[2], objects[0]);
    EXPECT_EQ(placed[3], objects[1]);
    EXPECT_TRUE(placed[0]->mBaseObj);
    EXPECT_FALSE(placed[2]->mBaseObj);

    // Its scene is its own: a hatted ball that leaves drops its hat into the match's effects.
    RefPtr<Ball> ball(new Ball(false, &match.GetWorldToChange()->GetSerials()));
    ball->Teleport(300, 300);
    Ball* hat = ball->AttachHelperBall(true);
    ASSERT_NE(hat, nullptr);
    match.AddHat(*hat);
    match.AddFiredBall(*ball);
    match.RemoveBall(*ball);
    EXPECT_EQ(match.GetWorld().GetObjects().size(), 4u);
    EXPECT_NE(match.GetEffects().FindEffect(EffectType::HatFall), nullptr);
}

TEST_F(BoardLevelTest, TheMatchAsksForTheDialogsBeforeTheLevelWithoutAWidget)
{
    class DialogsOnly final : public FailingPresentation {
    public:
        void StartDialogOpened(StartDialog dialog, bool) override { opened.push_back(dialog); }
        void StartDialogAnswered() override { ++answered; }
        std::vector<StartDialog> opened;
        int answered = 0;
    };
    DialogsOnly presentation;
    Match match(host, presentation);
    match.SetRules(std::make_unique<Kova::Test::ScriptedRules>(*board));
    match.level.mGameMode = GameModeQuickPlay;
    match.level.mLevelsSinceResume = 1;
    host.stageTip = {true, "", "Aim well.", -1};

    ASSERT_TRUE(match.ShowStartDialog(StartDialog::Stage, true));
    EXPECT_EQ(match.GetDialogs().openRequest, MatchDialogs::Request::Stage);
    EXPECT_TRUE(match.GetDialogs().boardDialogUp);
    match.AnswerStageDialog(match.GetDialogs().characterFollowsStage);
    EXPECT_EQ(match.GetOpening().startDelay, Match::AfterStageDelay);
    EXPECT_EQ(match.GetDialogs().openRequest, MatchDialogs::Request::Character) << "outside the adventure the choice follows";
    match.AnswerCharacterDialog();
    EXPECT_EQ(match.GetDialogs().openRequest, MatchDialogs::Request::None);
    EXPECT_FALSE(match.GetDialogs().boardDialogUp);
    EXPECT_EQ(presentation.opened, (std::vector<StartDialog>{StartDialog::Stage, StartDialog::Character}));
    EXPECT_EQ(presentation.answered, 2);

    // A resumed game and a replay file ask for none.
    match.level.mLevelsSinceResume = 2;
    EXPECT_FALSE(match.ShowStartDialog(StartDialog::Stage, true));
    match.SetPlayingReplayFile(true);
    EXPECT_FALSE(match.ShowStartDialog(StartDialog::Character, true));
    EXPECT_EQ(presentation.opened.size(), 2u);
}

TEST_F(BoardLevelTest, TheMatchPacesItsOpeningWithoutAWidget)
{
    using Pace = MatchOpening::Pace;
    // Updates until play starts, after `delay` held ones.
    const auto updatesToPlay = [&](int delay, bool fast, bool sliding) {
        FailingPresentation presentation;
        Match match(host, presentation);
        match.SetUpTitleCurves();
        match.SetStartDelay(delay);
        match.input.rightDown = fast;
        int updates = 0;
        while (match.AdvanceOpening(sliding, false) == Pace::Held && updates < 1000)
            ++updates;
        return updates;
    };
    const int normal = updatesToPlay(0, false, false);
    EXPECT_GT(normal, 10) << "play waits for the title card to come a fifth in";
    EXPECT_EQ(updatesToPlay(3, false, false), normal + 3) << "a hold on the start comes first";
    // The update that plays is not counted: it is the eighth as far in.
    EXPECT_EQ(updatesToPlay(0, true, false) + 1, (normal + 1 + 7) / 8)
        << "the right button moves the card eight times as fast";
    EXPECT_EQ(updatesToPlay(0, false, true), 1000) << "the card waits while the board slides";
}

TEST_F(BoardLevelTest, MovingBallsTakeTheFirstFreeIndex)
{
    std::vector<RefPtr<Ball>> balls;
    for (int i = 0; i < 4; ++i) {
        balls.emplace_back(new Ball(false));
        balls.back()->mBallId = 50 + i;
    }
    board->AddPhysObj(balls[0].Get());
    board->AddPhysObj(balls[1].Get());
    board->AddPhysObj(balls[2].Get());
    EXPECT_EQ(balls[0]->mBallId, 0);
    EXPECT_EQ(balls[1]->mBallId, 1);
    EXPECT_EQ(balls[2]->mBallId, 2);
    board->mMatch.RemoveObject(balls[0].Get());
    board->AddPhysObj(balls[3].Get());
    EXPECT_EQ(balls[3]->mBallId, 0);
    EXPECT_EQ(board->mMatch.GetWorld().GetBalls().size(), 3u);

    // A hat ball is an object but not a ball in play.
    RefPtr<Ball> hat(new Ball(false));
    hat->mIsHat = true;
    hat->mBallId = 77;
    board->AddPhysObj(hat.Get());
    EXPECT_EQ(hat->mBallId, 77);
    EXPECT_EQ(board->mMatch.GetWorld().GetBalls().size(), 3u);
    EXPECT_EQ(board->mMatch.GetWorld().GetObjects().size(), 4u);
}

TEST_F(BoardLevelTest, RemovingABallWithAHatRemovesTheHatBall)
{
    RefPtr<Ball> ball(new Ball(false));
    ball->Teleport(300, 300);
    ball->AttachHelperBall(true);
    ASSERT_TRUE(ball->mHat);
    RefPtr<Ball> hat = ball->mHat;
    board->AddPhysObj(ball.Get());
    board->AddPhysObj(hat.Get());
    ASSERT_EQ(board->mMatch.GetWorld().GetObjects().size(), 2u);
    board->mMatch.RemoveObject(ball.Get());
    EXPECT_TRUE(board->mMatch.GetWorld().GetObjects().empty());
    EXPECT_TRUE(board->mMatch.GetWorld().GetBalls().empty());
    EXPECT_FALSE(ball->mHat);
    EXPECT_FALSE(board->mMatch.GetWorld().GetCollisionMgr().IsRegistered(*hat));
    // The hat falls from where it is drawn: still swooping in, 200 to the side and above.
    const Effect* fall = board->mMatch.GetEffects().FindEffect(EffectType::HatFall);
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->x, ball->HatAnchor().x);
    EXPECT_EQ(fall->y, ball->HatAnchor().y);
    EXPECT_FLOAT_EQ(fall->x, 500);
    EXPECT_FLOAT_EQ(fall->y, 100);
    EXPECT_EQ(fall->param, 1) << "it still held a hat ball";
    // Removing what is not there changes nothing.
    board->mMatch.RemoveObject(ball.Get());
    EXPECT_TRUE(board->mMatch.GetWorld().GetObjects().empty());
}

TEST_F(BoardLevelTest, ObjectsMoveInTheList)
{
    PhysObjList objects = {MakePeg(1, 1), MakePeg(2, 2), MakePeg(3, 3)};
    for (const RefPtr<PhysObj>& object : objects)
        board->AddPhysObj(object.Get());
    auto order = [this] {
        std::vector<float> xs;
        for (const RefPtr<PhysObj>& object : board->mMatch.GetWorld().GetObjects())
            xs.push_back(object->GetCenterX());
        return xs;
    };
    EXPECT_FALSE(board->MovePhysObjToIndex(objects[0].Get(), -1));
    EXPECT_FALSE(board->MovePhysObjToIndex(objects[0].Get(), 4));
    RefPtr<PhysObj> stranger = MakePeg(9, 9);
    EXPECT_FALSE(board->MovePhysObjToIndex(stranger.Get(), 1));
    EXPECT_TRUE(board->MovePhysObjToIndex(objects[1].Get(), 1));
    EXPECT_EQ(order(), (std::vector<float>{1, 2, 3}));
    EXPECT_TRUE(board->MovePhysObjToIndex(objects[0].Get(), 3));
    EXPECT_EQ(order(), (std::vector<float>{2, 3, 1}));
    EXPECT_TRUE(board->MovePhysObjToIndex(objects[0].Get(), 0));
    EXPECT_EQ(order(), (std::vector<float>{1, 2, 3}));
    EXPECT_TRUE(board->MovePhysObjToIndex(objects[2].Get(), 1));
    EXPECT_EQ(order(), (std::vector<float>{1, 3, 2}));
    EXPECT_EQ(board->FindPhysObj(objects[2].Get(), false), 1u);
    EXPECT_EQ(board->FindPhysObj(objects[2].Get(), true), 2u);
    EXPECT_EQ(board->FindPhysObj(stranger.Get(), true), 3u);
}

} // namespace
} // namespace Kova::Test
