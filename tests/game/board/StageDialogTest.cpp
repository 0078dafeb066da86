// The stage tip on fakes: its measured height, portrait or picture, and
// what "Ok" leads on to.

#include "BoardTestSupport.h"

#include "game/board/CharacterDialog.h"
#include "game/board/StageDialog.h"
#include "game/content/DialogIds.h"

namespace Kova::Test {
namespace {

class StageDialogTest : public testing::Test {
public:
    void SetUp() override
    {
        board = std::make_unique<Board>(host, [this](Board& b) {
            auto r = std::make_unique<ScriptedRules>(b);
            rules = r.get();
            return r;
        });
    }

    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    ScriptedRules* rules = nullptr;
    std::unique_ptr<Board> board;
};

TEST_F(StageDialogTest, PortraitOrPictureAndHeight)
{
    const struct {
        bool hasLevel;
        std::string text;
        int picture;
        bool pictureMode;
    } cases[] = {{false, "", -1, false}, {true, "", -1, false}, {true, "Aim well.", 0, true},
                 {true, "Aim well.", 2, true}, {true, "Aim well.", 3, false}};
    for (const auto& c : cases) {
        host.stageTip = {c.hasLevel, "", c.text, c.picture};
        StageDialog dialog(host.stageTip, 0, false, [](bool) {});
        EXPECT_EQ(dialog.IsPictureMode(), c.pictureMode) << c.picture;
        EXPECT_EQ(dialog.mWidth, StageDialog::Width);
        // Short texts (no font draws none here) keep the minimum.
        EXPECT_EQ(dialog.mHeight, 220);
    }
    host.stageTip = {true, "Orchard", "Text", -1};
    StageDialog titled(host.stageTip, 3, false, [](bool) {});
    EXPECT_EQ(titled.mDialogHeader, "Orchard");
    EXPECT_EQ(titled.mCharacterSlot, 3);
    titled.mTextHeight = 90;
    EXPECT_EQ(titled.GetPreferredHeight(400), 250);
}

TEST_F(StageDialogTest, OkHandsTheBoardBackAndMayOpenTheCharacterChoice)
{
    host.stageTip = {true, "", "Aim well.", -1};
    board->mMatch.SetBoardDialogUp(true);
    const auto answer = [this](bool follows) { board->mMatch.AnswerStageDialog(follows); };
    StageDialog dialog(host.stageTip, 0, false, answer);
    dialog.ButtonClicked(Dialog::YesButtonId);
    EXPECT_FALSE(board->mMatch.GetDialogs().boardDialogUp);
    EXPECT_EQ(board->mMatch.GetOpening().startDelay, 20);
    EXPECT_EQ(app.GetDialog(CharacterDialogId), nullptr);

    host.profile = true;
    StageDialog follows(host.stageTip, 0, true, answer);
    follows.ButtonClicked(Dialog::YesButtonId);
    EXPECT_TRUE(board->mMatch.GetDialogs().boardDialogUp);
    EXPECT_NE(app.GetDialog(CharacterDialogId), nullptr);
}

} // namespace
} // namespace Kova::Test
