// The text entry field: typing, selection, the clipboard, undo, limits,
// password masks, the listener's vetoes, blinking and drawing.

#include "framework/widgets/EditWidget.h"

#include "framework/widgets/WidgetListeners.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Messages.h"
#include "tests/framework/graphics/TestFont.h"
#include "tests/framework/widgets/ControlTestSupport.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

class EditHost : public FakeWidgetHost {
public:
    std::string clipboard;
    bool extended = true;

    void CopyToClipboard(const std::string& text) override { clipboard = text; }
    std::string GetClipboardText() override { return clipboard; }
    bool AllowsExtendedCharacters() const override { return extended; }
};

class EditLog : public EditListener {
public:
    std::vector<std::string> entered;
    std::set<int> refusedKeys;
    std::function<bool(char)> charFilter;
    std::function<bool(const std::string&)> textFilter;

    void EditTextEntered(int id, const std::string& text) override
    {
        entered.push_back(std::to_string(id) + ":" + text);
    }
    bool IsKeyAllowed(int, int key) override { return refusedKeys.count(key) == 0; }
    bool IsCharAllowed(int, char ch) override { return !charFilter || charFilter(ch); }
    bool IsTextAllowed(int, const std::string& text) override { return !textFilter || textFilter(text); }
};

// An edit field 100 x 20 at (10, 10) with the focus. TestFont: every
// character 6 pixels wide, 10 high, ascent 8; so the cursor lies at 4 + 6 i.
struct EditFixture {
    EditHost host;
    WidgetManager manager{&host};
    TestFont font;
    EditLog listener;
    EditWidget edit{7, &listener};

    EditFixture()
    {
        manager.SetCoordinateMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
        edit.SetFont(&font);
        edit.Resize(10, 10, 100, 20);
        manager.AddChild(&edit);
        manager.SetFocus(&edit);
    }

    void Type(const std::string& text)
    {
        for (const char c : text)
            manager.HandleKeyChar(c);
    }
    void Key(int key)
    {
        manager.HandleKeyDown(key);
        manager.HandleKeyUp(key);
    }
    // The key with a modifier (VK_SHIFT or VK_CONTROL) held.
    void With(int modifier, int key)
    {
        manager.HandleKeyDown(modifier);
        Key(key);
        manager.HandleKeyUp(modifier);
    }
    void Select(const std::string& text, int cursor, int anchor)
    {
        edit.SetText(text);
        edit.mCursor = cursor;
        edit.mAnchor = anchor;
    }
};

TEST(EditWidgetTest, TypesPrintableWindows1252CharactersOnly)
{
    struct Case {
        std::string typed;
        bool extended;
        std::string expected;
    } const cases[] = {
        {"ab c", true, "ab c"},
        {"caf\xe9 \x80", true, "caf\xe9 \x80"},
        {"caf\xe9 \x80", false, "caf "},
        {std::string("a\x01\x1f\x7f b\t", 7), true, "a\x7f b"},
    };
    for (const Case& c : cases) {
        EditFixture f;
        f.host.extended = c.extended;
        f.Type(c.typed);
        EXPECT_EQ(f.edit.mText, c.expected) << c.typed;
        EXPECT_EQ(f.edit.mCursor, static_cast<int>(c.expected.size()));
    }
}

TEST(EditWidgetTest, CopyAndCutTakeTheSelectedSpan)
{
    EditFixture f;
    f.Select("hello world", 2, 5);
    f.Type("\x03");
    EXPECT_EQ(f.host.clipboard, "llo");
    EXPECT_EQ(f.edit.mText, "hello world");
    EXPECT_EQ(f.edit.mAnchor, 5) << "copying keeps the selection";

    f.Type("\x18");
    EXPECT_EQ(f.edit.mText, "he world");
    EXPECT_EQ(f.edit.mCursor, 2);
    EXPECT_EQ(f.edit.mAnchor, EditWidget::NoAnchor);

    f.host.clipboard = "unchanged";
    f.Type("\x03");
    EXPECT_EQ(f.host.clipboard, "unchanged") << "nothing selected, nothing copied";
}

TEST(EditWidgetTest, APasswordFieldShowsAndCopiesItsMask)
{
    EditFixture f;
    f.edit.mPasswordChar = '*';
    f.Type("abc");
    EXPECT_EQ(f.edit.GetDisplayString(), "***");
    f.Select("abc", 3, 0);
    f.Type("\x03");
    EXPECT_EQ(f.host.clipboard, "***");

    // A new mask character of the same length is shown at once.
    f.edit.mPasswordChar = '#';
    EXPECT_EQ(f.edit.GetDisplayString(), "###");
    f.edit.mPasswordChar = 0;
    EXPECT_EQ(f.edit.GetDisplayString(), "abc");
}

TEST(EditWidgetTest, PastesUpToTheFirstLineBreakIntoTheSelection)
{
    EditFixture f;
    f.host.clipboard = "one\r\ntwo";
    f.Select("A-B", 2, 1);
    f.Type("\x16");
    EXPECT_EQ(f.edit.mText, "AoneB");
    EXPECT_EQ(f.edit.mCursor, 4);
    EXPECT_EQ(f.edit.mAnchor, EditWidget::NoAnchor);

    f.host.clipboard.clear();
    f.Type("\x16");
    EXPECT_EQ(f.edit.mText, "AoneB") << "an empty clipboard does nothing";
}

TEST(EditWidgetTest, PastedCharactersPassTheChecksOfTypedOnes)
{
    EditFixture f;
    f.host.extended = false;
    f.listener.charFilter = [](char ch) { return ch != 'x'; };
    f.host.clipboard = std::string("a\tb\x01x\xe9" "c", 7);
    f.Type("\x16");
    EXPECT_EQ(f.edit.mText, "abc");
}

TEST(EditWidgetTest, LimitsCutTheTextBeforeTheListenerSeesIt)
{
    {
        EditFixture f;
        f.edit.mMaxChars = 5;
        f.host.clipboard = "12345678";
        std::vector<std::string> seen;
        f.listener.textFilter = [&](const std::string& text) {
            seen.push_back(text);
            return true;
        };
        f.Type("\x16");
        EXPECT_EQ(f.edit.mText, "12345");
        EXPECT_EQ(seen, std::vector<std::string>{"12345"});
        f.Type("6");
        EXPECT_EQ(f.edit.mText, "12345");
    }
    {
        EditFixture f;
        f.edit.mMaxPixels = 20;  // three characters of 6 pixels
        f.Type("abcdef");
        EXPECT_EQ(f.edit.mText, "abc");

        TestFont wide;
        wide.advance = 10;
        f.edit.AddWidthCheckFont(&wide, 25);
        f.Type("\x1a");  // back to empty, then again
        f.Type("abcdef");
        EXPECT_EQ(f.edit.mText, "ab") << "the check font's own limit";

        f.edit.ClearWidthCheckFonts();
        f.edit.AddWidthCheckFont(&wide);
        f.edit.SetText("");
        f.Type("abcdef");
        EXPECT_EQ(f.edit.mText, "ab") << "a check font without a limit takes the widget's (20)";
    }
}

TEST(EditWidgetTest, UndoExchangesOneGroupedStep)
{
    EditFixture f;
    f.Type("abc");
    f.Type("\x1a");
    EXPECT_EQ(f.edit.mText, "");
    f.Type("\x1a");
    EXPECT_EQ(f.edit.mText, "abc");
    EXPECT_EQ(f.edit.mCursor, 3);

    // Backspaces and the typing after them group into one step too.
    f.Key(VK_BACK);
    f.Key(VK_BACK);
    f.Type("xy");
    EXPECT_EQ(f.edit.mText, "axy");
    f.Type("\x1a");
    EXPECT_EQ(f.edit.mText, "abc");

    // Deletes at one place group; moving away starts a new step.
    f.Key(VK_HOME);
    f.Key(VK_DELETE);
    f.Key(VK_DELETE);
    EXPECT_EQ(f.edit.mText, "c");
    f.Type("\x1a");
    EXPECT_EQ(f.edit.mText, "abc");
}

TEST(EditWidgetTest, ArrowsMoveAndSelectByCharacter)
{
    EditFixture f;
    f.Select("abcdef", 3, EditWidget::NoAnchor);
    f.With(VK_SHIFT, VK_LEFT);
    EXPECT_EQ(f.edit.mCursor, 2);
    EXPECT_EQ(f.edit.mAnchor, 3);
    f.With(VK_SHIFT, VK_LEFT);
    EXPECT_EQ(f.edit.mCursor, 1);
    EXPECT_EQ(f.edit.mAnchor, 3);

    f.Key(VK_RIGHT);
    EXPECT_EQ(f.edit.mCursor, 3) << "Right collapses a selection to its end";
    EXPECT_EQ(f.edit.mAnchor, EditWidget::NoAnchor);

    f.Select("abcdef", 4, 1);
    f.Key(VK_LEFT);
    EXPECT_EQ(f.edit.mCursor, 1) << "Left collapses a selection to its start";
    EXPECT_EQ(f.edit.mAnchor, EditWidget::NoAnchor);

    f.Key(VK_END);
    f.With(VK_SHIFT, VK_HOME);
    f.Type("Z");
    EXPECT_EQ(f.edit.mText, "Z") << "typing replaces the selection";
    f.Key(VK_LEFT);
    f.Key(VK_LEFT);
    EXPECT_EQ(f.edit.mCursor, 0);
}

TEST(EditWidgetTest, ControlArrowsMoveByWords)
{
    EditFixture f;
    f.Select("one two", 7, EditWidget::NoAnchor);
    f.With(VK_CONTROL, VK_LEFT);
    EXPECT_EQ(f.edit.mCursor, 4);
    f.With(VK_CONTROL, VK_LEFT);
    EXPECT_EQ(f.edit.mCursor, 0);
    f.With(VK_CONTROL, VK_RIGHT);
    EXPECT_EQ(f.edit.mCursor, 4);
    f.With(VK_CONTROL, VK_RIGHT);
    EXPECT_EQ(f.edit.mCursor, 7);
    f.With(VK_CONTROL, VK_RIGHT);
    EXPECT_EQ(f.edit.mCursor, 7) << "never past the end";
}

TEST(EditWidgetTest, MouseSelectsByDraggingAndWordsByDoubleClick)
{
    EditFixture f;
    f.edit.SetText("hello world");
    // Position i + 1 is taken from x = 6 i + 8 on.
    f.edit.MouseDown(8, 10, 1);
    f.edit.MouseDrag(21, 10);
    f.edit.MouseUp(21, 10, 1);
    EXPECT_EQ(f.edit.mAnchor, 1);
    EXPECT_EQ(f.edit.mCursor, 3);

    f.edit.MouseDown(14, 10, 1);
    f.edit.MouseUp(14, 10, 1);
    EXPECT_EQ(f.edit.mAnchor, EditWidget::NoAnchor) << "a click without a drag selects nothing";
    f.edit.MouseDown(14, 10, 2);
    f.edit.MouseUp(14, 10, 2);
    EXPECT_EQ(f.edit.mAnchor, 0);
    EXPECT_EQ(f.edit.mCursor, 5);

    // The space between two words selects both.
    f.edit.MouseDown(35, 10, 2);
    f.edit.MouseUp(35, 10, 2);
    EXPECT_EQ(f.edit.mAnchor, 0);
    EXPECT_EQ(f.edit.mCursor, 11);
}

TEST(EditWidgetTest, AClickLeftOfTheFirstVisibleCharacterScrollsBackToTheStart)
{
    EditFixture f;
    f.edit.SetText(std::string(30, 'x'), false);
    ASSERT_GT(f.edit.mFirstVisible, 0);
    f.edit.MouseDown(6, 10, 1);
    EXPECT_EQ(f.edit.mCursor, 0);
    EXPECT_EQ(f.edit.mFirstVisible, 0);
}

TEST(EditWidgetTest, ScrollingStopsWhenTheFieldIsNarrowerThanACharacter)
{
    EditFixture f;
    f.edit.Resize(10, 10, 10, 20);  // two pixels for text
    f.edit.SetText("abcdef", false);
    EXPECT_EQ(f.edit.mFirstVisible, 5);
    f.Key(VK_END);
    f.Type("g");
    EXPECT_EQ(f.edit.mText, "abcdefg");
    EXPECT_EQ(f.edit.mFirstVisible, 6);

    // A field wide enough for the text keeps the start in view.
    f.edit.Resize(10, 10, 100, 20);
    f.Key(VK_HOME);
    EXPECT_EQ(f.edit.mFirstVisible, 0);
}

TEST(EditWidgetTest, TheListenerVetoesKeysCharactersAndTexts)
{
    EditFixture f;
    f.listener.charFilter = [](char ch) { return ch >= '0' && ch <= '9'; };
    f.Type("a1b2");
    EXPECT_EQ(f.edit.mText, "12");

    f.listener.refusedKeys = {VK_HOME};
    f.Key(VK_HOME);
    EXPECT_EQ(f.edit.mCursor, 2);

    f.listener.textFilter = [](const std::string& text) { return text.size() <= 3; };
    f.Type("34");
    EXPECT_EQ(f.edit.mText, "123");
    EXPECT_EQ(f.edit.mCursor, 3);
    f.Select("123", 3, 0);
    f.listener.textFilter = [](const std::string& text) { return !text.empty(); };
    f.Key(VK_BACK);
    EXPECT_EQ(f.edit.mText, "123") << "a refused text rolls back text, cursor and selection";
    EXPECT_EQ(f.edit.mCursor, 3);
    EXPECT_EQ(f.edit.mAnchor, 0);
    EXPECT_EQ(f.edit.mUndoText, "") << "the refused edit left the undo step alone";

    f.Key(VK_RETURN);
    EXPECT_EQ(f.listener.entered, std::vector<std::string>{"7:123"});
}

TEST(EditWidgetTest, AKeyBeforeAnyFontMakesTheDefaultFont)
{
    EditHost host;
    WidgetManager manager(&host);
    EditWidget edit(1, nullptr);
    edit.Resize(0, 0, 100, 20);
    manager.AddChild(&edit);
    manager.SetFocus(&edit);
    ASSERT_EQ(edit.mFont, nullptr);
    manager.HandleKeyChar('W');
    ASSERT_NE(edit.mFont, nullptr);
    EXPECT_EQ(edit.mText, "W");
}

TEST(EditWidgetTest, TheCursorBlinksEvery41UpdatesWhileFocused)
{
    EditFixture f;
    ASSERT_TRUE(f.edit.mBlinkOn);
    for (int i = 0; i < 40; ++i)
        f.manager.UpdateFrame();
    EXPECT_TRUE(f.edit.mBlinkOn);
    f.edit.mDirty = false;
    f.manager.UpdateFrame();
    EXPECT_FALSE(f.edit.mBlinkOn);
    EXPECT_TRUE(f.edit.mDirty);
    for (int i = 0; i < 41; ++i)
        f.manager.UpdateFrame();
    EXPECT_TRUE(f.edit.mBlinkOn);

    f.manager.SetFocus(nullptr);
    EXPECT_FALSE(f.edit.mBlinkOn);
    for (int i = 0; i < 100; ++i)
        f.manager.UpdateFrame();
    EXPECT_FALSE(f.edit.mBlinkOn);

    f.edit.MouseEnter();
    f.edit.MouseLeave();
    EXPECT_EQ(f.host.cursors, (std::vector<int>{WidgetHost::CursorText, WidgetHost::CursorArrow}));
}

TEST(EditWidgetTest, DrawsTheSelectionInvertedOnlyWithTheFocus)
{
    EditFixture f;
    f.Select("abc", 3, 0);
    // Glyph bars are 5 wide at x = 4 + 6 i; the text row is y 5 to 14.
    auto focused = DrawOnCanvas(f.edit);
    ExpectPixels(*focused, {{0, 0, Px::Black},    // border
                            {50, 10, Px::White},  // background
                            {5, 8, Px::White},    // selected glyph
                            {9, 8, Px::Black},    // selection between glyphs
                            {22, 8, Px::White}}); // after the selection

    f.manager.SetFocus(nullptr);
    auto unfocused = DrawOnCanvas(f.edit);
    ExpectPixels(*unfocused, {{5, 8, Px::Black}, {9, 8, Px::White}});

    // Focused without a selection: a two-pixel cursor while the blink is on.
    f.manager.SetFocus(&f.edit);
    f.Select("a c", 1, EditWidget::NoAnchor);
    auto cursor = DrawOnCanvas(f.edit);
    ExpectPixels(*cursor, {{9, 8, Px::White}, {10, 8, Px::Black}, {11, 8, Px::Black}, {12, 8, Px::White},
                           {10, 4, Px::White}, {10, 15, Px::White}});
    f.edit.mBlinkOn = false;
    auto blinkOff = DrawOnCanvas(f.edit);
    ExpectPixels(*blinkOff, {{10, 8, Px::White}, {11, 8, Px::White}});
}

} // namespace
} // namespace Kova::Test
