// The level editor's property panels: fields that read and write the
// selection's properties (relative edits, hex, yes/no, choices, previews and
// their undo), the configuration file that fills them, the panels' place in
// the running editor and the hand-off of curves to the curve program.

#include "tests/game/board/BoardTestSupport.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include "game/editor/EditorWidget.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/LevelEditorConfig.h"
#include "game/editor/MyEdit.h"
#include "framework/widgets/ListWidget.h"
#include "game/editor/PopupListWidget.h"
#include "game/physics/Ball.h"
#include "game/physics/LevelFile.h"
#include "game/physics/Mover.h"
#include "game/physics/PegInfo.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace Kova::Test {
namespace {

// Declarations, choice lists and groups the panel tests use.
constexpr const char* PanelConfig = R"(
Choice steps {
    Val: 1
    Sep: 3
    Val: 2
}
Choice peg_type {
    Val: 1, Blue
    Val: 2, Orange
    Val: 3, Purple
}
num: ball_radius
num: physobj_xpos
bool: physobj_visible
bool: physobj_sound
hex4: physobj_solidcolor
num: peg_type
num: mover_type, local, steps
num: brickdef_radius, global
string: emitter_rate
Group Ball {
    Val: Radius, ball_radius
    Val: X, physobj_xpos
    Val: Shown, physobj_visible
    Val: Sound, physobj_sound
    Val: Colour, physobj_solidcolor
}
Group Choices {
    Val: Peg, peg_type
    Val: Step, mover_type
    Val: Rate_CV, emitter_rate
}
Group Defaults {
    Val: Brick R, brickdef_radius
}
)";

class EditorPanelsTest : public BoardFixture {
protected:
    void SetUp() override
    {
        board = std::make_unique<Board>(host, MakeScriptedRules(&rules), [](Board& b) -> std::unique_ptr<BoardEditor> {
            return std::make_unique<LevelEditor>(b);
        });
        board->Resize(0, 0, 800, 600);
        manager().AddChild(board.get());
        // As the application's window.
        manager().mWidth = 800;
        manager().mHeight = 600;
        Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
            questions.push_back(request.text);
            return IDYES;
        });
        Platform::SetClipboardText("");
    }
    void TearDown() override
    {
        Platform::SetMessageBoxResponder({});
        Platform::SetClipboardText("");
        BoardFixture::TearDown();
    }

    void WriteConfig(const std::string& text)
    {
        std::filesystem::create_directories(environment.root.Folder("work/LevelEditor"));
        environment.WriteBytes(LevelEditor::ConfigFile, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    void Show(const std::string& config = PanelConfig)
    {
        WriteConfig(config);
        ASSERT_TRUE(board->ShowEditor());
        editor = static_cast<LevelEditor*>(&board->mLevelEditor->GetWidget());
        panel = &editor->GetPanel(0);
    }
    Ball* AddPeg(float x, float y, float radius)
    {
        RefPtr<Ball> peg(new Ball(true));
        peg->SetRadius(radius);
        peg->Teleport(x, y);
        peg->SetHasPegInfo(true);
        board->AddPhysObj(peg.Get());
        return peg.Get();
    }
    MyEdit& Field(int n) { return panel->GetField(n); }
    const PhysObjList& Objects() const { return board->mMatch.GetWorld().GetObjects(); }
    void Type(int n, const std::string& text)
    {
        manager().SetFocus(&Field(n));
        for (const char c : text)
            Field(n).KeyChar(c);
    }
    // Enter as the window gives it: the key, then its character.
    void Enter(int n)
    {
        Field(n).KeyDown(VK_RETURN);
        Field(n).KeyChar('\r');
    }
    void Frame() { panel->Update(); }
    void Select(std::initializer_list<PhysObj*> objects)
    {
        editor->ClearSelection();
        for (PhysObj* object : objects)
            editor->AddToSelection(object, false);
        editor->AddToSelection(*objects.begin(), true);
        Frame();
    }

    LevelEditor* editor = nullptr;
    EditorWidget* panel = nullptr;
    std::vector<std::string> questions;
};

// ---- Fields ------------------------------------------------------------------------------

TEST_F(EditorPanelsTest, RelativeEditsWriteEachObjectFromItsOwnValue)
{
    Show();
    Ball* a = AddPeg(100, 100, 10);
    Ball* b = AddPeg(200, 100, 15);
    Select({a, b});
    EXPECT_EQ(Field(0).mText, "10");

    // "*2": nothing until Enter, then each doubled and the current one's shown.
    Type(0, "*2");
    Frame();
    EXPECT_EQ(b->mRadius, 15);
    Enter(0);
    Frame();
    EXPECT_EQ(a->mRadius, 20);
    EXPECT_EQ(b->mRadius, 30);
    EXPECT_EQ(Field(0).mText, "20");

    struct Case {
        const char* typed;
        float a;
        float b;
    };
    for (const Case& c : {Case{"+", 20, 30}, Case{"/0", 20, 30}, Case{"+5", 25, 35}, Case{"/5", 5, 7}}) {
        Field(0).SetText("");
        Type(0, c.typed);
        Enter(0);
        Frame();
        EXPECT_EQ(a->mRadius, c.a) << c.typed;
        EXPECT_EQ(b->mRadius, c.b) << c.typed;
        EXPECT_EQ(Field(0).mText, EditValue::FromNumber(c.a).GetText()) << c.typed;
    }
}

TEST_F(EditorPanelsTest, PlainTextIsAppliedAsTypedAndSingleSelectWritesOnlyTheCurrentObject)
{
    Show();
    Ball* a = AddPeg(100, 100, 10);
    Ball* b = AddPeg(200, 100, 10);
    Select({a, b});
    Field(0).SetText("");
    Type(0, "12");
    Frame();
    EXPECT_EQ(a->mRadius, 12);
    EXPECT_EQ(b->mRadius, 12);
    // Not a number: nothing written, the text stays until read again.
    Type(0, "x");
    Frame();
    EXPECT_EQ(a->mRadius, 12);
    EXPECT_EQ(Field(0).mText, "12x");

    editor->KeyChar('s');
    Select({a, b});
    Field(0).SetText("");
    Type(0, "14");
    Frame();
    EXPECT_EQ(a->mRadius, 14);
    EXPECT_EQ(b->mRadius, 12);
}

TEST_F(EditorPanelsTest, HexAndYesNoFieldsConvertTheirText)
{
    Show();
    Ball* a = AddPeg(100, 100, 10);
    a->mSolidColor = 0xAB;
    a->mSound = 7;
    Select({a});
    EXPECT_EQ(Field(2).mText, "y");
    EXPECT_EQ(Field(3).mText, "y") << "any non-zero value";
    EXPECT_EQ(Field(4).mText, "00AB");

    Field(4).SetText("");
    Type(4, "1f2e");
    Frame();
    EXPECT_EQ(a->mSolidColor, 0x1F2Eu);
    Field(3).SetText("");
    Type(3, "N");
    Frame();
    EXPECT_EQ(a->mSound, 0);
    Field(2).SetText("");
    Type(2, "Y");
    Frame();
    EXPECT_TRUE(a->mVisible);
}

TEST_F(EditorPanelsTest, NumbersReadAndWriteInTheCLocaleWhateverTheProcessLocale)
{
    Show();
    Ball* a = AddPeg(100, 100, 10);
    Select({a});
    TempFolder folder("kova-locale");
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8") + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "localedef (package locales) makes the test locale";
    ScopedEnv localePath("LOCPATH", folder.Path().string());
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    Field(0).SetText("");
    Type(0, "12.5");
    Frame();
    Field(0).SetText("");
    Type(0, "*1.5");
    Enter(0);
    Frame();
    const std::string shown = Field(0).mText;
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(a->mRadius, 18.75f);
    EXPECT_EQ(shown, "18.75");
}

TEST_F(EditorPanelsTest, EnterInAFieldAlsoClearsTheMoverPaths)
{
    Show();
    Ball* a = AddPeg(100, 100, 10);
    Select({a});
    a->mEditShowPath = true;
    Type(0, "11");
    Enter(0);
    Frame();
    EXPECT_EQ(a->mRadius, 11);
    EXPECT_FALSE(a->mEditShowPath);
}

TEST_F(EditorPanelsTest, AGlobalEntryEditsTheEditorWhateverIsSelected)
{
    Show();
    panel->SelectGroup(2);
    EXPECT_EQ(Field(0).mText, "35");
    Type(0, "*2");
    Enter(0);
    Frame();
    EXPECT_EQ(editor->mBrickDefaults.radius, 70);
    EXPECT_EQ(Field(0).mText, "70");
}

TEST_F(EditorPanelsTest, ThePanelsGroupsTravelThroughTheSettingsFile)
{
    Show();
    editor->SetPanelCount(2);
    panel->SelectGroup(2);
    editor->GetPanel(1).SelectGroup(1);
    DataSync writing;
    DataWriter& writer = writing.OpenWriteMemory(32);
    editor->SyncGlobals(writing);
    const std::vector<std::uint8_t> bytes = BytesOf(writer);

    panel->SelectGroup(0);
    editor->GetPanel(1).SelectGroup(0);
    DataSync reading;
    reading.OpenReadMemory(bytes.data(), bytes.size(), false);
    editor->SyncGlobals(reading);
    EXPECT_EQ(panel->GetGroupIndex(), 2);
    EXPECT_EQ(panel->GetCurrentGroup()->name, "Defaults");
    EXPECT_EQ(editor->GetPanel(1).GetGroupIndex(), 1);
    EXPECT_EQ(Field(0).mText, "35") << "the panel reads the group it was given";
}

// ---- Choices ---------------------------------------------------------------------------------

TEST_F(EditorPanelsTest, StepsSkipSeparatorsAndStopAtTheEnds)
{
    Show();
    Ball* a = AddPeg(100, 100, 10);
    a->mMover = new Mover;
    a->mMover->mType = 1;
    Select({a});
    panel->SelectGroup(1);
    EXPECT_EQ(Field(0).mText, "1 - Blue") << "a value with a labelled choice shows its text";
    ASSERT_EQ(Field(1).mText, "1");
    for (const char* expected : {"2", "2"}) {
        Field(1).KeyDown(VK_DOWN);
        Frame();
        EXPECT_EQ(Field(1).mText, expected);
    }
    EXPECT_EQ(a->mMover->mType, 2);
    Field(1).KeyDown(VK_UP);
    Frame();
    EXPECT_EQ(a->mMover->mType, 1);

    // A value without a choice shows the number; a bool without a list steps y and n.
    a->mPegInfo->mPegType = 4;
    panel->RefreshFields();
    EXPECT_EQ(Field(0).mText, "4");
    panel->SelectGroup(0);
    Field(2).KeyDown(VK_DOWN);
    Frame();
    EXPECT_EQ(Field(2).mText, "n");
    EXPECT_FALSE(a->mVisible);
    Field(2).KeyDown(VK_UP);
    Frame();
    EXPECT_TRUE(a->mVisible);
}

TEST_F(EditorPanelsTest, EscAfterPreviewingRestoresTheValues)
{
    Show();
    Ball* a = AddPeg(100, 100, 10);
    Ball* b = AddPeg(200, 100, 10);
    Select({a, b});
    panel->SelectGroup(1);
    panel->ShowChoicePopup(0, true, 300, 300, 0);
    PopupListWidget& popup = panel->GetPopup();
    ASSERT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.mTitle, "Peg: ");
    EXPECT_EQ(popup.GetLineCount(), 3);
    for (int line : {0, 2, 1}) {
        popup.ListHighlightChanged(0, -1, line);
        Frame();
    }
    EXPECT_EQ(editor->GetCurrentObject()->mPegInfo->mPegType, 2);
    popup.KeyDown(VK_ESCAPE);
    EXPECT_FALSE(popup.IsOpen());
    Frame();
    ASSERT_EQ(Objects().size(), 2u);
    for (const RefPtr<PhysObj>& object : Objects())
        EXPECT_EQ(object->mPegInfo->mPegType, PegTypeBlue);
    EXPECT_EQ(manager().mFocusWidget, editor);

    // A clicked line stays.
    panel->ShowChoicePopup(0, true, 300, 300, 0);
    popup.ListHighlightChanged(0, -1, 2);
    popup.ListLineClicked(0, 2, 1);
    Frame();
    for (const RefPtr<PhysObj>& object : Objects())
        EXPECT_EQ(object->mPegInfo->mPegType, PegTypePurple);
}

TEST_F(EditorPanelsTest, RightClickOpensTheRecentPanelsChoicesBesideTheObject)
{
    Show();
    Ball* a = AddPeg(100, 100, 10);
    Select({a});
    panel->SelectGroup(1);
    Field(0).MouseDown(2, 2, 1);
    EXPECT_EQ(panel->GetRecentField(), 0);
    manager().SetFocus(editor);
    manager().mLastMouseX = 100 - static_cast<int>(editor->mView.panX);
    manager().mLastMouseY = 100 - static_cast<int>(editor->mView.panY);
    manager().mMouseInWindow = true;
    editor->MouseDown(manager().mLastMouseX, manager().mLastMouseY, -1);
    PopupListWidget& popup = panel->GetPopup();
    ASSERT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.mValueText, "1 - Blue");
    // Room on the right: the popup's left edge beside the object's right side.
    const int right = static_cast<int>(a->mRight - editor->mView.panX) + editor->mX;
    EXPECT_EQ(popup.mX, right + 8);
    popup.Close(false);

    // Ctrl+Page Down steps the recent panel's group; the wheel over a panel does nothing.
    manager().mKeyDown[VK_CONTROL] = true;
    editor->KeyDown(VK_NEXT);
    manager().mKeyDown[VK_CONTROL] = false;
    EXPECT_EQ(panel->GetGroupIndex(), 2);
    editor->KeyChar('s');
    manager().mLastMouseX = panel->mX + 5;
    manager().mLastMouseY = panel->mY + 5;
    AddPeg(300, 300, 10);
    PhysObj* current = editor->GetCurrentObject();
    editor->MouseWheel(1);
    EXPECT_EQ(editor->GetCurrentObject(), current);
    manager().mLastMouseX = 5;
    manager().mLastMouseY = 5;
    editor->MouseWheel(1);
    EXPECT_NE(editor->GetCurrentObject(), current) << "off the panels the wheel steps the object";
}

// '?' opens the keys' reference at the mouse: the configuration's "help_keyboard" lines, or one line without them.
TEST_F(EditorPanelsTest, QuestionMarkShowsTheKeyboardReference)
{
    const auto reference = [this]() -> PopupListWidget* {
        for (Widget* widget : manager().mChildren)
            if (auto* popup = dynamic_cast<PopupListWidget*>(widget); popup != nullptr && popup->IsOpen())
                return popup;
        return nullptr;
    };
    const struct {
        std::string extra;
        std::vector<std::string> lines;
    } cases[] = {
        {"Choice help_keyboard {\n    Val1: q, \"q  ring of bricks\"\n    Val1: p, \"p  polygon point\"\n}\n",
         {"q  ring of bricks", "p  polygon point"}},
        {"", {"No keyboard help found"}},
    };
    for (const auto& c : cases) {
        Show(std::string(PanelConfig) + c.extra);
        manager().mLastMouseX = 300;
        manager().mLastMouseY = 200;
        editor->KeyChar('?');
        PopupListWidget* popup = reference();
        ASSERT_NE(popup, nullptr) << c.extra;
        EXPECT_EQ(popup->mTitle, "Keyboard Reference");
        EXPECT_EQ(popup->GetList().mLines, c.lines);
        EXPECT_EQ(popup->mX, 300);
        popup->Close(false);
        app.DeleteQueuedWidgets();
        board->mLevelEditor->HideEditor();
    }
}

TEST_F(EditorPanelsTest, CopyGroupWritesThePanelUnderTheMouseToTheSelection)
{
    Show();
    Ball* a = AddPeg(100, 100, 10);
    Ball* b = AddPeg(200, 100, 20);
    Select({a, b});
    manager().mLastMouseX = 5;
    manager().mLastMouseY = 5;
    editor->KeyChar('c');
    EXPECT_TRUE(questions.empty()) << "no panel under the mouse";
    manager().mLastMouseX = panel->mX + 5;
    manager().mLastMouseY = panel->mY + 5;
    editor->KeyChar('c');
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Do you want to copy the current group of attributes to all selected objects?");
    EXPECT_EQ(b->mRadius, 10);
    EXPECT_EQ(b->GetCenterX(), 100);
}

// ---- Configuration ------------------------------------------------------------------------------

TEST_F(EditorPanelsTest, ConfigurationErrorsNameTheFaultFileAndLine)
{
    Show("num: ball_radius\n");
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"noname.cfg", "Group {\n}\n", "Need Group Name (noname.cfg:0)"},
        {"scope.cfg", "num: ball_radius, both\n", "Expection local or global (scope.cfg:0)"},
        {"nochoice.cfg", "num: peg_type, local, types\n", "Choice undefinded: types (nochoice.cfg:0)"},
        {"twice.cfg", "num: ball_radius\nbool: ball_radius\n", "Type already defined above: ball_radius (twice.cfg:1)"},
        {"later.cfg", "Group G {\n  Val: R, ball_radius\n}\nnum: ball_radius\n",
         "Undefined val - ball_radius (later.cfg:1)"},
        {"comma.cfg", "num: ball_radius\nGroup G {\n  Val: R ball_radius\n}\n", "Expecting , (comma.cfg:2)"},
        {"type.cfg", "float: ball_radius\n", "Unexpected Key - float (type.cfg:0)"},
        {"groupkey.cfg", "Group G {\n  Value: R, ball_radius\n}\n", "Unexpected Key - Value (groupkey.cfg:1)"},
        {"choicekey.cfg", "Choice C {\n  Pick: 1\n}\n", "Unexpected Key - Pick (choicekey.cfg:1)"},
        {"block.cfg", "Panel P {\n}\n", "Unexpected Group - Panel (block.cfg:0)"},
        {"nested.cfg", "Group G {\n  Choice C {\n  }\n}\n", "Unexpected Group - Choice (nested.cfg:1)"},
        {"unclosed.cfg", "Choice C {\n  Val: 1\n", "Unclosed Group - Choice (unclosed.cfg:2)"},
    };
    TempFolder folder("kova-editor-config");
    for (const Case& c : cases) {
        const std::string path = folder.File(c.name);
        std::ofstream(path) << c.text;
        SaveFuzzSeed("LevelEditorConfig", c.name, std::vector<std::uint8_t>(c.text, c.text + std::strlen(c.text)));
        EXPECT_FALSE(LoadLevelEditorConfig(*panel, path)) << c.name;
        EXPECT_EQ(panel->mErrorText, c.error) << c.name;
        EXPECT_TRUE(panel->GetGroups().empty() && panel->GetPropertyTypes().empty()) << c.name;
        EXPECT_EQ(panel->FindChoiceList(EditorConfig::BoolChoices), nullptr) << c.name;
    }
    EXPECT_FALSE(LoadLevelEditorConfig(*panel, folder.File("missing.cfg")));
    EXPECT_EQ(panel->mErrorText.rfind("Unable to open file: ", 0), 0u) << panel->mErrorText;
}

TEST_F(EditorPanelsTest, ChoiceKeysMakeTheirChoices)
{
    Show(R"(
Choice c {
    Val: 4
    Val: 5, five
    Val1: 6, six
    Val1: 7
    Sep: 5
    Sep: -3
    Sep: 500
    SepName: - more -
    Vals: 1, 2, 3
}
Choice c {
    Val: 8
}
bool: physobj_visible
string: physobj_id, GLOBAL
)");
    ASSERT_EQ(panel->mErrorText, "");
    const std::vector<EditorChoice>* list = panel->FindChoiceList("c");
    ASSERT_NE(list, nullptr);
    std::vector<std::pair<std::string, std::string>> got;
    for (const EditorChoice& choice : *list)
        got.emplace_back(choice.value, choice.text);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"4", "4"}, {"5", "5 - five"}, {"6", "six"}, {"7", ""}, {"", "-----"}, {"", ""},
        {"", std::string(100, '-')}, {"", "- more -"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"8", "8"}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(panel->GetPropertyTypes().at("physobj_visible").choiceList, EditorConfig::BoolChoices);
    EXPECT_TRUE(panel->GetPropertyTypes().at("physobj_id").global);
}

TEST_F(EditorPanelsTest, PanelsOneToFourCopyPanelZero)
{
    WriteConfig(PanelConfig);
    board->ShowEditor();
    editor = static_cast<LevelEditor*>(&board->mLevelEditor->GetWidget());
    editor->SetPanelCount(5);
    for (int i = 1; i < LevelEditor::PanelCountMax; ++i) {
        EditorWidget& copy = editor->GetPanel(i);
        EXPECT_EQ(copy.GetGroups().size(), 3u);
        EXPECT_EQ(copy.GetPropertyTypes().size(), editor->GetPanel(0).GetPropertyTypes().size());
        EXPECT_NE(copy.FindChoiceList("steps"), nullptr);
        EXPECT_EQ(copy.mY, editor->mY + editor->mHeight - EditorWidget::PanelHeight * (i + 1));
        EXPECT_EQ(copy.mParent, &manager());
    }
    // Shown again after an error: panel 0 shows it, the copies are empty and show nothing.
    editor->HideEditor();
    EXPECT_EQ(editor->GetPanel(0).mParent, nullptr) << "hiding takes the panels down";
    WriteConfig("Group {\n}\n");
    board->ShowEditor();
    EXPECT_EQ(editor->GetPanel(0).mErrorText, "Need Group Name (LevelEditor.cfg:0)");
    for (int i = 1; i < LevelEditor::PanelCountMax; ++i) {
        EXPECT_EQ(editor->GetPanel(i).mErrorText, "");
        EXPECT_TRUE(editor->GetPanel(i).GetGroups().empty());
    }
}

// The shipped file, as the content generator writes it, reads without error,
// and every entry of every group names a property that the objects it is for
// answer: the object classes for theirs, the editor for the global ones.
TEST_F(EditorPanelsTest, TheShippedFileNamesOnlyPropertiesTheObjectsAnswer)
{
    Show("");
    const std::string shipped =
        std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path().string() + "/data/" + LevelEditor::ConfigFile;
    {
        std::ifstream file(shipped, std::ios::binary);
        SaveFuzzSeed("LevelEditorConfig", "shipped.cfg",
                     {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
    }
    ASSERT_TRUE(LoadLevelEditorConfig(*panel, shipped)) << panel->mErrorText;
    ASSERT_FALSE(panel->GetGroups().empty());
    // The keyboard reference lists the keys; without the list it says so.
    PopupListWidget reference(nullptr);
    panel->FillKeyboardReference(reference);
    ASSERT_GT(reference.GetLineCount(), 40);
    EXPECT_EQ(reference.GetLineText(0).rfind("Ctrl+A", 0), 0u) << reference.GetLineText(0);
    EditorWidget& empty = editor->GetPanel(1);
    empty.ClearConfig();
    PopupListWidget none(nullptr);
    empty.FillKeyboardReference(none);
    ASSERT_EQ(none.GetLineCount(), 1);
    EXPECT_EQ(none.GetLineText(0), "No keyboard help found");

    // Every kind of level object, each with a mover and peg information where it can have them.
    std::vector<std::pair<int, RefPtr<PhysObj>>> kinds;
    for (const int type : {PhysObjTypeLine, PhysObjTypePoly, PhysObjTypeMovingBall, PhysObjTypeStaticBall,
                           PhysObjTypeBrick, PhysObjTypeHole, PhysObjTypeEmitter}) {
        RefPtr<PhysObj> object(CreatePhysObj(type, nullptr));
        object->SetHasPegInfo(true);
        EditValObj::SetProperty(object.Get(), "mover_type", EditValue::FromNumber(1));
        kinds.emplace_back(type, object);
    }
    const auto kindsFor = [](const std::string& property) -> std::vector<int> {
        if (property.starts_with("physobj_") || property.starts_with("peg_"))
            return {PhysObjTypeLine, PhysObjTypePoly, PhysObjTypeMovingBall, PhysObjTypeStaticBall, PhysObjTypeBrick,
                    PhysObjTypeHole, PhysObjTypeEmitter};
        if (property.starts_with("mover_"))
            return {PhysObjTypeLine, PhysObjTypePoly, PhysObjTypeStaticBall, PhysObjTypeBrick, PhysObjTypeHole,
                    PhysObjTypeEmitter};
        if (property.starts_with("ball_"))
            return {PhysObjTypeMovingBall, PhysObjTypeStaticBall};
        if (property == "poly_width" || property == "poly_height")
            return {PhysObjTypeHole, PhysObjTypeEmitter};
        if (property.starts_with("poly_"))
            return {PhysObjTypePoly, PhysObjTypeBrick};
        if (property.starts_with("brick_"))
            return {PhysObjTypeBrick};
        if (property.starts_with("hole_"))
            return {PhysObjTypeHole};
        if (property.starts_with("emitter_"))
            return {PhysObjTypeEmitter};
        return {};
    };
    for (const EditorGroup& group : panel->GetGroups()) {
        EXPECT_LE(group.entries.size(), 8u) << group.name;
        for (const EditorEntry& entry : group.entries) {
            EXPECT_GE(entry.type, EditorValueNumber) << entry.property;
            EXPECT_LE(entry.type, EditorValueString) << entry.property;
            EditValue value;
            if (entry.global) {
                EXPECT_TRUE(EditValObj::GetProperty(editor->GetGlobals(), entry.property, value)) << entry.property;
                continue;
            }
            const std::vector<int> types = kindsFor(entry.property);
            EXPECT_FALSE(types.empty()) << group.name << ": " << entry.property << " is for no object";
            for (const auto& [type, object] : kinds) {
                if (std::find(types.begin(), types.end(), type) != types.end()) {
                    EXPECT_TRUE(EditValObj::GetProperty(object.Get(), entry.property, value))
                        << group.name << ": type " << type << " does not answer " << entry.property;
                }
            }
        }
    }
}

// ---- Curves ------------------------------------------------------------------------------------------

TEST_F(EditorPanelsTest, CurvesGoToTheCurveProgramAndComeBackFromTheClipboard)
{
    Show();
    Ball* a = AddPeg(100, 100, 10);
    Select({a});
    panel->SelectGroup(1);
    Field(1).SetText("3.5");
    ASSERT_FALSE(panel->IsCurveField(1));
    ASSERT_TRUE(panel->IsCurveField(2)) << "the label names a curve";

    // Without the program nothing happens; a bare name is not looked up on the search path.
    for (const char* program : {"LevelEditor/ArcTuner", "sh"}) {
        editor->mCurveProgram = program;
        Field(2).SetText("3.5");
        Field(2).MouseDown(2, 2, -1);
        EXPECT_EQ(Platform::GetClipboardText(), "") << program;
    }

    // The stub records its arguments and leaves a curve as the real program would.
    const std::string marker = environment.root.File("work/ran.txt");
    {
        std::ofstream stub(environment.root.File("work/LevelEditor/ArcTuner"));
        stub << "#!/bin/sh\necho \"$#\" > '" << marker << "'\n";
    }
    std::filesystem::permissions(environment.root.File("work/LevelEditor/ArcTuner"), std::filesystem::perms::owner_all);
    editor->mCurveProgram = LevelEditor::DefaultCurveProgram;
    Field(2).MouseDown(2, 2, -1);
    EXPECT_EQ(Platform::GetClipboardText(), "b+0,3.5,0.01,1,~###         ~~P##");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream ran(marker);
    std::string arguments;
    std::getline(ran, arguments);
    EXPECT_EQ(arguments, "0") << "started with no arguments";

    // A curve text goes to the clipboard unchanged; one on the clipboard fills the field on a left click.
    Field(2).SetText("b+0,1,0.01,1,~###");
    Field(2).MouseDown(2, 2, -1);
    EXPECT_EQ(Platform::GetClipboardText(), "b+0,1,0.01,1,~###");
    Platform::SetClipboardText("b+0,2,0.01,0.5,~###");
    Field(2).SetText("");
    Field(2).MouseDown(2, 2, 1);
    EXPECT_EQ(Field(2).mText, "b+0,2,0.01,0.5,~###");
    EXPECT_EQ(Platform::GetClipboardText(), "");
    editor->Update();
}

// ---- Popup ---------------------------------------------------------------------------------------------

class PopupLog : public ListListener {
public:
    std::vector<std::string> calls;
    void ListLineClicked(int, int line, int clicks) override
    {
        calls.push_back("clicked " + std::to_string(line) + " " + std::to_string(clicks));
    }
    void ListRemoved(int line) override { calls.push_back("removed " + std::to_string(line)); }
    void ListHighlightChanged(int, int, int line) override { calls.push_back("hilite " + std::to_string(line)); }
};

TEST_F(EditorPanelsTest, PopupStaysOnScreenScrollsLongListsAndReportsInOrder)
{
    PopupLog log;
    PopupListWidget popup(&log);
    popup.mMinWidth = 120;
    popup.AddLine("a", "first");
    popup.ShowAt(50, 100, PopupAnchorRight, &manager());
    EXPECT_EQ(popup.mWidth, 120);
    EXPECT_EQ(popup.mX, 10);
    EXPECT_EQ(manager().mFocusWidget, &popup);

    // Closed unreported, shown again: the first close is never reported.
    popup.Close(false);
    popup.ShowAt(50, 100, 0, &manager());
    EXPECT_TRUE(log.calls.empty());
    popup.KeyDown(VK_ESCAPE);
    EXPECT_EQ(log.calls, std::vector<std::string>{"removed -1"});
    log.calls.clear();

    for (const auto& [lines, shown] : {std::pair{40, true}, std::pair{3, false}}) {
        popup.Clear();
        for (int i = 0; i < lines; ++i)
            popup.AddLine(std::to_string(i), "line " + std::to_string(i));
        popup.ShowAt(700, 590, PopupAnchorBottom, &manager());
        EXPECT_EQ(popup.IsScrollbarShown(), shown) << lines;
        EXPECT_LE(popup.mHeight, 200) << lines;
        EXPECT_LE(popup.mX + popup.mWidth, 790);
        EXPECT_LE(popup.mY + popup.mHeight, 590);
        popup.Close(false);
    }

    // A click is reported before the removal, which carries the highlighted line.
    popup.mTitle = "Pick";
    popup.ShowAt(100, 100, 0, &manager());
    ListWidget& list = popup.GetList();
    list.MouseMove(5, ListWidget::Padding + PopupListWidget::ItemHeight * 2 + 3);
    list.MouseButtonDown(5, 30, Widget::LeftButton, 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"hilite 2", "clicked 2 1", "removed 2"}));
    EXPECT_FALSE(popup.IsOpen());

    // Losing the focus closes it on the next update.
    log.calls.clear();
    popup.ShowAt(100, 100, 0, &manager());
    popup.LostFocus();
    EXPECT_TRUE(popup.IsOpen());
    popup.Update();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(log.calls.size(), 1u);
}

} // namespace
} // namespace Kova::Test
