// The character choice on fakes: locks, a challenge's fixed character, the
// duel's radio boxes, the reveal of a random pick, the second name and the
// fade while dragged.

#include "BoardTestSupport.h"

#include "game/board/CharacterDialog.h"
#include "game/content/GameHelpers.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/ResourceIds.h"
#include "game/content/DialogIds.h"
#include "game/controls/GlimoraCheckbox.h"
#include "game/controls/SimpleButton.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/game/looks/ShapeDrawTestSupport.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"

namespace Kova::Test {
namespace {

class CharacterDialogTest : public testing::Test {
public:
    void SetUp() override
    {
        board = std::make_unique<Board>(host, [this](Board& b) {
            auto r = std::make_unique<ScriptedRules>(b);
            rules = r.get();
            return r;
        });
        host.profile = true;
    }

    std::unique_ptr<CharacterDialog> Make(int mode, bool duel)
    {
        board->mMatch.level.mGameMode = mode;
        rules->mPlayers.mDuel = duel;
        return std::make_unique<CharacterDialog>(*board);
    }

    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    ScriptedRules* rules = nullptr;
    std::unique_ptr<Board> board;
};

TEST_F(CharacterDialogTest, SlotsOpenWithTheAdventure)
{
    const struct {
        int openSlots;
        std::vector<int> available;
    } cases[] = {{1, {0, 11}}, {4, {0, 1, 2, 3, 11}}, {11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}};
    for (const auto& c : cases) {
        host.openCharacterSlots = c.openSlots;
        auto dialog = Make(GameModeQuickPlay, false);
        std::vector<int> available;
        for (int slot = 0; slot < CharacterDialog::SlotCount; ++slot)
            if (dialog->IsSlotAvailable(0, slot))
                available.push_back(slot);
        EXPECT_EQ(available, c.available) << c.openSlots;
        EXPECT_EQ(dialog->mWidth, 400);
    }
}

TEST_F(CharacterDialogTest, ALockedLastCharacterIsNotPreselected)
{
    host.openCharacterSlots = 1;
    // The profile's character sits in slot 1, which is still locked.
    host.characterChoice.characters[0] = GetCharacterOrder(1);
    auto dialog = Make(GameModeQuickPlay, false);
    EXPECT_EQ(dialog->GetTickedSlot(0), 0);

    // A locked slot takes no click.
    dialog->ButtonPressedWithClicks(1, 1);
    EXPECT_EQ(dialog->GetTickedSlot(0), 0);
    dialog->ButtonPressedWithClicks(CharacterDialog::RandomSlot, 1);
    EXPECT_EQ(dialog->GetTickedSlot(0), CharacterDialog::RandomSlot);
}

TEST_F(CharacterDialogTest, AChallengeThatFixesTheCharacterShutsTheOthers)
{
    host.openCharacterSlots = 11;
    RefPtr<TrophyInfo> challenge(new TrophyInfo);
    challenge->mLevels = {"spiral"};
    challenge->mCharacters = {GetCharacterOrder(4)};
    board->mMatch.level.mTrophy = challenge;
    board->mMatch.level.mCharacterForced = true;
    auto dialog = Make(GameModeChallenge, false);
    for (int slot = 0; slot < CharacterDialog::SlotCount; ++slot)
        EXPECT_EQ(dialog->IsSlotAvailable(0, slot), slot == 4) << slot;
}

TEST_F(CharacterDialogTest, RadioBoxesExcludeEachOtherAndDifficultiesFollowTheComputer)
{
    host.characterChoice.againstComputer = false;
    auto dialog = Make(GameModeDuel, true);
    EXPECT_EQ(dialog->mWidth, 520);
    EXPECT_EQ(dialog->mDialogHeader, "Two Player Selection");
    EXPECT_TRUE(dialog->GetOption(CharacterDialog::PlayFriend)->mChecked);
    EXPECT_FALSE(dialog->GetOption(CharacterDialog::Easy)->mVisible);

    dialog->GetOption(CharacterDialog::PlayComputer)->mChecked = true;
    dialog->CheckboxToggled(CharacterDialog::PlayComputer, true);
    EXPECT_FALSE(dialog->GetOption(CharacterDialog::PlayFriend)->mChecked);
    for (int option = CharacterDialog::Easy; option <= CharacterDialog::Master; ++option)
        EXPECT_TRUE(dialog->GetOption(option)->mVisible) << option;

    dialog->GetOption(CharacterDialog::Hard)->mChecked = true;
    dialog->CheckboxToggled(CharacterDialog::Hard, true);
    int ticked = 0;
    for (int option = CharacterDialog::Easy; option <= CharacterDialog::Master; ++option)
        ticked += dialog->GetOption(option)->mChecked ? 1 : 0;
    EXPECT_EQ(ticked, 1);
    EXPECT_EQ(dialog->GetTickedDifficulty(), 1);

    dialog->GetOption(CharacterDialog::PlayFriend)->mChecked = true;
    dialog->CheckboxToggled(CharacterDialog::PlayFriend, true);
    EXPECT_FALSE(dialog->GetOption(CharacterDialog::PlayComputer)->mChecked);
    EXPECT_FALSE(dialog->GetOption(CharacterDialog::Hard)->mVisible);
}

TEST_F(CharacterDialogTest, ARandomDuelPickIsRevealedBeforeTheStart)
{
    host.openCharacterSlots = 11;
    auto dialog = Make(GameModeDuel, true);
    RulesTestSeam::FlowOf(*rules).mState = RulesWaitForDialogs;
    board->mMatch.SetBoardDialogUp(true);
    dialog->SelectSlot(1, CharacterDialog::RandomSlot);
    dialog->ButtonClicked(Dialog::YesButtonId);
    EXPECT_EQ(dialog->mRevealCounter, 1);
    EXPECT_TRUE(board->mMatch.GetDialogs().boardDialogUp);
    // Play Now! waits for the reveal.
    dialog->ButtonClicked(Dialog::YesButtonId);
    EXPECT_EQ(dialog->mRevealCounter, 1);
    int updates = 0;
    while (board->mMatch.GetDialogs().boardDialogUp && updates < 500) {
        dialog->Update();
        ++updates;
    }
    EXPECT_EQ(updates, CharacterDialog::RevealEnd - 1);
    EXPECT_EQ(dialog->mRevealCounter, -1);

    // Without a random pick the start is at once.
    auto plain = Make(GameModeDuel, true);
    board->mMatch.SetBoardDialogUp(true);
    plain->SelectSlot(0, 0);
    plain->SelectSlot(1, 1);
    plain->ButtonClicked(Dialog::YesButtonId);
    EXPECT_FALSE(board->mMatch.GetDialogs().boardDialogUp);
}

TEST_F(CharacterDialogTest, AnEmptySecondNameIsStoredAsPlayer2AndShownAsPlayer2)
{
    auto dialog = Make(GameModeDuel, true);
    EXPECT_EQ(dialog->mNames[1], "Player 2");
    dialog->ButtonClicked(CharacterDialog::NameButtonId + 1);
    ASSERT_EQ(host.nameDialogs.size(), 1u);
    host.nameDialogTexts[PlayerNameDialogId] = "";
    dialog->DialogButtonClicked(PlayerNameDialogId, Dialog::YesButtonId);
    EXPECT_EQ(dialog->mNames[1], "Player 2");
    EXPECT_EQ(host.calls.back(), "DismissDialog 40");

    dialog->Commit();
    EXPECT_EQ(host.characterChoice.secondName, "Player2");
    EXPECT_EQ(host.records.back(), "StoreCharacterChoice duel");

    dialog->ButtonClicked(CharacterDialog::NameButtonId + 1);
    host.nameDialogTexts[PlayerNameDialogId] = "Cleo";
    dialog->DialogButtonClicked(PlayerNameDialogId, Dialog::YesButtonId);
    dialog->Commit();
    EXPECT_EQ(host.characterChoice.secondName, "Cleo");
}

TEST_F(CharacterDialogTest, NameButtonsShowOneCelAtTheNamesEndsAboveTheRadioBoxes)
{
    RecordingFont font;
    ScopedResource<Font> fontRef{Res::FONT_OVERLOAD16OUTLINE, &font};
    const std::unique_ptr<Image> edit = MakeTestImage(60, 60, 1, 3);
    ScopedResource<Image> editRef{Res::IMAGE_DLG_EDITBUTTON, edit.get()};
    auto dialog = Make(GameModeDuel, true);
    dialog->mNames = {"Somebody Long", "Player 2"};
    dialog->Resize(0, 0, 520, dialog->GetPreferredHeight(520));
    const GlimoraCheckbox* friendBox = dialog->GetOption(CharacterDialog::PlayFriend);
    const Rect friendRect(friendBox->mX, friendBox->mY, friendBox->mWidth, friendBox->mHeight);
    for (int p = 0; p < 2; ++p) {
        const SimpleButton* button = dialog->GetNameButton(p);
        const Rect r(button->mX, button->mY, button->mWidth, button->mHeight);
        EXPECT_EQ(r.y, 60) << p;
        EXPECT_EQ(r.height, 20) << p << ": one cel of the strip";
        const int nameWidth = font.StringWidth(dialog->mNames[static_cast<std::size_t>(p)]);
        EXPECT_EQ(r.x, std::min((p == 0 ? 90 : 425) - nameWidth / 2 + nameWidth, 520 - 50)) << p;
        const Rect overlap = r.Intersection(friendRect);
        EXPECT_TRUE(overlap.width == 0 || overlap.height == 0) << p << ": clear of \"Play a Friend\"";
    }
}

TEST_F(CharacterDialogTest, DraggedOnAnAcceleratedDisplayItFadesWithTheBoardsTitleCard)
{
    RecordingFont font;
    ScopedResource<Font> fontRef{Res::FONT_LEVEL_TITLE, &font};
    board->Resize(0, 0, 800, 600);
    BoardTestSeam::SteppingOf(*board).mBoardUpdateCount = 100;
    RefPtr<TrophyInfo> challenge(new TrophyInfo);
    challenge->mName = "Peg Party";
    board->mMatch.level.mTrophy = challenge;
    board->mMatch.level.mGameMode = GameModeChallenge;
    board->RenderTitleCard();
    ASSERT_TRUE(board->GetTitleCard().mTitleCardImage);
    // The card settled at full size and full alpha, one copy.
    for (std::size_t i = 0; i < board->mMatch.GetOpening().titleCurves.size(); ++i) {
        CurveValue& curve = board->mMatch.GetTitleCurve(i);
        curve = CurveValue{};
        curve.type = CurveLinear;
        curve.startValue = curve.endValue = (i == 2 || i == 3 || i == 4) ? 1.0 : 0.0;
        curve.time = 0.5;
    }
    const Image* card = board->GetTitleCard().mTitleCardImage.get();
    RecordingImage screen;
    const auto cardAlpha = [&] {
        screen.calls.clear();
        Graphics g(&screen);
        board->Draw(g);
        const std::vector<DrawCall> blits = screen.BlitsOf(card);
        return blits.empty() ? -1 : blits.back().Alpha();
    };
    const struct {
        bool accelerated;
        bool dragged;
        float alpha;
    } cases[] = {{true, true, 0.25f}, {true, false, 1.0f}, {false, true, 1.0f}};
    for (const auto& c : cases) {
        app.display = std::make_unique<DDInterface>(&app);
        app.display->is3D = c.accelerated;
        auto dialog = Make(GameModeQuickPlay, false);
        dialog->mDragging = c.dragged;
        // 0.05 an update: fifteen reach the floor.
        for (int i = 0; i < 20; ++i)
            dialog->Update();
        EXPECT_FLOAT_EQ(board->GetTitleCard().mTitleCardAlpha, c.alpha) << c.accelerated << c.dragged;
        EXPECT_EQ(cardAlpha(), static_cast<int>(c.alpha * 255)) << c.accelerated << c.dragged;

        // Let go, it comes back to full and so does the card.
        dialog->mDragging = false;
        for (int i = 0; i < 20; ++i)
            dialog->Update();
        EXPECT_FLOAT_EQ(board->GetTitleCard().mTitleCardAlpha, 1.0f);
        EXPECT_EQ(cardAlpha(), 255);
    }
    app.display.reset();
}

} // namespace
} // namespace Kova::Test
