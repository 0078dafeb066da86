#pragma once
// The level editor: a widget laid over a live board that edits the board's
// own object list. Objects are selected by clicks, modifiers and a rubber
// band, dragged, cut, copied and pasted through the editor's buffers with a
// one-level undo; the view zooms, pans and snaps to a grid; the level is
// saved as a level file and autosaved every minute while modified. Its files
// live under "LevelEditor/" in the user's data folder.

#include "framework/core/RefCount.h"
#include "framework/widgets/Widget.h"
#include "game/board/BoardEditor.h"
#include "game/content/CurveValue.h"
#include "game/editor/EditorSettings.h"
#include "game/editor/GlobalEditVal.h"
#include "game/physics/LevelFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kova {

class Board;
class Brick;
class DataSync;
class EditorWidget;
class MemoryImage;

enum EditorMode : int { EditorModeNone = 0, EditorModeDrag = 1, EditorModeMakePoly = 2, EditorModeCenterDrag = 3,
                        EditorModeImageDrag = 4 };

// Which of the board's object groups are shown and selectable.
enum ViewLayer : int { ViewLayerPlay = 0, ViewLayerInterface = 1, ViewLayerBase = 2, ViewLayerFever = 3 };

// The editor's object buffers: ten numbered ones, the clipboard, the undo
// snapshot and the scratch copy of the mirror tools.
enum EditorBuffer : int { BufferClipboard = 10, BufferUndo = 11, BufferScratch = 12, BufferCount = 13 };

class LevelEditor : public Widget, public BoardEditor {
public:
    static constexpr int GridImageSize = 200;
    static constexpr int PanelCountMax = EditorSettings::PanelCountMax;
    static constexpr int BufferVersion = 82;
    static constexpr int GlobalsVersion = EditorSettings::Version;
    static constexpr int AutosavesKept = 25;
    static constexpr std::uint32_t AutosavePeriodMs = 60000;
    static constexpr int GridMin = EditorSettings::GridMin;
    static constexpr int GridMax = EditorSettings::GridMax;
    static constexpr float ZoomMin = EditorSettings::ZoomMin;
    static constexpr float ZoomMax = EditorSettings::ZoomMax;
    // How the curve tool's text starts; while the clipboard holds such a text the curve banner shows.
    static constexpr std::string_view CurveTextStart = "b+";

    explicit LevelEditor(Board& board);
    ~LevelEditor() override;

    // ---- BoardEditor -----------------------------------------------------------
    Widget& GetWidget() override { return *this; }
    void ShowEditor() override;
    void HideEditor() override;
    void SaveAutosave() override { AutoSave(false); }
    bool WantsKey(char key) const override;

    // ---- Widget ----------------------------------------------------------------
    void OnRemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics& g) override;
    void KeyChar(char ch) override;
    void KeyDown(int key) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseWheel(int delta) override;

    // ---- Coordinates and view ----------------------------------------------------
    float GetMouseBoardX() const;
    float GetMouseBoardY() const;
    void SnapToGrid(float& x, float& y) const;
    void StepZoom(int step);
    void SetMode(int mode);
    void SetViewLayer(int layer);
    void SetDisplayFlags(std::uint32_t mask);
    void SetSelectFlags(std::uint32_t mask);
    void SetOrderMode(bool on);
    void SetSingleSelect(bool on);
    void SetPanelCount(int count);
    // The object draw style the looks read: images, images with outlines, outlines.
    void CycleViewMode();

    // ---- Selection -----------------------------------------------------------------
    void AddToSelection(PhysObj* object, bool makeCurrent);
    void RemoveFromSelection(PhysObj* object);
    void ClearSelection();
    PhysObj* HitTestObject(float x, float y) const;
    bool IsSelected(const PhysObj* object) const;
    const std::vector<RefPtr<PhysObj>>& GetSelection() const { return mSelection; }
    PhysObj* GetCurrentObject() const { return mCurrent.Get(); }
    // Drops a floating object, clears the selection and the undo snapshot.
    void CancelAll();
    void SelectAdjacentObject(bool up);

    // ---- Buffers and undo ----------------------------------------------------------
    bool StoreSelectionInBuffer(int n);
    void PasteBuffer(int n, bool centreOnMouse);
    // The objects of a buffer's bytes, and the movers of `followers` objects that follow them (the undo
    // buffer's); damaged bytes throw DataReaderException.
    static PhysObjList ReadBufferObjects(const std::vector<std::uint8_t>& bytes, SerialCounter* serials,
                                         std::size_t followers, std::vector<RefPtr<Mover>>& followerMovers);
    void DeleteSelection(bool toClipboard, bool snapshot);
    void TakeUndoSnapshot(bool wasDelete);
    void Undo(bool dropAfter);
    void DropUndoBuffer() { mBuffers[BufferUndo].clear(); }
    // With ctrl stores the selection in buffer n, else pastes it floating under the mouse.
    void UseNumberedBuffer(int n, bool ctrl);
    const std::vector<std::uint8_t>& GetBuffer(int n) const { return mBuffers.at(static_cast<std::size_t>(n)); }

    // ---- Files ---------------------------------------------------------------------
    // An empty name asks with the "Save Level" dialog; false when cancelled or not written.
    bool SaveLevel(const std::string& name);
    void AutoSave(bool force);
    void StepAutoSave(bool older);
    bool LoadLevelFile(const std::string& name);
    void LoadNextLevelFile();
    void ClearLevel();
    void SyncGlobals(DataSync& sync);
    // The settings and numbered buffers of the last run, once per editor.
    void LoadEditorFiles();
    void SaveGlobals();

    // The editor's folder in the user's data folder, ending with a separator.
    static std::string GetEditorFolder();
    static std::string GetAutosavePath(int number);
    // The numbers of the autosave files there, ascending.
    static std::vector<int> ListAutosaves();

    Board& GetBoard() const { return mBoard; }
    bool IsModified() const { return mModified; }
    const std::string& GetLastAutosaveName() const { return mLastAutosaveName; }

    // ---- State the globals and the tests read ---------------------------------------
    using Grid = EditorGrid;
    using BrickDefaults = EditorBrickDefaults;
    using View = EditorView;
    Grid mGrid;
    BrickDefaults mBrickDefaults;
    View mView;
    int mPanelCount = 1;
    // The property panels' current groups, kept for their panels.
    std::array<int, PanelCountMax> mPanelGroups{};
    bool mSingleSelect = false;
    bool mMultiPlace = false;
    bool mPaused = false;
    bool mOrderMode = false;
    int mMode = EditorModeNone;
    // 0 none; 1 a new object, 2 an image object, -1..-9 buffer n floats under the mouse.
    int mPlacing = 0;

    // ---- Object tools ----
    // What PlaceNewObject makes: a round peg, a brick, a square, a round
    // obstacle without peg state, a hole.
    enum PlacementKind : int { PlaceRoundPeg = 0, PlaceBrickPeg = 1, PlaceSquare = 2, PlaceRoundObstacle = 3,
                               PlaceHole = 4 };
    // Placing: a new object or an image object floats under the mouse.
    static constexpr int PlacingNew = 1;
    static constexpr int PlacingImage = 2;
    // More bricks than this make no ring.
    static constexpr int BrickRingMax = 200;

    // Adds an object the editor made to the board, keeping the collision lists sorted.
    void AddObjectToBoard(PhysObj* object);
    void PlaceNewObject(int kind);
    void CyclePlaceKind(int delta);
    // Page Up and Down, and the wheel: the next object in single-select mode, else the next kind.
    void StepSelectionOrKind(bool up);
    RefPtr<Brick> CreateDefaultBrick() const;
    void PlaceBrick(bool reversed, bool drag);
    void FitJoinedBrick();
    void JoinSelectedBricks();
    void PlaceBrickRing(bool rotating);
    void PickBrickDefaults();
    void PlaceLine();
    void PlaceEmitter();
    void PlacePolygonPoint();
    void ReverseSelectedPolygons();
    void PlaceImage();
    // 'f' and 'r' (vertical): copies mirrored about the current object's centre, reshaped; upper case
    // mirrors a single object about the frame's centre without reshaping it.
    void MirrorCopySelection(bool vertical, bool lowerCase);
    void DistributePhase();
    void LinkMoversToPrimary(bool link);
    void ShiftParentMover(PhysObj& object, float dx, float dy);
    void LinkHole(bool link);
    void ResetMovers();
    void SetShowMoverPath(bool on, bool all);
    void MoveSelection(int dx, int dy);
    // To the end ('z'), the start ('Z'), or beside the current object (Alt+Z: after it, before it with Shift).
    void MoveSelectionInList(bool toEnd, bool nextToCurrent);
    // Which point a polygon handle picked with Shift or Ctrl inserts or deletes.
    EditorVertexMode GetVertexMode() const;
    // Closes the polygon being made unless Shift is held.
    void FinishPolygon();
    bool KeyCharObjectTool(char ch);

    int mPlaceKind = PlaceRoundPeg;

private:
    EditorSettings GetSettings() const;
    // Takes settings read from the file, held to their ranges.
    void TakeSettings(EditorSettings settings);
    void RebuildGridImage();
    void DrawGrid(Graphics& g);
    void DrawObjectOverlay(Graphics& g, PhysObj& object, std::uint32_t colour);
    void DrawStatusText(Graphics& g);
    void DrawCurveBanner(Graphics& g);
    // The curve tool's text on the clipboard, as the application gives it (a recorded demo keeps it).
    bool IsCurveTextOnClipboard() const;
    void ApplyViewLayer() { SetViewLayer(mView.viewLayer); }
    void SetGrab(const PhysObj& object, float x, float y);
    void MakeCurrent(PhysObj* object);
    void OrderModeClick(PhysObj* hit);
    void UpdateDrag();
    void TranslateSelection(float dx, float dy);
    bool IsMouseOverEditor() const;
    bool KeyHeld(int key) const;
    void SetWindowTitle(const std::string& suffix);
    void ClearFloating();

    Board& mBoard;
    RefPtr<GlobalEditVal> mGlobals;
    std::unique_ptr<MemoryImage> mGridImage;
    std::array<int, 4> mDrawnGrid{};
    std::array<std::vector<std::uint8_t>, BufferCount> mBuffers;
    std::vector<RefPtr<PhysObj>> mSelection;
    PhysObjList mSharedMovers;
    RefPtr<PhysObj> mCurrent;
    float mGrabX = 0;
    float mGrabY = 0;
    float mModePointX = 0;
    float mModePointY = 0;
    bool mRubberBand = false;
    int mPressX = 0;
    int mPressY = 0;
    bool mDragStarted = false;
    bool mUndoWasDelete = false;
    bool mEditorFilesLoaded = false;
    std::uint32_t mLastAutosaveTick = 0;
    bool mModified = false;
    std::string mLastAutosaveName;
    float mSavedGravity = 0;
    CurveValue mBannerBlink;

    // ---- Property panels ----
public:
    static constexpr const char* ConfigFile = "LevelEditor/LevelEditor.cfg";
    static constexpr const char* DefaultCurveProgram = "LevelEditor/ArcTuner";
    EditorWidget& GetPanel(int n) const { return *mPanels.at(static_cast<std::size_t>(n)); }
    EditValObj* GetGlobals() const { return mGlobals.Get(); }
    // Panel 0 reads the configuration file, the others copy it; false on an error.
    bool LoadPanelConfig();
    // The shown panels stacked over the editor's bottom edge, panel 0 lowest.
    void PlacePanels();
    void RemovePanels();
    void RefreshPanels();
    // The keys' reference from the configuration's "help_keyboard" list, at the mouse; it deletes itself when closed.
    void ShowKeyboardReference();
    // The shown panel used last; panel 0 when none was; null when none is shown.
    EditorWidget* GetRecentPanel() const;
    bool IsMouseOverPanel() const;
    // The recent panel's choices for its recent field (its groups without one), beside the current object.
    void OpenRecentChoicesAtSelection(bool previewing);
    // Writes the group of the panel under the mouse to every selected object, when the user agrees.
    void CopyGroupToSelection();
    // Keeps the panel's group for the settings file.
    void PanelGroupSelected(const EditorWidget& panel, int group);
    bool HasCurveProgram() const;
    // Starts the curve program with no arguments and without a shell; false when it cannot start.
    bool StartCurveProgram();
    // Relative to the working folder; a bare name is not looked up on the search path.
    std::string mCurveProgram = DefaultCurveProgram;

private:
    void CreatePanels();
    void CollectCurvePrograms();
    std::array<std::unique_ptr<EditorWidget>, PanelCountMax> mPanels;
    // Curve programs started and not yet collected.
    std::vector<int> mCurvePrograms;
};

} // namespace Kova
