// The challenge panels' help bubbles: the objective lines, hovering the two
// panels, the panels' highlight, and the board's input around the bubbles.

#include "BoardTestSupport.h"

#include "game/board/InterfaceMgr.h"
#include "game/presentation/SpeechBubble.h"
#include "game/content/StyleShots.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"

namespace Kova::Test {
namespace {

class BoardHelpTest : public BoardFixture {
public:
    void SetUp() override
    {
        BoardFixture::SetUp();
        challenge = new TrophyInfo;
        challenge->mId = 5;
        challenge->mDesc = "Clear it fast.";
        challenge->mLevels = {"spiral"};
        board->mMatch.level.mTrophy = challenge;
    }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        const std::string text = board->BuildObjectiveText();
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return lines;
    }

    static constexpr int LeftX = 150;
    static constexpr int RightX = 520;
    static constexpr int PanelY = 20;
    RefPtr<TrophyInfo> challenge;
};

TEST_F(BoardHelpTest, ObjectiveLines)
{
    struct Case {
        const char* name;
        std::function<void()> set;
        std::vector<std::string> lines;
    };
    const std::string orange = "^880000^You must clear the orange pegs.^oldclr^";
    const std::vector<Case> cases = {
        {"plain", [] {}, {orange}},
        {"clear the level", [this] { challenge->mClearLevel = true; }, {"^880000^You must clear this level.^oldclr^"}},
        {"opponents", [this] { challenge->mOpponents.resize(1); },
         {"^880000^You must defeat your opponent!^oldclr^"}},
        {"no forced win, score still needed",
         [this] {
             challenge->mNoForceWin = true;
             challenge->mScoreReq = 250000;
             rules->mPlayers.mScores[0] = 10000;
         },
         {"^880000^You still need 240,000 points.^oldclr^"}},
        {"score reached",
         [this] {
             challenge->mScoreReq = 1000;
             rules->mPlayers.mScores[0] = 1000;
         },
         {orange, "^008800^You have at least 1,000 points.^oldclr^"}},
        {"two levels to go",
         [this] { challenge->mLevels = {"a", "b", "c"}; },
         {orange, "^cc4400^You have 2 more levels to complete.^oldclr^"}},
        {"one level to go",
         [this] {
             challenge->mLevels = {"a", "b", "c"};
             board->mMatch.level.mChallengeLevel = 1;
         },
         {orange, "^cc4400^You have 1 more level to complete.^oldclr^"}},
        {"last level",
         [this] {
             challenge->mLevels = {"a", "b", "c"};
             board->mMatch.level.mChallengeLevel = 2;
         },
         {orange, "^008800^You made it to the last of 3 levels!^oldclr^"}},
        {"ceiling, 40,000 under",
         [this] {
             challenge->mScoreCeil = 100000;
             rules->mPlayers.mScores[0] = 60000;
         },
         {orange, "^888800^Watch out! You're only 40,000 points under the max!^oldclr^"}},
        {"ceiling, 60,000 under",
         [this] {
             challenge->mScoreCeil = 100000;
             rules->mPlayers.mScores[0] = 40000;
         },
         {orange, "^008800^You're 60,000 points under the max.^oldclr^"}},
        {"ceiling, at it",
         [this] {
             challenge->mScoreCeil = 100000;
             rules->mPlayers.mScores[0] = 100000;
         },
         {orange, "^888800^Watch out! You're only 0 points under the max!^oldclr^"}},
        {"ceiling, above it",
         [this] {
             challenge->mScoreCeil = 100000;
             rules->mPlayers.mScores[0] = 101500;
         },
         {orange, "^880000^You're 1,500 points above the max.^oldclr^"}},
        {"style points and unique style shots",
         [this] {
             challenge->mStyleScoreReq = 20000;
             challenge->mUniqueStyleShotsReq = 3;
         },
         {orange, "^880000^You still need 20,000 style shot points.",
          "^880000^You still need 3 unique style shots."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *challenge = TrophyInfo{};
        challenge->mLevels = {"spiral"};
        rules->mPlayers.mScores = {0, 0};
        board->mMatch.level.mChallengeLevel = 0;
        c.set();
        EXPECT_EQ(Lines(), c.lines);
    }
    board->mMatch.level.mTrophy = nullptr;
    EXPECT_EQ(board->BuildObjectiveText(), "");
}

TEST_F(BoardHelpTest, StyleShotLinesAndThePluralRule)
{
    int plain = -1;
    int endsInS = -1;
    for (int id = 0; id < RulesStyleShotCount; ++id) {
        const std::string name = GetStyleShotName(id, 0);
        if (name.empty())
            continue;
        if (name.back() == 's' && endsInS < 0)
            endsInS = id;
        if (name.back() != 's' && plain < 0)
            plain = id;
    }
    ASSERT_GE(plain, 0);
    ASSERT_GE(endsInS, 0);
    const std::string plainName = GetStyleShotName(plain, 0);
    const std::string sName = GetStyleShotName(endsInS, 0);
    challenge->mNoForceWin = true;
    challenge->mStyleShots[static_cast<std::size_t>(plain)] = 3;
    challenge->mStyleShots[static_cast<std::size_t>(endsInS)] = 2;

    struct Case {
        int plainLeft;
        int sLeft;
        std::string plainLine;
        std::string sLine;
    };
    const std::vector<Case> cases = {
        {2, 2, "^880000^You still need 2 " + plainName + "s.", "^880000^You still need 2 " + sName + "."},
        {1, 1, "^880000^You still need 1 " + plainName + ".", "^880000^You still need 1 " + sName + "."},
        {0, 0, "^880000^You have at least 3 " + plainName + "s.", "^880000^You have at least 2 " + sName + "."},
    };
    for (const Case& c : cases) {
        rules->mSetup.mStyleShotsLeft[static_cast<std::size_t>(plain)] = c.plainLeft;
        rules->mSetup.mStyleShotsLeft[static_cast<std::size_t>(endsInS)] = c.sLeft;
        const std::vector<std::string> expected =
            plain < endsInS ? std::vector<std::string>{c.plainLine, c.sLine} : std::vector<std::string>{c.sLine, c.plainLine};
        EXPECT_EQ(Lines(), expected);
    }
}

TEST_F(BoardHelpTest, HoveringThePanels)
{
    ShowAndStart();
    host.challengeBests[5] = 123456;
    rules->mPlayers.mScores[0] = 0;
    challenge->mScoreReq = 5000;
    SetMouse(LeftX, PanelY);
    board->Update();
    ASSERT_NE(board->GetHelp().mHelpBubble, nullptr);
    EXPECT_EQ(board->GetHelp().mHelpBubbleKind, 3);
    EXPECT_EQ(board->GetHelp().mHelpBubble->justification, 2);
    const std::string shown = board->GetHelp().mHelpBubble->text;
    EXPECT_NE(shown.find("5,000"), std::string::npos);

    // An open bubble keeps its numbers.
    rules->mPlayers.mScores[0] = 1000;
    board->Update();
    EXPECT_EQ(board->GetHelp().mHelpBubble->text, shown);
    EXPECT_TRUE(board->GetHelp().mClosingBubbles.empty());

    // Straight to the right panel: one update closes one bubble and opens the other.
    SetMouse(RightX, PanelY);
    board->Update();
    ASSERT_NE(board->GetHelp().mHelpBubble, nullptr);
    EXPECT_EQ(board->GetHelp().mHelpBubbleKind, 1);
    EXPECT_EQ(board->GetHelp().mHelpBubble->text, "Clear it fast.\n\nYour Best: 123,456");
    ASSERT_EQ(board->GetHelp().mClosingBubbles.size(), 1u);
    EXPECT_EQ(board->GetHelp().mClosingBubbles[0]->text, shown);

    // The in-game description comes first; away from the panels the bubble closes and goes.
    SetMouse(400, 300);
    board->Update();
    EXPECT_EQ(board->GetHelp().mHelpBubble, nullptr);
    for (int i = 0; i < 200 && !board->GetHelp().mClosingBubbles.empty(); ++i)
        board->Update();
    EXPECT_TRUE(board->GetHelp().mClosingBubbles.empty());
    challenge->mInGameDesc = "Short.";
    SetMouse(RightX, PanelY);
    board->Update();
    ASSERT_NE(board->GetHelp().mHelpBubble, nullptr);
    EXPECT_EQ(board->GetHelp().mHelpBubble->text, "Short.\n\nYour Best: 123,456");
}

TEST_F(BoardHelpTest, NoBubblesInFeverReplayOrIntro)
{
    ShowAndStart();
    SetMouse(LeftX, PanelY);
    for (const auto& set : std::vector<std::function<void(bool)>>{
             [this](bool on) { RulesTestSeam::FlowOf(*rules).mFever = on; },
             [this](bool on) { rules->mSetup.mReplay = on; },
             [this](bool on) { RulesTestSeam::FlowOf(*rules).mState = on ? RulesLevelIntro : RulesIdle; },
             [this](bool on) { RulesTestSeam::FlowOf(*rules).mState = on ? RulesWaitForDialogs : RulesIdle; },
         }) {
        board->DismissHelpBubbles(true);
        board->Update();
        ASSERT_NE(board->GetHelp().mHelpBubble, nullptr);
        set(true);
        board->UpdateObjectiveText();
        EXPECT_EQ(board->GetHelp().mHelpBubble, nullptr);
        EXPECT_EQ(board->GetHelp().mClosingBubbles.size(), 1u);
        set(false);
    }
}

TEST_F(BoardHelpTest, PanelHighlightsOnlyInChallenges)
{
    SetMouse(LeftX, PanelY);
    for (int i = 0; i < 10; ++i)
        board->UpdateObjectiveText();
    EXPECT_NEAR(board->mInterfaceMgr->GetPanelHighlight(0), 0.3f, 1e-5f);
    EXPECT_EQ(board->mInterfaceMgr->GetPanelHighlight(1), 0.0f);
    for (int i = 0; i < 40; ++i)
        board->UpdateObjectiveText();
    EXPECT_EQ(board->mInterfaceMgr->GetPanelHighlight(0), 1.0f);
    SetMouse(RightX, PanelY);
    board->UpdateObjectiveText();
    EXPECT_NEAR(board->mInterfaceMgr->GetPanelHighlight(0), 0.97f, 1e-5f);
    EXPECT_NEAR(board->mInterfaceMgr->GetPanelHighlight(1), 0.03f, 1e-5f);

    // Outside challenges: no bubble, and the highlights stay where they are.
    board->DismissHelpBubbles(true);
    board->mMatch.level.mTrophy = nullptr;
    SetMouse(LeftX, PanelY);
    board->UpdateObjectiveText();
    SetMouse(RightX, PanelY);
    board->UpdateObjectiveText();
    EXPECT_EQ(board->GetHelp().mHelpBubble, nullptr);
    EXPECT_NEAR(board->mInterfaceMgr->GetPanelHighlight(0), 0.97f, 1e-5f);
    EXPECT_NEAR(board->mInterfaceMgr->GetPanelHighlight(1), 0.03f, 1e-5f);
}

TEST_F(BoardHelpTest, ClicksOnABubbleStayWithTheBubble)
{
    ShowAndStart();
    RulesTestSeam::FlowOf(*rules).mState = RulesAiming;
    board->ShowHelpBubble("Hello", 3, 2);
    ASSERT_NE(board->GetHelp().mHelpBubble, nullptr);
    const Rect rect = board->GetHelp().mHelpBubble->GetRect();
    const int x = rect.x + rect.width / 2;
    const int y = rect.y + rect.height / 2;
    SetMouse(x, y);
    BoardTestSeam::InputFilterOf(*board).mMouseInPlayArea = true;
    EXPECT_TRUE(board->IsPointOnHelpBubble(x, y));
    board->MouseDown(x, y, 1);
    board->ReadInput();
    EXPECT_EQ(rules->presses, 0);
    board->DismissHelpBubbles(false);
    EXPECT_TRUE(board->IsPointOnHelpBubble(x, y)); // still closing
    board->DismissHelpBubbles(true);
    EXPECT_FALSE(board->IsPointOnHelpBubble(x, y));
    board->MouseDown(x, y, 1);
    board->ReadInput();
    EXPECT_EQ(rules->presses, 1);

    // The same text again keeps the shown bubble.
    board->ShowHelpBubble("Hello", 3, 2);
    SpeechBubble* first = board->GetHelp().mHelpBubble.get();
    board->ShowHelpBubble("Hello", 3, 2);
    EXPECT_EQ(board->GetHelp().mHelpBubble.get(), first);
    EXPECT_TRUE(board->GetHelp().mClosingBubbles.empty());
}

} // namespace
} // namespace Kova::Test
