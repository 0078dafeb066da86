// The one-line entry dialog: what each kind of field takes where, the
// length limits, Enter as the first button, the cleaned text and the field's
// place in the box.

#include "game/controls/EditDialog.h"

#include "framework/widgets/EditWidget.h"
#include "platform/Messages.h"
#include "game/content/ResourceIds.h"
#include "tests/game/controls/ControlsTestSupport.h"
#include "tests/game/looks/ShapeDrawTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Kova::Test {
namespace {

class ButtonLog : public DialogListener {
public:
    void DialogButtonClicked(int dialogId, int buttonId) override { clicks.emplace_back(dialogId, buttonId); }
    std::vector<std::pair<int, int>> clicks;
};

class EditDialogTest : public ::testing::Test {
protected:
    ControlsApp app;
    RecordingFont font;
    ScopedResource<Font> header{Res::FONT_OVERLOAD24GRAD1, &font};
    ScopedResource<Font> lines{Res::FONT_PLAINOUTLINE, &font};
};

TEST_F(EditDialogTest, EachKindOfFieldTakesItsCharactersWhereTheyMayStand)
{
    constexpr int NoAnchor = EditWidget::NoAnchor;
    struct Case {
        EntryRule rule;
        std::string text;
        int cursor;
        int anchor;
        char typed;
        std::string expected;
    };
    const Case cases[] = {
        // Names: letters, digits and spaces anywhere, nothing else.
        {EntryRule::Name, "", 0, NoAnchor, 'a', "a"},
        {EntryRule::Name, "", 0, NoAnchor, '7', "7"},
        {EntryRule::Name, "", 0, NoAnchor, ' ', " "},
        {EntryRule::Name, "Al", 2, NoAnchor, ' ', "Al "},
        {EntryRule::Name, "Al", 2, NoAnchor, '-', "Al"},
        {EntryRule::Name, "Al", 2, NoAnchor, '(', "Al"},
        {EntryRule::Name, "Al", 2, NoAnchor, '_', "Al"},
        {EntryRule::Name, "Al", 2, NoAnchor, '\xE9', "Al"},
        // Titles: also ( ) - _ and space, but never first.
        {EntryRule::Title, "", 0, NoAnchor, '-', ""},
        {EntryRule::Title, "", 0, NoAnchor, '(', ""},
        {EntryRule::Title, "", 0, NoAnchor, ' ', ""},
        {EntryRule::Title, "", 0, NoAnchor, 'Q', "Q"},
        {EntryRule::Title, "a", 1, NoAnchor, '(', "a("},
        {EntryRule::Title, "ab", 1, NoAnchor, '-', "a-b"},
        {EntryRule::Title, "ab", 2, NoAnchor, '_', "ab_"},
        {EntryRule::Title, "ab", 2, NoAnchor, ')', "ab)"},
        {EntryRule::Title, "ab", 0, NoAnchor, '-', "ab"},
        {EntryRule::Title, "ab", 2, 0, '-', "ab"},
        {EntryRule::Title, "ab", 2, 1, '-', "a-"},
        {EntryRule::Title, "ab", 2, NoAnchor, '!', "ab"},
        {EntryRule::Title, "ab", 2, NoAnchor, '.', "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule == EntryRule::Name ? "name" : "title") + " \"" + c.text + "\" + '" + c.typed +
                     "'");
        EditDialog dialog(16, "Entry", c.rule);
        EditWidget& edit = dialog.GetEditWidget();
        edit.mText = c.text;
        edit.mCursor = c.cursor;
        edit.mAnchor = c.anchor;
        edit.ProcessKey(0, c.typed);
        EXPECT_EQ(dialog.GetText(), c.expected);
    }
}

TEST_F(EditDialogTest, NamesAreShorterThanTitles)
{
    for (const auto& [rule, limit] : {std::pair{EntryRule::Name, 12}, std::pair{EntryRule::Title, 32}}) {
        EditDialog dialog(16, "Entry", rule);
        for (int i = 0; i < 40; ++i)
            dialog.GetEditWidget().ProcessKey(0, 'x');
        EXPECT_EQ(static_cast<int>(dialog.GetText().size()), limit);
    }
}

TEST_F(EditDialogTest, EnterIsTheFirstButtonAndTheTextComesBackCleaned)
{
    EditDialog dialog(16, "Entry", EntryRule::Title);
    ButtonLog log;
    dialog.mDialogListener = &log;
    dialog.SetText("  Big   Bad Wolf ");
    EXPECT_EQ(dialog.GetEditWidget().mCursor, 17) << "cursor at the end";
    EXPECT_TRUE(dialog.GetEditWidget().HasSelection()) << "all selected";
    dialog.GetEditWidget().ProcessKey(VK_RETURN, 0);
    ASSERT_EQ(log.clicks.size(), 1u);
    EXPECT_EQ(log.clicks[0], std::make_pair(16, static_cast<int>(Dialog::YesButtonId)));
    EXPECT_EQ(dialog.mResult, Dialog::YesButtonId);
    EXPECT_EQ(dialog.GetText(), "  Big   Bad Wolf ") << "the raw text stays";
    EXPECT_EQ(dialog.GetCleanText(), "Big Bad Wolf");
    EXPECT_EQ(CleanEnteredText(" a  "), "a") << "one trailing space goes";
    EXPECT_EQ(CleanEnteredText(""), "");
}

TEST_F(EditDialogTest, TheFieldSitsUnderTheHeaderAndFollowsTheBox)
{
    EditDialog dialog(16, "Entry", EntryRule::Title);
    GlimoraDialog plain(17, true, "Entry", "", "", DialogButtonsOkCancel);
    EXPECT_EQ(dialog.GetPreferredHeight(350), plain.GetPreferredHeight(350) + 60);
    for (const int y : {120, -80}) {
        dialog.Resize(200, y, 350, 150);
        const EditWidget& edit = dialog.GetEditWidget();
        EXPECT_EQ(edit.mX, dialog.GetContentLeft() + 20);
        EXPECT_EQ(edit.mY, dialog.GetContentTop() + 10);
        EXPECT_EQ(edit.mWidth, dialog.GetContentWidth() - 40);
    }
}

} // namespace
} // namespace Kova::Test
