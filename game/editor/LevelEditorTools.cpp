// The editor's object tools: placing new objects, bricks, rings, lines,
// polygons, emitters and images; mirrored copies; mover and hole links;
// moving and reordering the selection.

#include "game/editor/LevelEditor.h"

#include "framework/app/KovaAppBase.h"
#include "framework/app/KovaFileDialog.h"
#include "framework/core/MathUtils.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"
#include "game/physics/Ball.h"
#include "game/physics/Brick.h"
#include "game/physics/EditValue.h"
#include "game/physics/Emitter.h"
#include "game/physics/Hole.h"
#include "game/physics/Line.h"
#include "game/physics/ObjImages.h"
#include "game/physics/Poly.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Kova {

namespace {

constexpr float PegRadius = 10;
constexpr float ObstacleRadius = 20;
constexpr float SquareSize = 40;
constexpr std::uint32_t HoleColour = 0x000000FF;
constexpr float LineReach = 40;
constexpr float PolygonStart = 20;
constexpr int NoImageSize = 20;
// An image this large is a backdrop: its edges face inward.
constexpr int BackdropSize = 400;
constexpr float FrameCentreX = 320;
constexpr float FrameCentreY = 240;
constexpr float JoinReachSquared = 100000000.0f;
constexpr float RingJoinReachSquared = 1e20f;
constexpr int RingMoverType = 13;
constexpr int RingMoverPeriod = 600;

bool AskYes(const std::string& text, const std::string& caption)
{
    return AppInstance == nullptr ||
           AppInstance->ShowMessageBox(text, caption, MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES;
}

Brick* AsBrick(PhysObj* object)
{
    return object != nullptr && object->GetType() == PhysObjTypeBrick ? static_cast<Brick*>(object) : nullptr;
}

// A polygon drawn point by point: bricks and the launcher are polygons too, but their outlines are made from
// their parameters, which a point added, a closing or a reversal would break.
Poly* AsPolygon(PhysObj* object)
{
    return object != nullptr && object->GetType() == PhysObjTypePoly ? static_cast<Poly*>(object) : nullptr;
}

void SetNumber(EditValObj& target, const std::string& name, double value)
{
    EditValObj::SetProperty(&target, name, EditValue::FromNumber(value));
}

} // namespace

void LevelEditor::AddObjectToBoard(PhysObj* object)
{
    mBoard.AddPhysObj(object);
    MarkDirty();
}

// ---- New objects -------------------------------------------------------------------------

void LevelEditor::PlaceNewObject(int kind)
{
    mPlacing = PlacingNew;
    mPlaceKind = std::clamp(kind, static_cast<int>(PlaceRoundPeg), static_cast<int>(PlaceHole));
    const float x = GetMouseBoardX();
    const float y = GetMouseBoardY();
    SerialCounter* serials = &mBoard.mMatch.GetWorldToChange()->GetSerials();
    RefPtr<PhysObj> object;
    switch (mPlaceKind) {
    case PlaceRoundPeg:
    case PlaceRoundObstacle: {
        RefPtr<Ball> ball(new Ball(true, serials));
        ball->SetRadius(mPlaceKind == PlaceRoundPeg ? PegRadius : ObstacleRadius);
        if (mPlaceKind == PlaceRoundPeg)
            ball->SetHasPegInfo(true);
        object = ball.Get();
        break;
    }
    case PlaceBrickPeg: {
        RefPtr<Brick> brick = CreateDefaultBrick();
        brick->BuildOutline();
        object = brick.Get();
        break;
    }
    case PlaceSquare:
        object = Poly::PolyFromRect(x - SquareSize / 2, y - SquareSize / 2, SquareSize, SquareSize, serials).Get();
        break;
    default: {
        RefPtr<Hole> hole(new Hole(serials));
        hole->mSolidColor = HoleColour;
        object = hole.Get();
        break;
    }
    }
    object->SetPos(x, y);
    mGrabX = x - object->GetMoverCenterX();
    mGrabY = y - object->GetMoverCenterY();
    AddToSelection(object.Get(), true);
    AddObjectToBoard(object.Get());
}

void LevelEditor::CyclePlaceKind(int delta)
{
    DropUndoBuffer();
    if (mPlacing != 0) {
        const bool newObject = mPlacing == PlacingNew;
        ClearFloating();
        if (newObject)
            mPlaceKind += delta;
    } else {
        mGrabX = 0;
        mGrabY = 0;
        ClearSelection();
    }
    PlaceNewObject(mPlaceKind);
}

void LevelEditor::StepSelectionOrKind(bool up)
{
    if (mSingleSelect)
        SelectAdjacentObject(up);
    else
        CyclePlaceKind(up ? 1 : -1);
}

// ---- Bricks ---------------------------------------------------------------------------------

RefPtr<Brick> LevelEditor::CreateDefaultBrick() const
{
    RefPtr<Brick> brick(new Brick(&mBoard.mMatch.GetWorldToChange()->GetSerials()));
    brick->mBrickRadius = mBrickDefaults.radius;
    brick->mBrickAngle = mBrickDefaults.angle;
    brick->mLeftAngle = mBrickDefaults.leftAngle;
    brick->mRightAngle = mBrickDefaults.rightAngle;
    brick->mBrickThickness = mBrickDefaults.thickness;
    brick->mBrickRotation = mBrickDefaults.rotation;
    brick->mSubdiv = mBrickDefaults.subdivisions;
    brick->mBrickType = mBrickDefaults.type;
    brick->SetHasPegInfo(true);
    return brick;
}

void LevelEditor::PlaceBrick(bool reversed, bool drag)
{
    DropUndoBuffer();
    mModified = true;
    const float x = GetMouseBoardX();
    const float y = GetMouseBoardY();
    if (const RefPtr<Brick> current(AsBrick(mCurrent.Get())); current) {
        RefPtr<Brick> brick = CreateDefaultBrick();
        if (!current->JoinToPoint(*brick, x, y, reversed))
            return;
        CancelAll();
        AddToSelection(brick.Get(), true);
        AddObjectToBoard(brick.Get());
        if (drag) {
            // The new brick's free end follows the mouse until the click.
            mPlacing = PlacingNew;
            SetMode(EditorModeDrag);
            brick->BeginHandleDrag(x, y, VertexModeNone);
        }
        return;
    }
    CancelAll();
    RefPtr<Brick> brick = CreateDefaultBrick();
    brick->BuildOutline();
    brick->SetPos(x, y);
    AddToSelection(brick.Get(), true);
    AddObjectToBoard(brick.Get());
}

void LevelEditor::FitJoinedBrick()
{
    Brick* brick = AsBrick(mCurrent.Get());
    if (brick == nullptr)
        return;
    if (brick->mJoinedLow != brick->mJoinedHigh)
        brick->BendToPoint(static_cast<int>(GetMouseBoardX()), static_cast<int>(GetMouseBoardY()),
                           brick->mBrickType != Brick::Straight, false);
    else
        brick->Reanchor();
    MarkDirty();
}

void LevelEditor::JoinSelectedBricks()
{
    Brick* current = AsBrick(mCurrent.Get());
    if (current == nullptr)
        return;
    float best = JoinReachSquared;
    Vector2 offset;
    Brick* partner = nullptr;
    for (const RefPtr<PhysObj>& object : mSelection) {
        if (object.Get() == current)
            continue;
        Brick* other = AsBrick(object.Get());
        if (other == nullptr)
            return;
        if (other->FindJoinCorner(*current, offset, best))
            partner = other;
    }
    if (partner == nullptr)
        return;
    for (const RefPtr<PhysObj>& object : mSelection)
        if (object.Get() != current)
            object->Translate(offset.x, offset.y);
    Brick::LinkIfShared(*current, *partner);
    mModified = true;
    MarkDirty();
}

void LevelEditor::PlaceBrickRing(bool rotating)
{
    const float angle = mBrickDefaults.angle;
    // A default angle of zero, below zero or not a number makes no ring; the count must fit an int.
    if (!std::isfinite(angle) || angle <= 0)
        return;
    const float ringCount = 360 / angle;
    if (!(ringCount <= static_cast<float>(BrickRingMax)))
        return;
    const int count = static_cast<int>(ringCount);
    CancelAll();
    const float centreX = GetMouseBoardX();
    const float centreY = GetMouseBoardY();
    const float rotation = mBrickDefaults.rotation;
    RefPtr<Brick> previous;
    for (int i = 0; i < count; ++i) {
        mBrickDefaults.rotation = static_cast<float>(i) * 360 / static_cast<float>(count) + rotation;
        RefPtr<Brick> brick = CreateDefaultBrick();
        brick->BuildOutline();
        const float r = brick->mBrickRotation * Pi / 180;
        brick->SetPos(centreX + CosF(r) * brick->mBrickRadius, centreY - SinF(r) * brick->mBrickRadius);
        if (previous) {
            Vector2 offset;
            float reach = RingJoinReachSquared;
            if (brick->FindJoinCorner(*previous, offset, reach))
                brick->OffsetBy(offset.x, offset.y);
        }
        AddObjectToBoard(brick.Get());
        AddToSelection(brick.Get(), i == 0);
        previous = brick;
    }
    if (rotating) {
        for (const RefPtr<PhysObj>& object : mSelection) {
            Brick* brick = AsBrick(object.Get());
            if (brick == nullptr)
                continue;
            RefPtr<Mover> mover(new Mover);
            mover->MoveCenterTo(centreX, centreY);
            SetNumber(*mover, "mover_type", RingMoverType);
            SetNumber(*mover, "mover_time", RingMoverPeriod);
            SetNumber(*mover, "mover_radius", static_cast<int>(brick->mBrickThickness / 2 + brick->mBrickRadius));
            SetNumber(*mover, "mover_rotation", -brick->mBrickRotation);
            // The property is in hundredths of a turn.
            SetNumber(*mover, "mover_phase", PositiveModulo(-brick->mBrickRotation, 360.0f) / 360 * 100);
            brick->SetMover(mover.Get());
        }
    }
    mBrickDefaults.rotation = rotation;
    mModified = true;
}

void LevelEditor::PickBrickDefaults()
{
    const Brick* brick = AsBrick(mCurrent.Get());
    if (brick == nullptr)
        return;
    mBrickDefaults.radius = brick->mBrickRadius;
    mBrickDefaults.angle = brick->mBrickAngle;
    mBrickDefaults.thickness = brick->mBrickThickness;
    mBrickDefaults.rotation = brick->mBrickRotation;
    mBrickDefaults.subdivisions = brick->mSubdiv;
    mBrickDefaults.type = brick->mBrickType;
    RefreshPanels();
}

// ---- Lines, emitters, polygons, images --------------------------------------------------------

void LevelEditor::PlaceLine()
{
    DropUndoBuffer();
    float x = GetMouseBoardX();
    float y = GetMouseBoardY();
    SnapToGrid(x, y);
    if (mCurrent && mCurrent->GetType() == PhysObjTypeLine) {
        // A new line goes on from the nearer end of the current one.
        const Line& line = static_cast<const Line&>(*mCurrent);
        const bool start = DistanceSquared(line.mStartX, line.mStartY, x, y) < DistanceSquared(line.mEndX, line.mEndY, x, y);
        x = start ? line.mStartX : line.mEndX;
        y = start ? line.mStartY : line.mEndY;
    } else {
        CancelAll();
    }
    ClearSelection();
    RefPtr<Line> line(new Line(x, y, x + LineReach, y + LineReach, &mBoard.mMatch.GetWorldToChange()->GetSerials()));
    AddObjectToBoard(line.Get());
    AddToSelection(line.Get(), true);
    mPlacing = PlacingNew;
    SetMode(EditorModeDrag);
    line->mDragHandle = 2;
}

void LevelEditor::PlaceEmitter()
{
    DropUndoBuffer();
    if (!mCurrent || mCurrent->GetType() != PhysObjTypeEmitter)
        CancelAll();
    ClearSelection();
    RefPtr<Emitter> emitter(new Emitter(&mBoard.mMatch.GetWorldToChange()->GetSerials()));
    // An emitter has no handle that follows the mouse: it starts where the mouse is.
    float x = GetMouseBoardX();
    float y = GetMouseBoardY();
    SnapToGrid(x, y);
    emitter->SetPos(x, y);
    AddObjectToBoard(emitter.Get());
    AddToSelection(emitter.Get(), true);
    mPlacing = PlacingNew;
    SetMode(EditorModeDrag);
    emitter->mDragHandle = 2;
    mBoard.CollectEmitters();
}

void LevelEditor::PlacePolygonPoint()
{
    DropUndoBuffer();
    float x = GetMouseBoardX();
    float y = GetMouseBoardY();
    SnapToGrid(x, y);
    if (Poly* poly = AsPolygon(mCurrent.Get()); poly != nullptr && mMode == EditorModeMakePoly) {
        poly->AddPoint(x - poly->mCenterX, y - poly->mCenterY);
        poly->RebuildEdges();
        poly->mDragHandle = static_cast<int>(poly->mPoints.size());
        MarkDirty();
        return;
    }
    CancelAll();
    RefPtr<Poly> poly(new Poly(&mBoard.mMatch.GetWorldToChange()->GetSerials()));
    poly->SetPos(x - PolygonStart, y - PolygonStart);
    poly->AddPoint(PolygonStart, PolygonStart);
    poly->AddPoint(2 * PolygonStart, 2 * PolygonStart);
    poly->mClosedLoop = false;
    poly->RebuildEdges();
    AddObjectToBoard(poly.Get());
    AddToSelection(poly.Get(), true);
    mPlacing = PlacingNew;
    SetMode(EditorModeMakePoly);
    poly->mDragHandle = 2;
}

void LevelEditor::FinishPolygon()
{
    Poly* poly = AsPolygon(mCurrent.Get());
    if (poly == nullptr)
        return;
    // Shift leaves the outline open.
    if (!KeyHeld(VK_SHIFT)) {
        poly->ClosePolygon();
        poly->NormalizeWinding();
    }
    poly->ComputeCenter();
}

void LevelEditor::ReverseSelectedPolygons()
{
    for (const RefPtr<PhysObj>& object : mSelection)
        if (Poly* poly = AsPolygon(object.Get()))
            poly->ReversePoints();
    MarkDirty();
}

void LevelEditor::PlaceImage()
{
    KovaFileDialog dialog(false);
    if (AppInstance != nullptr)
        dialog.SetRegistryMemory("SOFTWARE\\" + AppInstance->product.registryKey, "ImageFile");
    dialog.SetInitialDirectory("images\\levels", false);
    dialog.SetNoChangeDir(true);
    for (const char* pattern : {"*.*", "*.jpg", "*.gif", "*.png"})
        dialog.AddFilter(pattern, pattern);
    dialog.SetTitle("Load Image");
    if (!dialog.Show(AppInstance != nullptr ? AppInstance->GetMainWindow() : nullptr))
        return;
    std::string chosen = dialog.GetFileName();
    std::replace(chosen.begin(), chosen.end(), '\\', '/');
    SetMode(EditorModeNone);
    CancelAll();
    RefPtr<Poly> poly(new Poly(&mBoard.mMatch.GetWorldToChange()->GetSerials()));
    poly->mImageName = std::filesystem::path(chosen).stem().string();
    if (ObjImages* images = GetObjImages())
        images->LoadImageFile(*poly);
    poly->mCollidable = false;
    poly->mBackground = true;
    const int width = poly->mImage != nullptr ? poly->mImage->GetWidth() : NoImageSize;
    const int height = poly->mImage != nullptr ? poly->mImage->GetHeight() : NoImageSize;
    poly->SetRect(GetMouseBoardX(), GetMouseBoardY(), static_cast<float>(width), static_cast<float>(height));
    if (width >= BackdropSize && height >= BackdropSize)
        SetNumber(*poly, "poly_normaldir", -1);
    mGrabX = 0;
    mGrabY = 0;
    mPlacing = PlacingImage;
    AddObjectToBoard(poly.Get());
    AddToSelection(poly.Get(), true);
}

// ---- Copies and links -------------------------------------------------------------------------

void LevelEditor::MirrorCopySelection(bool vertical, bool lowerCase)
{
    DropUndoBuffer();
    float centreX = FrameCentreX;
    float centreY = FrameCentreY;
    if (mCurrent) {
        centreX = mCurrent->GetCenterX();
        centreY = mCurrent->GetCenterY();
        if (mSelection.size() > 1)
            RemoveFromSelection(mCurrent.Get()); // the mirror, not copied
        else if (mSelection.size() == 1 && !lowerCase) {
            centreX = FrameCentreX;
            centreY = FrameCentreY;
        }
    }
    if (!StoreSelectionInBuffer(BufferScratch))
        return;
    PasteBuffer(BufferScratch, false);
    for (const RefPtr<PhysObj>& object : mSelection)
        object->Mirror(centreX, centreY, vertical, lowerCase);
    mModified = true;
    MarkDirty();
}

void LevelEditor::DistributePhase()
{
    if (mSelection.empty() ||
        !AskYes("Would you like to distribute movement phase among selected objects?", "Distribute Phase?"))
        return;
    const float count = static_cast<float>(mSelection.size());
    int k = 0;
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects()) {
        if (!IsSelected(object.Get()))
            continue;
        object->EnsureMover();
        object->mMover->mPhase = static_cast<float>(k++) / count;
    }
    mModified = true;
}

void LevelEditor::LinkMoversToPrimary(bool link)
{
    if (link && !mCurrent)
        return;
    for (const RefPtr<PhysObj>& object : mSelection)
        if (!link || object != mCurrent)
            PhysObj::CopyMover(*object, link ? mCurrent.Get() : nullptr);
    mModified = true;
    MarkDirty();
}

void LevelEditor::ShiftParentMover(PhysObj& object, float dx, float dy)
{
    Mover* mover = object.mMover.Get();
    Mover* parent = mover != nullptr ? mover->GetParent() : nullptr;
    if (parent == nullptr)
        return;
    const bool parentSelected = std::any_of(mSelection.begin(), mSelection.end(),
                                            [parent](const RefPtr<PhysObj>& s) { return s->mMover.Get() == parent; });
    if (parentSelected) {
        mover->mParentLastX += dx;
        mover->mParentLastY += dy;
    }
}

void LevelEditor::LinkHole(bool link)
{
    if (!mCurrent || mCurrent->mShapeKind != ShapeKindHole)
        return;
    Hole& hole = static_cast<Hole&>(*mCurrent);
    if (!link) {
        hole.mLinked = nullptr;
    } else if (mSelection.size() == 2) {
        hole.mLinked = mSelection[0] == mCurrent ? mSelection[1] : mSelection[0];
    }
    mModified = true;
}

void LevelEditor::ResetMovers()
{
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects())
        object->SetMoverTime(0);
}

void LevelEditor::SetShowMoverPath(bool on, bool all)
{
    if (all) {
        for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects())
            object->mEditShowPath = on;
    } else {
        for (const RefPtr<PhysObj>& object : mSelection)
            object->mEditShowPath = on;
    }
    MarkDirty();
}

// ---- Moving the selection -------------------------------------------------------------------

void LevelEditor::MoveSelection(int dx, int dy)
{
    DropUndoBuffer();
    float stepX = static_cast<float>(dx);
    float stepY = static_cast<float>(dy);
    if (mCurrent && mGrid.on) {
        // Steps count grid cells, landing on the grid.
        const float fromX = mCurrent->GetMoverCenterX();
        const float fromY = mCurrent->GetMoverCenterY();
        float x = fromX + static_cast<float>(dx * mGrid.width);
        float y = fromY + static_cast<float>(dy * mGrid.height);
        SnapToGrid(x, y);
        stepX = static_cast<float>(static_cast<int>(x - fromX));
        stepY = static_cast<float>(static_cast<int>(y - fromY));
    }
    TranslateSelection(stepX, stepY);
    mModified = true;
    MarkDirty();
}

void LevelEditor::MoveSelectionInList(bool toEnd, bool nextToCurrent)
{
    if (mSelection.empty() || (nextToCurrent && (!mCurrent || mSelection.size() < 2)))
        return;
    const PhysObjList& objects = mBoard.mMatch.GetWorld().GetObjects();
    PhysObjList moved;
    PhysObjList order;
    for (const RefPtr<PhysObj>& object : objects) {
        if (IsSelected(object.Get()) && !(nextToCurrent && object == mCurrent))
            moved.push_back(object);
        else
            order.push_back(object);
    }
    std::size_t place = toEnd ? order.size() : 0;
    if (nextToCurrent) {
        place = static_cast<std::size_t>(std::find(order.begin(), order.end(), mCurrent) - order.begin());
        if (!KeyHeld(VK_SHIFT))
            ++place;
    }
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(place), moved.begin(), moved.end());
    for (std::size_t i = 0; i < order.size(); ++i)
        mBoard.MovePhysObjToIndex(order[i].Get(), static_cast<int>(i));
    mModified = true;
    MarkDirty();
}

// ---- Keys -----------------------------------------------------------------------------------

EditorVertexMode LevelEditor::GetVertexMode() const
{
    if (KeyHeld(VK_SHIFT))
        return VertexModeInsert;
    if (KeyHeld(VK_CONTROL))
        return VertexModeDelete;
    return VertexModeNone;
}

bool LevelEditor::KeyCharObjectTool(char ch)
{
    switch (ch) {
    case 'b': PlaceBrick(false, false); break;
    case 'B': PlaceBrick(false, true); break;
    case 'v': PlaceBrick(true, false); break;
    case 'V': PlaceBrick(true, true); break;
    case 'e': case 'E': JoinSelectedBricks(); break;
    case 'f': MirrorCopySelection(false, true); break;
    case 'F': MirrorCopySelection(false, false); break;
    case 'r': MirrorCopySelection(true, true); break;
    case 'R': MirrorCopySelection(true, false); break;
    case 'h': LinkHole(true); break;
    case 'H': LinkHole(false); break;
    case 'I': PlaceImage(); break;
    case 'j': LinkMoversToPrimary(true); break;
    case 'J': LinkMoversToPrimary(false); break;
    case 'l': case 'L': PlaceLine(); break;
    case 'n': case 'N': PickBrickDefaults(); break;
    case 'p': PlacePolygonPoint(); break;
    case 'P': ReverseSelectedPolygons(); break;
    case 'q': PlaceBrickRing(true); break;
    case 'Q': PlaceBrickRing(false); break;
    case 'w': case 'W': PlaceEmitter(); break;
    case 'z': MoveSelectionInList(true, false); break;
    case 'Z': MoveSelectionInList(false, false); break;
    case '=': DistributePhase(); break;
    default: return false;
    }
    return true;
}

} // namespace Kova
