#include "game/editor/LevelEditor.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"
#include "game/editor/EditorWidget.h"
#include "game/looks/EditorViewMode.h"
#include "game/match/BoardHost.h"
#include "game/physics/Ball.h"
#include "game/physics/Brick.h"
#include "game/physics/Emitter.h"
#include "game/presentation/DrawHelpers.h"
#include "game/rules/BoardRules.h"
#include "platform/Messages.h"
#include "platform/Time.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Kova {

namespace {

constexpr float PanStep = 50.0f;
constexpr float FinePanStep = 0.1f;
constexpr float WheelRadiusStep = 10;
constexpr float BrickRadiusMin = 10;
constexpr float BrickRadiusMax = 10000;

char Control(char letter)
{
    return static_cast<char>(letter - 'a' + 1);
}

bool IsRightButton(int clickCount)
{
    return clickCount < 0;
}

constexpr const char* BannerBlinkCurve = "b+0,1,0.01,0.3,P###    e~###     <P###";
// A press here while the curve banner shows dismisses it.
constexpr int BannerLeft = 301;
constexpr int BannerRight = 499;
constexpr int BannerTop = 1;
constexpr int BannerBottom = 29;

} // namespace

LevelEditor::LevelEditor(Board& board)
    : mBoard(board), mGlobals(new GlobalEditVal(*this)), mGridImage(std::make_unique<MemoryImage>())
{
    mGridImage->CreateBlank(GridImageSize, GridImageSize);
    mLastAutosaveTick = GetTickCount();
    mWantsFocus = true;
    SetCurveFromString(mBannerBlink, BannerBlinkCurve);
    CreatePanels();
}

LevelEditor::~LevelEditor() = default;

// ---- Showing and hiding -----------------------------------------------------------

void LevelEditor::ShowEditor()
{
    WidgetManager* manager = mBoard.GetManager();
    if (manager == nullptr)
        return;
    Resize(mBoard.mX, mBoard.mY, mBoard.mWidth, mBoard.mHeight);
    manager->AddChild(this);
    manager->SetFocus(this);
    mLastAutosaveName.clear();
    mBoard.mHost.music.StopAllMusic();
    LoadPanelConfig();
    LoadEditorFiles();
    mSavedGravity = mBoard.mMatch.GetWorld().GetGravity();
    mBoard.mMatch.GetWorldToChange()->SetGravity(0);
    mView.panX = -static_cast<float>(Board::FieldX);
    mView.panY = -static_cast<float>(Board::FieldY);
    mPaused = true;
    mLastAutosaveTick = GetTickCount();
    mModified = false;
    ApplyViewLayer();
    SetOrderMode(false);
    SetPanelCount(mPanelCount);
    // The level back in its start state: movers at their start, every peg unhit and shown.
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects()) {
        object->SetMoverTime(0);
        if (object->mPegInfo) {
            object->mPegInfo->SetHitState(false);
            object->SetCollidableAndVisible(true);
        }
    }
    MarkDirty();
}

void LevelEditor::HideEditor()
{
    ClearFloating();
    ClearSelection();
    DropUndoBuffer();
    AutoSave(false);
    if (!mLastAutosaveName.empty()) {
        // The board plays what was edited.
        const std::string editLevel = GetEditorFolder() + "editlevel.dat";
        std::vector<std::uint8_t> bytes;
        if (ReadFileThroughApp(mLastAutosaveName, bytes) && WriteFileThroughApp(editLevel, bytes.data(), bytes.size()))
            mBoard.mMatch.SetLevelPath(editLevel);
    }
    for (const RefPtr<Ball>& ball : mBoard.mMatch.GetWorld().GetBalls())
        ball->mStuckCounter = 0;
    mBoard.mMatch.GetWorldToChange()->SetGravity(mSavedGravity);
    const float fraction = mBoard.GetRules().GetFlow().mFever ? 0.5f : 0.0f;
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects())
        if (object->mId == "fever")
            object->StepMoverToNextStop(fraction, true);
    mBoard.SortDrawList();
    if (mWidgetManager != nullptr) {
        WidgetManager* manager = mWidgetManager;
        manager->SetFocus(&mBoard);
        manager->RemoveChild(this);
    }
    mBoard.MarkDirty();
}

void LevelEditor::OnRemovedFromManager(WidgetManager* manager)
{
    Widget::OnRemovedFromManager(manager);
    AutoSave(false);
    RemovePanels();
    SaveGlobals();
}

bool LevelEditor::IsCurveTextOnClipboard() const
{
    if (mWidgetManager == nullptr || mWidgetManager->mApp == nullptr)
        return false;
    return mWidgetManager->mApp->GetClipboardText().starts_with(CurveTextStart);
}

bool LevelEditor::WantsKey(char key) const
{
    return key == 'z' || key == 'Z';
}

// ---- Coordinates and view -------------------------------------------------------------

float LevelEditor::GetMouseBoardX() const
{
    const float mouse = mWidgetManager != nullptr ? static_cast<float>(mWidgetManager->mLastMouseX - mX) : 0.0f;
    if (IsDrawing3D() && mView.zoom != 1.0f)
        return (mouse - static_cast<float>(mWidth) / 2) / mView.zoom + static_cast<float>(mWidth) / 2 + mView.panX;
    return mouse + mView.panX;
}

float LevelEditor::GetMouseBoardY() const
{
    const float mouse = mWidgetManager != nullptr ? static_cast<float>(mWidgetManager->mLastMouseY - mY) : 0.0f;
    if (IsDrawing3D() && mView.zoom != 1.0f)
        return (mouse - static_cast<float>(mHeight) / 2) / mView.zoom + static_cast<float>(mHeight) / 2 + mView.panY;
    return mouse + mView.panY;
}

void LevelEditor::SnapToGrid(float& x, float& y) const
{
    if (!mGrid.on)
        return;
    const auto snap = [](float value, int origin, int cell) {
        const float size = static_cast<float>(cell);
        float r = std::fmod(value - static_cast<float>(origin), size);
        if (r < 0)
            r += size;
        return r < size / 2 ? value - r : value + (size - r);
    };
    x = snap(x, mGrid.originX, mGrid.width);
    y = snap(y, mGrid.originY, mGrid.height);
}

void LevelEditor::StepZoom(int step)
{
    float delta = static_cast<float>(step);
    if (mView.zoom < 1.0f || (mView.zoom == 1.0f && step < 0))
        delta *= 0.25f;
    float zoom = mView.zoom + delta;
    if (zoom < ZoomMin)
        zoom = ZoomMin;
    else if (zoom >= 0.9f)
        zoom = std::floor(zoom + 0.1f);
    mView.zoom = zoom;
    MarkDirty();
}

void LevelEditor::SetMode(int mode)
{
    if (mMode == EditorModeMakePoly && mode != mMode)
        FinishPolygon();
    if (mode != mMode)
        for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects())
            if (object->mDragHandle != 0) {
                object->EndHandleDrag();
                object->mDragHandle = 0;
            }
    mMode = std::clamp(mode, static_cast<int>(EditorModeNone), static_cast<int>(EditorModeImageDrag));
    MarkDirty();
}

void LevelEditor::SetViewLayer(int layer)
{
    mView.viewLayer = ((layer % 4) + 4) % 4;
    const std::string& path = mBoard.mMatch.GetLevel().mLevelPath;
    const std::size_t slash = path.find_last_of("/\\");
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    const bool baseShown = mView.viewLayer == ViewLayerBase || (!fileName.empty() && fileName[0] == '_');
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects()) {
        if (object->mId == "fever")
            object->StepMoverToNextStop(mView.viewLayer == ViewLayerFever ? 0.5f : 0.0f, true);
        if (object->mBaseObj &&
            (object->mId == "freeball" || object->mId == "bumperhole" || object->mId == "freeballcover"))
            object->mEditFlag = !baseShown;
    }
    SetDisplayFlags(mView.displayMask);
}

void LevelEditor::SetDisplayFlags(std::uint32_t mask)
{
    std::uint32_t display = mask | SelectNotEditFlag;
    if (mView.viewLayer < ViewLayerBase)
        display |= SelectNotBaseObj;
    else
        display &= ~static_cast<std::uint32_t>(SelectNotBaseObj);
    mView.displayMask = display;
    SetSelectFlags(mView.selectMask);
}

void LevelEditor::SetSelectFlags(std::uint32_t mask)
{
    std::uint32_t select = mView.displayMask | mask | SelectNotEditFlag;
    if (mView.viewLayer < ViewLayerBase)
        select |= SelectNotBaseObj;
    else
        select &= ~static_cast<std::uint32_t>(SelectNotBaseObj);
    mView.selectMask = select;
    const std::vector<RefPtr<PhysObj>> selected = mSelection;
    for (const RefPtr<PhysObj>& object : selected)
        if (!object->MatchesFlags(mView.selectMask))
            RemoveFromSelection(object.Get());
    MarkDirty();
}

void LevelEditor::SetOrderMode(bool on)
{
    if (on == mOrderMode)
        return;
    mOrderMode = on;
    SetSelectFlags(on ? (mView.selectMask | SelectPeg) : (mView.selectMask & ~static_cast<std::uint32_t>(SelectPeg)));
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects())
        object->mEditFlag = false;
    ApplyViewLayer();
}

void LevelEditor::SetSingleSelect(bool on)
{
    mSingleSelect = on;
    const PhysObjList& objects = mBoard.mMatch.GetWorld().GetObjects();
    if (on && !mCurrent && !objects.empty())
        AddToSelection(objects.back().Get(), true);
    MarkDirty();
}

void LevelEditor::SetPanelCount(int count)
{
    mPanelCount = std::clamp(count, 0, PanelCountMax);
    PlacePanels();
}

void LevelEditor::CycleViewMode()
{
    gEditorViewMode = (gEditorViewMode + 1) % 3;
    MarkDirty();
}

// ---- Selection -------------------------------------------------------------------------

bool LevelEditor::IsSelected(const PhysObj* object) const
{
    return std::any_of(mSelection.begin(), mSelection.end(),
                       [object](const RefPtr<PhysObj>& s) { return s.Get() == object; });
}

void LevelEditor::AddToSelection(PhysObj* object, bool makeCurrent)
{
    if (object == nullptr)
        return;
    if (!IsSelected(object))
        mSelection.emplace_back(object);
    if (makeCurrent)
        MakeCurrent(object);
    else if (object != mCurrent.Get())
        object->mEditSelected = 1;
}

void LevelEditor::MakeCurrent(PhysObj* object)
{
    if (mCurrent && mCurrent.Get() != object)
        mCurrent->mEditSelected = IsSelected(mCurrent.Get()) ? 1 : 0;
    mCurrent = object;
    if (object != nullptr)
        object->mEditSelected = 2;
}

void LevelEditor::RemoveFromSelection(PhysObj* object)
{
    const auto it = std::find_if(mSelection.begin(), mSelection.end(),
                                 [object](const RefPtr<PhysObj>& s) { return s.Get() == object; });
    if (it == mSelection.end())
        return;
    object->mEditSelected = 0;
    if (mCurrent.Get() == object)
        mCurrent = nullptr;
    mSelection.erase(it);
}

void LevelEditor::ClearSelection()
{
    for (const RefPtr<PhysObj>& object : mSelection)
        object->mEditSelected = 0;
    mSelection.clear();
    mRubberBand = false;
    mCurrent = nullptr;
    if (mPlacing != 0)
        mModified = true;
}

PhysObj* LevelEditor::HitTestObject(float x, float y) const
{
    if (mMode != EditorModeNone && mCurrent && mCurrent->MatchesFlags(mView.selectMask) && mCurrent->HitTest(x, y, true))
        return mCurrent.Get();
    const PhysObjList& objects = mBoard.mMatch.GetWorld().GetObjects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if ((*it)->MatchesFlags(mView.selectMask) && (*it)->HitTest(x, y, false))
            return it->Get();
    return nullptr;
}

void LevelEditor::ClearFloating()
{
    if (mPlacing == 0)
        return;
    mPlacing = 0;
    const std::vector<RefPtr<PhysObj>> floating = mSelection;
    ClearSelection();
    for (const RefPtr<PhysObj>& object : floating)
        mBoard.mMatch.RemoveObject(object.Get());
}

void LevelEditor::CancelAll()
{
    ClearFloating();
    ClearSelection();
    DropUndoBuffer();
    MarkDirty();
}

void LevelEditor::SelectAdjacentObject(bool up)
{
    const PhysObjList& objects = mBoard.mMatch.GetWorld().GetObjects();
    if (objects.empty())
        return;
    const bool group = mSelection.size() > 1;
    const auto count = static_cast<std::ptrdiff_t>(objects.size());
    std::ptrdiff_t index = mCurrent ? static_cast<std::ptrdiff_t>(mBoard.FindPhysObj(mCurrent.Get(), false))
                                    : (up ? count : -1);
    if (index > count)
        index = count;
    PhysObj* found = nullptr;
    for (std::ptrdiff_t step = 0; step < count && found == nullptr; ++step) {
        index = up ? index - 1 : index + 1;
        if (index < 0)
            index = count - 1;
        else if (index >= count)
            index = 0;
        PhysObj* candidate = objects[static_cast<std::size_t>(index)].Get();
        if (!group || IsSelected(candidate))
            found = candidate;
    }
    if (found == nullptr)
        return;
    if (!group)
        ClearSelection();
    AddToSelection(found, true);
    TakeUndoSnapshot(false);
}

void LevelEditor::SetGrab(const PhysObj& object, float x, float y)
{
    mGrabX = x - object.GetMoverCenterX();
    mGrabY = y - object.GetMoverCenterY();
}

// ---- Mouse -------------------------------------------------------------------------------

bool LevelEditor::KeyHeld(int key) const
{
    return mWidgetManager != nullptr && mWidgetManager->mKeyDown[static_cast<std::size_t>(key)];
}

void LevelEditor::MouseDown(int x, int y, int clickCount)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->SetFocus(this);
    if (x >= BannerLeft && x <= BannerRight && y >= BannerTop && y <= BannerBottom && IsCurveTextOnClipboard()) {
        mWidgetManager->mApp->CopyToClipboard("");
        MarkDirty();
        return;
    }
    DropUndoBuffer();
    const float boardX = GetMouseBoardX();
    const float boardY = GetMouseBoardY();
    mPressX = static_cast<int>(boardX);
    mPressY = static_cast<int>(boardY);
    mDragStarted = false;
    mRubberBand = false;

    if (IsRightButton(clickCount) && (mPlacing != 0 || mMode != EditorModeNone)) {
        CancelAll();
        SetMode(EditorModeNone);
        return;
    }
    if (mPlacing != 0) {
        mModified = true;
        const int placed = mPlacing;
        mPlacing = 0;
        if (mMode != EditorModeNone)
            SetMode(EditorModeNone);
        else if (mMultiPlace && placed < 0)
            UseNumberedBuffer(-placed, false);
        else if (mMultiPlace && placed == PlacingNew) {
            ClearSelection();
            PlaceNewObject(mPlaceKind);
        }
        MarkDirty();
        return;
    }

    PhysObj* hit = HitTestObject(boardX, boardY);
    if (mOrderMode) {
        OrderModeClick(hit);
        return;
    }
    if (mMode == EditorModeNone) {
        const bool shift = KeyHeld(VK_SHIFT);
        const bool ctrl = KeyHeld(VK_CONTROL);
        if (ctrl && hit != nullptr && IsSelected(hit)) {
            RemoveFromSelection(hit);
        } else if (shift || ctrl) {
            if (mCurrent)
                mCurrent->mEditSelected = 1;
            mCurrent = nullptr;
            if (hit != nullptr) {
                AddToSelection(hit, true);
                SetGrab(*hit, static_cast<float>(mPressX), static_cast<float>(mPressY));
            } else {
                mRubberBand = true;
                mGrabX = static_cast<float>(mPressX);
                mGrabY = static_cast<float>(mPressY);
            }
        } else if (hit != nullptr) {
            if (!IsSelected(hit))
                ClearSelection();
            AddToSelection(hit, true);
            SetGrab(*hit, static_cast<float>(mPressX), static_cast<float>(mPressY));
        } else {
            ClearSelection();
            mRubberBand = true;
            mGrabX = static_cast<float>(mPressX);
            mGrabY = static_cast<float>(mPressY);
        }
    } else {
        if (hit != nullptr) {
            AddToSelection(hit, true);
            SetGrab(*hit, static_cast<float>(mPressX), static_cast<float>(mPressY));
        }
        // The first drag always reaches the handles.
        mModePointX = static_cast<float>(mPressX) - 1000;
        mModePointY = static_cast<float>(mPressY) - 1000;
        for (const RefPtr<PhysObj>& object : std::vector<RefPtr<PhysObj>>(mSelection)) {
            if (mMode == EditorModeCenterDrag && object->mShapeKind == ShapeKindPolygon) {
                object->mDragHandle = -1;
                continue;
            }
            // Shift or Ctrl on a lone object's polygon point inserts or deletes a point.
            EditorVertexMode vertexMode = VertexModeNone;
            if (mSelection.size() == 1) {
                TakeUndoSnapshot(false);
                vertexMode = GetVertexMode();
            }
            object->BeginHandleDrag(boardX, boardY, vertexMode);
        }
    }
    if (IsRightButton(clickCount) && mMode == EditorModeNone)
        OpenRecentChoicesAtSelection(clickCount == -2);
    MarkDirty();
}

void LevelEditor::OrderModeClick(PhysObj* hit)
{
    if (hit == nullptr || !hit->mPegInfo)
        return;
    const RefPtr<PhysObj> keep(hit);
    const std::size_t last = mBoard.mMatch.GetWorld().GetObjects().size() - 1;
    mBoard.MovePhysObjToIndex(hit, static_cast<int>(last + 1));
    hit->mEditFlag = true;
    RemoveFromSelection(hit);
    MarkDirty();
}

void LevelEditor::MouseDrag(int /*x*/, int /*y*/)
{
    const int boardX = static_cast<int>(GetMouseBoardX());
    const int boardY = static_cast<int>(GetMouseBoardY());
    if (boardX == mPressX && boardY == mPressY)
        return;
    RefreshPanels();
    if (!mDragStarted) {
        mDragStarted = true;
        if (mWidgetManager != nullptr && mWidgetManager->IsLeftButtonDown())
            TakeUndoSnapshot(false);
    }
    MarkDirty();
}

void LevelEditor::MouseUp(int /*x*/, int /*y*/, int /*clickCount*/)
{
    if (mMode != EditorModeNone)
        SetMode(EditorModeNone);
    RefreshPanels();
    if (!mRubberBand)
        return;
    mRubberBand = false;
    if (!mDragStarted)
        return;
    const int x2 = static_cast<int>(GetMouseBoardX());
    const int y2 = static_cast<int>(GetMouseBoardY());
    const int x1 = static_cast<int>(mGrabX);
    const int y1 = static_cast<int>(mGrabY);
    const Rect band{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects())
        if (object->MatchesFlags(mView.selectMask) && object->IntersectsRect(band))
            AddToSelection(object.Get(), !mCurrent);
    MarkDirty();
}

void LevelEditor::MouseWheel(int delta)
{
    if (IsMouseOverPanel())
        return;
    if (mMode == EditorModeCenterDrag && mCurrent && mCurrent->GetType() == PhysObjTypeBrick) {
        Brick& brick = static_cast<Brick&>(*mCurrent);
        brick.mBrickRadius = std::clamp(brick.mBrickRadius + WheelRadiusStep * static_cast<float>(delta),
                                        BrickRadiusMin, BrickRadiusMax);
        FitJoinedBrick();
        RefreshPanels();
        return;
    }
    StepSelectionOrKind(delta > 0);
}

// ---- Update ------------------------------------------------------------------------------

bool LevelEditor::IsMouseOverEditor() const
{
    return mWidgetManager != nullptr && mWidgetManager->mMouseInWindow && mIsOver;
}

void LevelEditor::Update()
{
    Widget::Update();
    const bool active = AppInstance == nullptr || AppInstance->focus.active;
    if (!active)
        return;
    const std::uint32_t now = GetTickCount();
    if (now - mLastAutosaveTick > AutosavePeriodMs - 1) {
        AutoSave(false);
        mLastAutosaveTick = now;
    }
    // Emitters whose rate runs once start it again, so that they keep showing while edited.
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects()) {
        if (object->GetType() != PhysObjTypeEmitter)
            continue;
        Emitter& emitter = static_cast<Emitter&>(*object);
        if (!emitter.mRateLooping && IsCurveDone(emitter.mRate))
            SetCurveTime(emitter.mRate, emitter.mRate.startTime);
    }
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects()) {
        if (mPaused) {
            const bool moving = object->mMoving;
            object->mMoving = false;
            object->ApplyMoverPosition();
            object->Update();
            object->mMoving = moving;
        } else {
            object->Update();
        }
    }
    UpdateDrag();
    CollectCurvePrograms();
    MarkDirty();
}

void LevelEditor::UpdateDrag()
{
    if (!mCurrent || !mHasFocus || !IsMouseOverEditor())
        return;
    const bool leftHeld = mWidgetManager->IsLeftButtonDown();
    if (!((leftHeld && mDragStarted) || mPlacing != 0))
        return;
    if (mMode != EditorModeNone) {
        float x = GetMouseBoardX();
        float y = GetMouseBoardY();
        SnapToGrid(x, y);
        if (x == mModePointX && y == mModePointY)
            return;
        mModePointX = x;
        mModePointY = y;
        for (const RefPtr<PhysObj>& object : mSelection) {
            if (mMode == EditorModeImageDrag) {
                object->mImageDX = x - object->GetMoverCenterX();
                object->mImageDY = y - object->GetMoverCenterY();
            } else {
                object->DragHandle(x, y);
            }
        }
        return;
    }
    float x = GetMouseBoardX() - mGrabX;
    float y = GetMouseBoardY() - mGrabY;
    SnapToGrid(x, y);
    const float dx = x - mCurrent->GetMoverCenterX();
    const float dy = y - mCurrent->GetMoverCenterY();
    if (dx != 0 || dy != 0)
        TranslateSelection(dx, dy);
}

void LevelEditor::TranslateSelection(float dx, float dy)
{
    for (const RefPtr<PhysObj>& object : mSelection) {
        object->Translate(dx, dy);
        // A group moved with the object it follows keeps following it.
        ShiftParentMover(*object, dx, dy);
    }
}

// ---- Keys ----------------------------------------------------------------------------------

void LevelEditor::KeyChar(char ch)
{
    const bool shift = KeyHeld(VK_SHIFT);
    if (ch == Control('a')) {
        SetPanelCount(mPanelCount + (shift ? -1 : 1));
    } else if (ch == Control('c')) {
        StoreSelectionInBuffer(BufferClipboard);
    } else if (ch == Control('d')) {
        SetViewLayer(ViewLayerPlay);
        mView.frameView = !mView.frameView;
    } else if (ch == Control('e')) {
        HideEditor();
        return;
    } else if (ch == Control('g') || ch == 'g') {
        mGrid.on = !mGrid.on;
    } else if (ch == Control('l')) {
        if (shift)
            LoadNextLevelFile();
        else
            LoadLevelFile("");
    } else if (ch == Control('m')) {
        SetShowMoverPath(false, true);
    } else if (ch == Control('n')) {
        ClearLevel();
    } else if (ch == Control('o')) {
        mBoard.ReloadObjectImages();
    } else if (ch == Control('r')) {
        StepAutoSave(!shift);
    } else if (ch == Control('s')) {
        SaveLevel("");
    } else if (ch == Control('t') || ch == 't') {
        ResetMovers();
    } else if (ch == Control('v')) {
        PasteBuffer(BufferClipboard, true);
    } else if (ch == Control('x')) {
        DeleteSelection(true, true);
    } else if (ch == Control('z')) {
        Undo(true);
    } else if (ch == ' ') {
        mPaused = !mPaused;
    } else if (ch == '+' || ch == '-') {
        StepZoom(ch == '+' ? 1 : -1);
    } else if (ch == ',') {
        mView.drawSelection = !mView.drawSelection;
    } else if (ch == '.') {
        mView.handleDisplay = mView.handleDisplay == 0 ? 1 : 0;
    } else if (ch == ';') {
        mMultiPlace = !mMultiPlace;
    } else if (ch == 'a') {
        AutoSave(true);
    } else if (ch == 'c') {
        CopyGroupToSelection();
    } else if (ch == '?') {
        ShowKeyboardReference();
    } else if (ch == 'd' || ch == 'D') {
        SetMode(mMode != EditorModeNone ? EditorModeNone : (ch == 'd' ? EditorModeDrag : EditorModeCenterDrag));
    } else if (ch == 'i') {
        SetMode(EditorModeImageDrag);
    } else if (ch == 'k') {
        SetOrderMode(!mOrderMode);
    } else if (ch == 'm' || ch == 'M') {
        SetShowMoverPath(ch == 'm', false);
    } else if (ch == 'o') {
        CycleViewMode();
    } else if (ch == 's') {
        SetSingleSelect(!mSingleSelect);
    } else if (ch == 'u' || ch == 'U') {
        SetViewLayer(mView.viewLayer + (ch == 'u' ? 1 : -1));
    } else {
        KeyCharObjectTool(ch);
    }
    MarkDirty();
}

void LevelEditor::KeyDown(int key)
{
    const bool alt = KeyHeld(VK_MENU);
    const bool ctrl = KeyHeld(VK_CONTROL);
    const bool shift = KeyHeld(VK_SHIFT);
    if (alt && key == 'E') {
        LoadLevelFile(GetEditorFolder() + "editlevel.dat");
    } else if (key >= '0' && key <= '9' && !alt) {
        UseNumberedBuffer(key - '0', ctrl);
    } else if (alt && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)) {
        const int step = ctrl ? (shift ? 50 : 5) : (shift ? 20 : 1);
        MoveSelection(key == VK_LEFT ? -step : (key == VK_RIGHT ? step : 0),
                      key == VK_UP ? -step : (key == VK_DOWN ? step : 0));
        RefreshPanels();
    } else if (alt && key == 'Z') {
        MoveSelectionInList(false, true);
    } else if (key == VK_RETURN) {
        if (mPlacing != 0)
            MouseDown(mWidgetManager != nullptr ? mWidgetManager->mLastMouseX - mX : 0,
                      mWidgetManager != nullptr ? mWidgetManager->mLastMouseY - mY : 0, 1);
    } else if (key == VK_ESCAPE) {
        SetOrderMode(false);
        CancelAll();
        SetMode(EditorModeNone);
    } else if (key == VK_PRIOR || key == VK_NEXT) {
        if (ctrl) {
            if (EditorWidget* panel = GetRecentPanel())
                panel->StepGroup(key == VK_PRIOR ? -1 : 1);
        } else {
            StepSelectionOrKind(key == VK_PRIOR);
        }
    } else if (key == VK_LEFT || key == VK_RIGHT) {
        mView.panX += (key == VK_LEFT ? -1.0f : 1.0f) * (shift ? FinePanStep : PanStep);
    } else if (key == VK_UP || key == VK_DOWN) {
        mView.panY += (key == VK_UP ? -1.0f : 1.0f) * (shift ? FinePanStep : PanStep);
    } else if (key == VK_DELETE) {
        ClearFloating();
        DeleteSelection(false, true);
    }
    MarkDirty();
}

void LevelEditor::UseNumberedBuffer(int n, bool ctrl)
{
    if (n < 0 || n > 9)
        return;
    if (ctrl) {
        StoreSelectionInBuffer(n);
        return;
    }
    CancelAll();
    PasteBuffer(n, true);
    if (mCurrent) {
        mGrabX = mCurrent->GetCenterX() - mCurrent->GetMoverCenterX();
        mGrabY = mCurrent->GetCenterY() - mCurrent->GetMoverCenterY();
        // Buffer 0 is dropped at once: -0 is no placing.
        mPlacing = -n;
    }
}

void LevelEditor::SetWindowTitle(const std::string& suffix)
{
    mBoard.mHost.screens.SetWindowTitle(suffix);
}

} // namespace Kova
