#include "tests/game/editor/LevelEditorFixture.h"

#include "framework/graphics/MemoryImage.h"
#include "game/physics/Brick.h"
#include "game/physics/Emitter.h"
#include "game/physics/Hole.h"
#include "game/physics/Line.h"
#include "game/physics/ObjImages.h"
#include "game/physics/Poly.h"
#include "platform/FileChooser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

// Images of the sizes their names give ("wide" 400 by 400, "narrow" 399 by 400); none for other names.
class SizedObjImages final : public ObjImages {
public:
    bool LoadImageFile(PhysObj& object) override
    {
        const auto size = sizes.find(object.mImageName);
        if (size == sizes.end())
            return false;
        std::unique_ptr<MemoryImage>& image = images[object.mImageName];
        if (!image) {
            image = std::make_unique<MemoryImage>();
            image->CreateBlank(size->second.first, size->second.second);
        }
        object.mImage = image.get();
        object.mOwnsImage = false;
        return true;
    }
    bool LoadParticleImage(Emitter&) override { return false; }
    void BuildBrickImage(Brick&) override {}

    std::map<std::string, std::pair<int, int>> sizes{{"wide", {400, 400}}, {"narrow", {399, 400}}};
    std::map<std::string, std::unique_ptr<MemoryImage>> images;
};

class LevelEditorToolsTest : public LevelEditorTest {
protected:
    void TearDown() override
    {
        Platform::SetFileChooserResponder({});
        SetObjImages(nullptr);
        LevelEditorTest::TearDown();
    }

    template <class T>
    std::vector<T*> ObjectsOfType(int type) const
    {
        std::vector<T*> found;
        for (const RefPtr<PhysObj>& object : Objects())
            if (object->GetType() == type)
                found.push_back(static_cast<T*>(object.Get()));
        return found;
    }
    // The mouse moved over the editor and one editor update run.
    void MoveAndUpdate(float x, float y)
    {
        MouseAt(x, y);
        editor->mIsOver = true;
        editor->Update();
    }
    void KeyWith(int key, bool alt, bool ctrl, bool shift)
    {
        manager().mKeyDown[VK_MENU] = alt;
        manager().mKeyDown[VK_CONTROL] = ctrl;
        manager().mKeyDown[VK_SHIFT] = shift;
        editor->KeyDown(key);
        manager().mKeyDown[VK_MENU] = manager().mKeyDown[VK_CONTROL] = manager().mKeyDown[VK_SHIFT] = false;
    }
    void SelectPegs(std::initializer_list<std::size_t> pegs, std::size_t current)
    {
        editor->ClearSelection();
        for (std::size_t i : pegs)
            editor->AddToSelection(Peg(i), i == current);
    }
};

TEST_F(LevelEditorToolsTest, BrickRingsByDefaultAngle)
{
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Inf = std::numeric_limits<float>::infinity();
    // 360 bricks are too many; a default angle that divides nothing is refused.
    const struct {
        float angle;
        std::size_t bricks;
    } cases[] = {{30, 12}, {1, 0}, {2, 180}, {0, 0}, {-30, 0}, {NaN, 0}, {Inf, 0}, {-Inf, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        for (Brick* brick : ObjectsOfType<Brick>(PhysObjTypeBrick))
            board->mMatch.RemoveObject(brick);
        editor->ClearSelection();
        editor->mBrickDefaults.angle = c.angle;
        MouseAt(325, 280);
        editor->KeyChar('Q');
        EXPECT_EQ(ObjectsOfType<Brick>(PhysObjTypeBrick).size(), c.bricks);
        EXPECT_EQ(editor->GetSelection().size(), c.bricks);
        EXPECT_EQ(editor->mBrickDefaults.rotation, -90.0f) << "the default rotation comes back";
    }

    // 'q' makes the ring turn: every brick on a mover about the ring's centre.
    for (Brick* brick : ObjectsOfType<Brick>(PhysObjTypeBrick))
        board->mMatch.RemoveObject(brick);
    editor->mBrickDefaults.angle = 30;
    editor->KeyChar('q');
    const std::vector<Brick*> ring = ObjectsOfType<Brick>(PhysObjTypeBrick);
    ASSERT_EQ(ring.size(), 12u);
    for (Brick* brick : ring) {
        ASSERT_TRUE(brick->mMover);
        EXPECT_EQ(brick->mMover->mType, 13);
        EXPECT_EQ(brick->mMover->mPeriod, 600);
        EXPECT_EQ(brick->mMover->mRadius, 45);
        EXPECT_FLOAT_EQ(brick->mMover->mCenterX, 325);
        EXPECT_FLOAT_EQ(brick->mMover->mCenterY, 280);
    }
    EXPECT_NEAR(ring[1]->mMover->mPhase, 60.0f / 360, 1e-4f) << "rotation -60 wraps to 300, minus it is 60";
}

TEST_F(LevelEditorToolsTest, MirrorCopies)
{
    struct Case {
        char key;
        float x, y;
    };
    // One peg at (100, 100): upper case about the frame's centre, lower case about its own.
    for (const Case& c : {Case{'F', 100, 380}, Case{'R', 540, 100}, Case{'f', 100, 100}, Case{'r', 100, 100}}) {
        SCOPED_TRACE(c.key);
        SelectPegs({0}, 0);
        editor->KeyChar(c.key);
        ASSERT_EQ(Objects().size(), 4u);
        PhysObj* copy = Objects().back().Get();
        EXPECT_EQ(editor->GetCurrentObject(), copy);
        EXPECT_FLOAT_EQ(copy->GetCenterX(), c.x);
        EXPECT_FLOAT_EQ(copy->GetCenterY(), c.y);
        board->mMatch.RemoveObject(copy);
    }

    // Lower case keeps a lone object in place and mirrors its shape.
    RefPtr<Line> line(new Line(10, 10, 50, 30));
    board->AddPhysObj(line.Get());
    editor->ClearSelection();
    editor->AddToSelection(line.Get(), true);
    editor->KeyChar('f');
    const Line& copy = static_cast<const Line&>(*Objects().back());
    ASSERT_NE(&copy, line.Get());
    EXPECT_EQ((std::array{copy.mStartX, copy.mStartY, copy.mEndX, copy.mEndY}), (std::array{10.0f, 30.0f, 50.0f, 10.0f}));
    board->mMatch.RemoveObject(Objects().back().Get());
    board->mMatch.RemoveObject(line.Get());

    // Several: the others are copied about the current object, which is not copied.
    SelectPegs({0, 1, 2}, 1);
    editor->KeyChar('r');
    ASSERT_EQ(Objects().size(), 5u);
    EXPECT_FLOAT_EQ(Objects()[3]->GetCenterX(), 300);
    EXPECT_FLOAT_EQ(Objects()[4]->GetCenterX(), 100);
    EXPECT_EQ(editor->GetSelection().size(), 2u);
}

TEST_F(LevelEditorToolsTest, DraggedBrickEndFollowsTheMouseUntilTheClick)
{
    MouseAt(300, 300);
    editor->KeyChar('b');
    Brick* first = static_cast<Brick*>(editor->GetCurrentObject());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetType(), PhysObjTypeBrick);
    std::array<Vector2, 4> corners;
    ASSERT_TRUE(first->GetCorners(corners));

    MouseAt(corners[3].x + 2, corners[3].y);
    editor->KeyChar('B');
    Brick* second = static_cast<Brick*>(editor->GetCurrentObject());
    ASSERT_NE(second, first);
    EXPECT_TRUE(first->mJoinedHigh);
    EXPECT_EQ(editor->mMode, EditorModeDrag);
    EXPECT_EQ(editor->mPlacing, LevelEditor::PlacingNew);

    const float angle = second->mBrickAngle;
    MoveAndUpdate(corners[3].x + 20, corners[3].y + 60);
    const float followed = second->mBrickAngle;
    EXPECT_NE(followed, angle) << "the free end bends towards the mouse";
    MoveAndUpdate(corners[3].x + 60, corners[3].y + 20);
    EXPECT_NE(second->mBrickAngle, followed);

    Click(corners[3].x + 60, corners[3].y + 20);
    EXPECT_EQ(editor->mMode, EditorModeNone);
    EXPECT_EQ(editor->mPlacing, 0);
    const float dropped = second->mBrickAngle;
    MoveAndUpdate(corners[3].x + 5, corners[3].y + 80);
    EXPECT_EQ(second->mBrickAngle, dropped) << "dropped by the click";

    // The wheel in Center Drag mode resizes the current brick, never below 10.
    editor->AddToSelection(second, true);
    editor->SetMode(EditorModeCenterDrag);
    const float radius = second->mBrickRadius;
    editor->MouseWheel(2);
    EXPECT_FLOAT_EQ(second->mBrickRadius, radius + 20);
    editor->MouseWheel(-100);
    EXPECT_FLOAT_EQ(second->mBrickRadius, 10);
}

TEST_F(LevelEditorToolsTest, JoiningBricksAndTakingTheirDefaults)
{
    MouseAt(300, 300);
    editor->KeyChar('b');
    Brick* first = static_cast<Brick*>(editor->GetCurrentObject());
    std::array<Vector2, 4> a;
    ASSERT_TRUE(first->GetCorners(a));
    MouseAt(a[3].x + 2, a[3].y);
    editor->KeyChar('b');
    Brick* second = static_cast<Brick*>(editor->GetCurrentObject());
    ASSERT_NE(second, first);
    EXPECT_EQ(editor->mPlacing, 0) << "'b' leaves the new brick where it joined";

    // Pulled apart and unjoined, 'e' lays the other brick's nearest end back onto the current one's.
    first->mJoinedHigh = second->mJoinedLow = false;
    second->Translate(7, -4);
    editor->ClearSelection();
    editor->AddToSelection(second, false);
    editor->AddToSelection(first, true);
    editor->KeyChar('e');
    std::array<Vector2, 4> b;
    ASSERT_TRUE(second->GetCorners(b));
    EXPECT_NEAR(b[0].x, a[2].x, 1e-3f);
    EXPECT_NEAR(b[0].y, a[2].y, 1e-3f);
    EXPECT_NEAR(b[1].x, a[3].x, 1e-3f);
    EXPECT_NEAR(b[1].y, a[3].y, 1e-3f);
    EXPECT_TRUE(first->mJoinedHigh);
    EXPECT_TRUE(second->mJoinedLow);
    EXPECT_FLOAT_EQ(first->GetCorners(b) ? b[2].x : 0, a[2].x) << "the current brick stays";

    // 'n' takes the current brick's shape as the default, all but its end angles.
    second->mBrickRadius = 50;
    second->mBrickAngle = 45;
    second->mBrickThickness = 12;
    second->mBrickRotation = 10;
    second->mSubdiv = 3;
    second->mBrickType = Brick::Straight;
    second->mLeftAngle = 7;
    editor->AddToSelection(second, true);
    editor->KeyChar('n');
    const LevelEditor::BrickDefaults& d = editor->mBrickDefaults;
    EXPECT_EQ((std::array{d.radius, d.angle, d.thickness, d.rotation, d.leftAngle}),
              (std::array{50.0f, 45.0f, 12.0f, 10.0f, 0.0f}));
    EXPECT_EQ(d.subdivisions, 3);
    EXPECT_EQ(d.type, Brick::Straight);
}

TEST_F(LevelEditorToolsTest, PageKeysCycleTheFloatingKind)
{
    MouseAt(400, 300);
    const struct {
        int key;
        int kind;
        int type;
    } steps[] = {
        {VK_NEXT, 0, PhysObjTypeStaticBall}, // not placing: the remembered kind floats
        {VK_NEXT, 0, PhysObjTypeStaticBall}, // kept at 0
        {VK_PRIOR, 1, PhysObjTypeBrick},     {VK_PRIOR, 2, PhysObjTypePoly},
        {VK_PRIOR, 3, PhysObjTypeStaticBall}, {VK_PRIOR, 4, PhysObjTypeHole},
        {VK_PRIOR, 4, PhysObjTypeHole},
    };
    for (const auto& step : steps) {
        editor->KeyDown(step.key);
        EXPECT_EQ(editor->mPlaceKind, step.kind);
        ASSERT_EQ(Objects().size(), 4u) << "one object floats";
        EXPECT_EQ(Objects().back()->GetType(), step.type);
        EXPECT_EQ(editor->GetCurrentObject(), Objects().back().Get());
        EXPECT_EQ(editor->mPlacing, LevelEditor::PlacingNew);
    }
    // It follows the mouse and a click drops it; with multi place a new one floats at once.
    editor->KeyDown(VK_NEXT);
    editor->KeyDown(VK_NEXT);
    editor->KeyDown(VK_NEXT);
    ASSERT_EQ(editor->mPlaceKind, 1);
    MoveAndUpdate(420, 330);
    EXPECT_FLOAT_EQ(Objects().back()->GetCenterX(), 420);
    EXPECT_FLOAT_EQ(Objects().back()->GetCenterY(), 330);
    editor->KeyChar(';');
    Click(420, 330);
    ASSERT_EQ(Objects().size(), 5u);
    EXPECT_EQ(Objects()[3]->GetType(), PhysObjTypeBrick);
    EXPECT_EQ(Objects()[4]->GetType(), PhysObjTypeBrick);
    EXPECT_EQ(editor->GetSelection().size(), 1u) << "the dropped one left behind";
    editor->KeyDown(VK_ESCAPE);
    EXPECT_EQ(Objects().size(), 4u);

    // In single-select mode they step the current object instead.
    editor->KeyChar('s');
    editor->ClearSelection();
    editor->AddToSelection(Peg(1), true);
    editor->KeyDown(VK_PRIOR);
    EXPECT_EQ(editor->GetCurrentObject(), Peg(0));
}

TEST_F(LevelEditorToolsTest, NumberedBuffersStoreAndPaste)
{
    SelectPegs({0}, 0);
    KeyWith('0', false, true, false);
    EXPECT_FALSE(editor->GetBuffer(0).empty());
    EXPECT_TRUE(std::filesystem::exists(LevelEditor::GetEditorFolder() + "buffer0.dat"));
    KeyWith('1', false, true, false);

    MouseAt(500, 400);
    editor->KeyDown('0');
    ASSERT_EQ(Objects().size(), 4u);
    EXPECT_EQ(editor->mPlacing, 0) << "buffer 0 is dropped at once";
    EXPECT_FLOAT_EQ(Objects().back()->GetCenterX(), 500);
    editor->KeyDown('1');
    ASSERT_EQ(Objects().size(), 5u);
    EXPECT_EQ(editor->mPlacing, -1) << "buffer 1 floats";
}

TEST_F(LevelEditorToolsTest, DistributePhaseInListOrder)
{
    // Selected back to front; the phases follow the list.
    SelectPegs({2, 1, 0}, 2);
    editor->KeyChar('=');
    EXPECT_EQ(questions, std::vector<std::string>{"Distribute Phase?"});
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(Peg(i)->mMover);
        EXPECT_FLOAT_EQ(Peg(i)->mMover->mPhase, static_cast<float>(i) / 3);
    }
}

TEST_F(LevelEditorToolsTest, ListMovesKeepTheRelativeOrder)
{
    for (float x : {400.0f, 500.0f})
        board->AddPhysObj(MakeEditorPeg(x, 100).Get());
    std::vector<PhysObj*> pegs;
    for (std::size_t i = 0; i < 5; ++i)
        pegs.push_back(Peg(i));
    const auto order = [&] {
        std::string text;
        for (const RefPtr<PhysObj>& object : Objects())
            text += static_cast<char>('0' + (std::find(pegs.begin(), pegs.end(), object.Get()) - pegs.begin()));
        return text;
    };
    const auto reset = [&] {
        for (std::size_t i = 0; i < pegs.size(); ++i)
            board->MovePhysObjToIndex(pegs[i], static_cast<int>(i));
    };
    const struct {
        std::vector<std::size_t> selected;
        std::size_t current;
        char key; // a character, or 'A' for Alt+Z and 'S' for Alt+Shift+Z
        const char* order;
    } cases[] = {
        {{3, 1}, 3, 'z', "02413"}, {{3, 1}, 1, 'Z', "13024"}, {{4, 0, 2}, 2, 'A', "12043"},
        {{4, 0, 2}, 2, 'S', "10423"}, {{0, 4}, 4, 'A', "12340"}, {{1}, 1, 'A', "01234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        reset();
        editor->ClearSelection();
        for (std::size_t i : c.selected)
            editor->AddToSelection(pegs[i], i == c.current);
        if (c.key == 'A' || c.key == 'S')
            KeyWith('Z', true, false, c.key == 'S');
        else
            editor->KeyChar(c.key);
        EXPECT_EQ(order(), c.order);
    }
}

TEST_F(LevelEditorToolsTest, ImagesFromTheDialog)
{
    SizedObjImages images;
    SetObjImages(&images);
    std::optional<std::string> answer;
    Platform::FileChooserRequest asked;
    Platform::SetFileChooserResponder([&](const Platform::FileChooserRequest& request) {
        asked = request;
        return answer;
    });
    MouseAt(50, 60);
    const struct {
        const char* file;
        float width, height;
        int normalDir;
    } cases[] = {{"images/levels/wide.png", 400, 400, -1}, {"narrow.jpg", 399, 400, 1}, {"none.png", 20, 20, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        answer = c.file;
        editor->KeyChar('I');
        Poly* image = static_cast<Poly*>(editor->GetCurrentObject());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->mImageName, std::filesystem::path(c.file).stem().string());
        EXPECT_EQ(image->mNormalDir, c.normalDir);
        EXPECT_FALSE(image->mCollidable);
        EXPECT_TRUE(image->mBackground);
        EXPECT_FLOAT_EQ(image->mLeft, 50);
        EXPECT_FLOAT_EQ(image->mRight - image->mLeft, c.width - 1);
        EXPECT_FLOAT_EQ(image->mBottom - image->mTop, c.height - 1);
        EXPECT_EQ(editor->mPlacing, LevelEditor::PlacingImage);
    }
    EXPECT_EQ(asked.title, "Load Image");
    EXPECT_FALSE(asked.save);

    // A cancelled dialog changes nothing.
    const std::size_t count = Objects().size();
    answer.reset();
    editor->KeyChar('I');
    EXPECT_EQ(Objects().size(), count);
}

TEST_F(LevelEditorToolsTest, PolygonsMadePointByPoint)
{
    // Shift held as Make Poly ends leaves the outline open.
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        MouseAt(400, 300);
        editor->KeyChar('p');
        ASSERT_EQ(editor->mMode, EditorModeMakePoly);
        Poly* poly = static_cast<Poly*>(editor->GetCurrentObject());
        MoveAndUpdate(460, 300);
        editor->KeyChar('p');
        EXPECT_EQ(editor->GetCurrentObject(), poly);
        MoveAndUpdate(430, 250);
        Click(430, 250, shift);
        EXPECT_EQ(editor->mMode, EditorModeNone);
        EXPECT_EQ(poly->mClosedLoop, !shift);
        ASSERT_EQ(poly->mPoints.size(), shift ? 3u : 4u);
        std::vector<std::pair<float, float>> corners;
        for (const RefPtr<Line>& edge : poly->mEdges)
            corners.emplace_back(edge->mStartX, edge->mStartY);
        std::sort(corners.begin(), corners.end());
        const std::vector<std::pair<float, float>> expected =
            shift ? std::vector<std::pair<float, float>>{{400, 300}, {460, 300}}
                  : std::vector<std::pair<float, float>>{{400, 300}, {430, 250}, {460, 300}};
        EXPECT_EQ(corners, expected);
    }

    // A click on a point of the current polygon in a mode: Shift inserts one after it, Ctrl deletes it.
    Poly* triangle = static_cast<Poly*>(Objects()[3].Get());
    editor->ClearSelection();
    editor->AddToSelection(triangle, true);
    const struct {
        bool shift, ctrl;
        std::size_t points;
    } clicks[] = {{true, false, 5}, {false, true, 4}, {false, false, 4}};
    for (const auto& c : clicks) {
        editor->KeyChar('d');
        const Line& edge = *triangle->mEdges[0];
        Click(edge.mStartX, edge.mStartY, c.shift, c.ctrl);
        EXPECT_EQ(triangle->mPoints.size(), c.points);
    }

    // 'P' reverses the points of every selected polygon.
    const std::vector<Vector2> before = triangle->mPoints;
    editor->KeyChar('P');
    EXPECT_EQ(triangle->mPoints, std::vector<Vector2>(before.rbegin(), before.rend()));
}

TEST_F(LevelEditorToolsTest, MoverAndHoleLinks)
{
    SelectPegs({0, 1, 2}, 1);
    editor->KeyChar('j');
    for (std::size_t i : {0u, 2u}) {
        ASSERT_TRUE(Peg(i)->mMover);
        EXPECT_EQ(Peg(i)->mMover->GetParent(), Peg(1)->mMover.Get());
    }
    // Moving the linked group keeps the links' remembered centre with it.
    const float parentX = Peg(0)->mMover->mParentLastX;
    KeyWith(VK_RIGHT, true, true, true);
    EXPECT_FLOAT_EQ(Peg(0)->GetCenterX(), 150);
    EXPECT_FLOAT_EQ(Peg(0)->mMover->mParentLastX, parentX + 50);
    editor->KeyChar('J');
    EXPECT_EQ(Peg(0)->mMover->GetParent(), nullptr);
    EXPECT_EQ(Peg(2)->mMover->GetParent(), nullptr);

    RefPtr<Hole> hole(new Hole);
    board->AddPhysObj(hole.Get());
    SelectPegs({0}, 0);
    editor->AddToSelection(hole.Get(), true);
    editor->KeyChar('h');
    EXPECT_EQ(hole->mLinked.Get(), Peg(0));
    editor->KeyChar('H');
    EXPECT_EQ(hole->mLinked.Get(), nullptr);
    editor->AddToSelection(Peg(1), false);
    editor->KeyChar('h');
    EXPECT_EQ(hole->mLinked.Get(), nullptr) << "only with exactly two selected";
}

TEST_F(LevelEditorToolsTest, AltArrowsMoveBySteps)
{
    SelectPegs({0}, 0);
    const struct {
        bool ctrl, shift;
        float step;
    } steps[] = {{false, false, 1}, {true, false, 5}, {false, true, 20}, {true, true, 50}};
    float x = 100;
    for (const auto& s : steps) {
        KeyWith(VK_RIGHT, true, s.ctrl, s.shift);
        x += s.step;
        EXPECT_FLOAT_EQ(Peg(0)->GetCenterX(), x);
    }
    // With the grid on the steps count cells and land on the grid.
    editor->mGrid.on = true;
    editor->mGrid.width = editor->mGrid.height = 10;
    KeyWith(VK_DOWN, true, false, false);
    EXPECT_FLOAT_EQ(Peg(0)->GetCenterY(), 110);
    KeyWith(VK_LEFT, true, true, false);
    EXPECT_FLOAT_EQ(Peg(0)->GetCenterX(), 130) << "176 less five cells, snapped";
}

TEST_F(LevelEditorToolsTest, LinesChainFromTheNearerEnd)
{
    MouseAt(100, 400);
    editor->KeyChar('l');
    Line* first = static_cast<Line*>(editor->GetCurrentObject());
    ASSERT_EQ(first->GetType(), PhysObjTypeLine);
    MoveAndUpdate(200, 420);
    EXPECT_EQ((std::array{first->mStartX, first->mStartY, first->mEndX, first->mEndY}),
              (std::array{100.0f, 400.0f, 200.0f, 420.0f}));
    editor->KeyChar('l');
    Line* second = static_cast<Line*>(editor->GetCurrentObject());
    ASSERT_NE(second, first);
    MoveAndUpdate(250, 500);
    Click(250, 500);
    EXPECT_EQ((std::array{second->mStartX, second->mStartY, second->mEndX, second->mEndY}),
              (std::array{200.0f, 420.0f, 250.0f, 500.0f}));
    EXPECT_EQ(editor->mPlacing, 0);

    // An emitter starts under the mouse; the board knows it at once.
    MouseAt(300, 50);
    editor->KeyChar('w');
    ASSERT_EQ(Objects().back()->GetType(), PhysObjTypeEmitter);
    EXPECT_FLOAT_EQ(Objects().back()->GetCenterX(), 300);
    ASSERT_EQ(board->mEmitters.size(), 1u);
    EXPECT_EQ(board->mEmitters[0].Get(), Objects().back().Get());
}

} // namespace
} // namespace Kova::Test
