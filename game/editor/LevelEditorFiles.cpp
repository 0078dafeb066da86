// The editor's buffers, undo, level files, autosaves and settings file.

#include "game/editor/LevelEditor.h"

#include "framework/app/KovaAppBase.h"
#include "framework/app/KovaFileDialog.h"
#include "framework/core/PathUtils.h"
#include "framework/resources/DataSync.h"
#include "game/board/Board.h"
#include "game/content/Edition.h"
#include "game/editor/EditorWidget.h"
#include "game/looks/EditorViewMode.h"
#include "game/match/BoardHost.h"
#include "game/physics/Ball.h"
#include "platform/MessageBox.h"
#include "platform/Time.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <filesystem>
#include <map>

namespace Kova {

namespace {

constexpr UINT QuestionBox = MB_YESNOCANCEL | MB_ICONQUESTION;
constexpr int NoAutosave = 100000000;
constexpr float FarAway = 1000000.0f;

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The number after "autosave" at the start of a name, as a scan for "autosave%d" reads it; none
// for another name or a number that does not fit an int. `rest` is what follows the number.
bool ParseAutosaveNumber(const std::string& fileName, int& number, std::string* rest = nullptr)
{
    if (!StartsWithNoCase(fileName, "autosave"))
        return false;
    const char* first = fileName.data() + 8;
    const char* last = fileName.data() + fileName.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end == first)
        return false;
    if (rest != nullptr)
        rest->assign(end, last);
    return true;
}

int AskUser(const std::string& text, const std::string& caption)
{
    return AppInstance != nullptr ? AppInstance->ShowMessageBox(text, caption, QuestionBox) : IDYES;
}

void ShowNotice(const std::string& text, const std::string& caption)
{
    if (AppInstance != nullptr)
        AppInstance->ShowMessageBox(text, caption, MB_OK);
}

bool IsPlayingDemo()
{
    return AppInstance != nullptr && AppInstance->IsPlayingDemo();
}

} // namespace

// ---- Buffers -------------------------------------------------------------------------------

bool LevelEditor::StoreSelectionInBuffer(int n)
{
    if (mSelection.empty())
        return false;
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(32);
    sync.SetPurpose(SyncPurposeEditBuffer);
    sync.SetVersion(BufferVersion);
    int version = BufferVersion;
    sync.SyncInt32(version);
    PhysObjList objects;
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects())
        if (IsSelected(object.Get()))
            objects.push_back(object);
    WritePhysObjRecords(sync, objects);

    if (n == BufferUndo) {
        // Unselected objects that follow a selected one's motion get their links back with the undo.
        std::vector<Mover*> movers;
        for (const RefPtr<PhysObj>& object : objects) {
            if (Mover* mover = object->mMover.Get()) {
                movers.push_back(mover);
                if (mover->GetParent() != nullptr)
                    movers.push_back(mover->GetParent());
            }
        }
        mSharedMovers.clear();
        for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects()) {
            Mover* mover = object->mMover.Get();
            if (mover == nullptr || IsSelected(object.Get()))
                continue;
            Mover* key = mover->GetParent() != nullptr ? mover->GetParent() : mover;
            if (std::find(movers.begin(), movers.end(), key) == movers.end())
                continue;
            mSharedMovers.push_back(object);
            RefPtr<Mover> own = object->mMover;
            RefPtr<Mover> parent = mover->mParent;
            SyncMoverRef(sync, own);
            SyncMoverRef(sync, parent);
        }
    }
    sync.ResolvePointerFixups();
    writer.FlushBits();
    std::vector<std::uint8_t>& buffer = mBuffers.at(static_cast<std::size_t>(n));
    buffer.assign(writer.GetData(), writer.GetData() + writer.GetDataLength());
    if (n >= 0 && n <= 9)
        WriteFileThroughApp(GetEditorFolder() + "buffer" + std::to_string(n) + ".dat", buffer.data(), buffer.size());
    return true;
}

PhysObjList LevelEditor::ReadBufferObjects(const std::vector<std::uint8_t>& bytes, SerialCounter* serials,
                                           std::size_t followers, std::vector<RefPtr<Mover>>& followerMovers)
{
    DataSync sync;
    sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    sync.SetVersion(BufferVersion);
    sync.SetPurpose(SyncPurposeEditBuffer);
    sync.SetSerials(serials);
    int version = 0;
    sync.SyncInt32(version);
    PhysObjList objects;
    SyncPhysObjRecords(sync, objects);
    std::vector<RefPtr<Mover>> movers;
    for (std::size_t i = 0; i < followers; ++i) {
        RefPtr<Mover> own;
        RefPtr<Mover> parent;
        SyncMoverRef(sync, own);
        SyncMoverRef(sync, parent);
        if (own)
            own->mParent = parent;
        movers.push_back(own);
    }
    sync.ResolvePointerFixups();
    followerMovers = std::move(movers);
    return objects;
}

void LevelEditor::PasteBuffer(int n, bool centreOnMouse)
{
    const std::vector<std::uint8_t> bytes = mBuffers.at(static_cast<std::size_t>(n));
    if (bytes.empty())
        return;
    ClearFloating();
    ClearSelection();
    if (n != BufferUndo)
        DropUndoBuffer();

    PhysObjList objects;
    std::vector<RefPtr<Mover>> followerMovers;
    try {
        objects = ReadBufferObjects(bytes, &mBoard.mMatch.GetWorldToChange()->GetSerials(), n == BufferUndo ? mSharedMovers.size() : 0,
                                    followerMovers);
    } catch (const DataReaderException&) {
        // A paste that fails part way adds nothing; the objects read so far are let go.
        return;
    }
    for (std::size_t i = 0; i < followerMovers.size(); ++i)
        mSharedMovers[i]->mMover = followerMovers[i];
    if (objects.empty())
        return;

    float targetX = GetMouseBoardX();
    float targetY = GetMouseBoardY();
    SnapToGrid(targetX, targetY);
    float left = FarAway;
    float top = FarAway;
    float right = -FarAway;
    float bottom = -FarAway;
    for (const RefPtr<PhysObj>& object : objects) {
        left = std::min(left, object->GetCenterX());
        right = std::max(right, object->GetCenterX());
        top = std::min(top, object->GetCenterY());
        bottom = std::max(bottom, object->GetCenterY());
    }
    const float midX = (left + right) / 2;
    const float midY = (top + bottom) / 2;
    PhysObj* lead = objects.front().Get();
    float best = -1;
    for (const RefPtr<PhysObj>& object : objects) {
        const float dx = object->GetCenterX() - midX;
        const float dy = object->GetCenterY() - midY;
        const float distance = dx * dx + dy * dy;
        if (best < 0 || distance < best) {
            best = distance;
            lead = object.Get();
        }
    }
    for (const RefPtr<PhysObj>& object : objects) {
        mBoard.AddPhysObj(object.Get());
        AddToSelection(object.Get(), object.Get() == lead);
    }
    if (centreOnMouse) {
        const float dx = targetX - lead->GetCenterX();
        const float dy = targetY - lead->GetCenterY();
        TranslateSelection(dx, dy);
    }
    MarkDirty();
}

void LevelEditor::DeleteSelection(bool toClipboard, bool snapshot)
{
    if (mSelection.empty())
        return;
    if (toClipboard)
        StoreSelectionInBuffer(BufferClipboard);
    if (snapshot)
        TakeUndoSnapshot(true);
    const std::vector<RefPtr<PhysObj>> doomed = mSelection;
    ClearSelection();
    for (const RefPtr<PhysObj>& object : doomed)
        mBoard.mMatch.RemoveObject(object.Get());
    MarkDirty();
}

void LevelEditor::TakeUndoSnapshot(bool wasDelete)
{
    mModified = true;
    DropUndoBuffer();
    mUndoWasDelete = wasDelete;
    const PhysObjList& objects = mBoard.mMatch.GetWorld().GetObjects();
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (IsSelected(objects[i].Get()))
            objects[i]->mEditGroup = static_cast<int>(i + 1);
    StoreSelectionInBuffer(BufferUndo);
    for (const RefPtr<PhysObj>& object : mSelection)
        object->mEditGroup = 0;
}

void LevelEditor::Undo(bool dropAfter)
{
    if (mOrderMode) {
        const PhysObjList& objects = mBoard.mMatch.GetWorld().GetObjects();
        if (!objects.empty() && objects.back()->mEditFlag && objects.back()->mPegInfo)
            objects.back()->mEditFlag = false;
        MarkDirty();
        return;
    }
    if (mBuffers[BufferUndo].empty())
        return;
    mDragStarted = false;
    mPressX = static_cast<int>(GetMouseBoardX());
    mPressY = static_cast<int>(GetMouseBoardY());
    if (!mUndoWasDelete)
        DeleteSelection(false, false);
    PasteBuffer(BufferUndo, false);

    std::map<int, PhysObj*> byPosition;
    bool everyOne = true;
    for (const RefPtr<PhysObj>& object : mSelection) {
        if (object->mEditGroup > 0)
            byPosition[object->mEditGroup] = object.Get();
        else
            everyOne = false;
    }
    const auto size = static_cast<int>(mBoard.mMatch.GetWorld().GetObjects().size());
    // A position beyond the list moves nothing, as a missing one does.
    if (everyOne && !byPosition.empty() && byPosition.rbegin()->first <= size)
        for (const auto& [position, object] : byPosition)
            mBoard.MovePhysObjToIndex(object, position - 1);
    for (const RefPtr<PhysObj>& object : mSelection)
        object->mEditGroup = 0;
    if (dropAfter)
        DropUndoBuffer();
    MarkDirty();
}

// ---- Level files ---------------------------------------------------------------------------

std::string LevelEditor::GetEditorFolder()
{
    return GetAppDataFolder() + "LevelEditor/";
}

std::string LevelEditor::GetAutosavePath(int number)
{
    return GetEditorFolder() + "autosave" + std::to_string(number) + ".dat";
}

std::vector<int> LevelEditor::ListAutosaves()
{
    std::vector<int> numbers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(GetEditorFolder(), error)) {
        const std::string name = entry.path().filename().string();
        int number = 0;
        std::string rest;
        if (ParseAutosaveNumber(name, number, &rest) && rest.size() == 4 && StartsWithNoCase(rest, ".dat"))
            numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool LevelEditor::SaveLevel(const std::string& requested)
{
    std::string name = requested;
    const bool fromDialog = name.empty();
    if (fromDialog) {
        KovaFileDialog dialog(true);
        if (AppInstance != nullptr)
            dialog.SetRegistryMemory("SOFTWARE\\" + AppInstance->product.registryKey, "LevelFile");
        dialog.SetInitialDirectory("levels", false);
        dialog.SetOverwritePrompt(true);
        dialog.SetNoChangeDir(true);
        const std::string current = FileNameOf(mBoard.mMatch.GetLevel().mLevelPath);
        if (!StartsWithNoCase(current, "editlevel.dat") || current.size() != 13)
            dialog.SetInitialFile(current);
        dialog.AddFilter("*.dat", "*.dat");
        dialog.SetTitle("Save Level");
        if (!dialog.Show(AppInstance != nullptr ? AppInstance->GetMainWindow() : nullptr))
            return false;
        name = dialog.GetFileName();
        if (name.find('.') == std::string::npos)
            name += ".dat";
    }

    // Movers are stored at their start; floating objects, balls in play, the launcher and the base are not the level's.
    PhysObjList objects;
    std::vector<int> times;
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects()) {
        if ((mPlacing != 0 && IsSelected(object.Get())) || object->mShapeKind == ShapeKindMovingBall ||
            object->GetType() == PhysObjTypeGun || object->mBaseObj)
            continue;
        objects.push_back(object);
        times.push_back(object->mMoverTime);
        object->mMoverTime = 0;
    }
    const std::vector<std::uint8_t> bytes = WriteLevelBytes(objects, true);
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->mMoverTime = times[i];
    if (!WriteFileThroughApp(name, bytes.data(), bytes.size()))
        return false;

    if (fromDialog) {
        mBoard.mMatch.SetLevelPath(name);
        SetWindowTitle(FileNameOf(name));
    }
    mLastAutosaveTick = GetTickCount();
    mModified = false;
    mLastAutosaveName.clear();
    return true;
}

void LevelEditor::AutoSave(bool force)
{
    if (IsPlayingDemo() || (!force && !mModified))
        return;
    mModified = false;
    if (StartsWithNoCase(FileNameOf(mBoard.mMatch.GetLevel().mLevelPath), "autosave"))
        return;
    const std::vector<int> numbers = ListAutosaves();
    if (!numbers.empty() && numbers.back() == INT_MAX)
        return;
    if (static_cast<int>(numbers.size()) >= AutosavesKept)
        EraseFileThroughApp(GetAutosavePath(numbers.front()));
    const int next = numbers.empty() ? 1 : numbers.back() + 1;
    const std::string path = GetAutosavePath(next);
    if (SaveLevel(path))
        mLastAutosaveName = path;
}

void LevelEditor::StepAutoSave(bool older)
{
    const std::vector<int> numbers = ListAutosaves();
    if (numbers.empty()) {
        ShowNotice("No autosave data available", "No autosaves");
        return;
    }
    const std::string fileName = FileNameOf(mBoard.mMatch.GetLevel().mLevelPath);
    int current = 0;
    if (!ParseAutosaveNumber(fileName, current)) {
        current = older ? NoAutosave : -NoAutosave;
        if (!StartsWithNoCase(fileName, "autosave") &&
            AskUser("Would you like to inspect AutoSaves?", "Inspect AutoSaves?") != IDYES)
            return;
    }
    const auto found = std::find(numbers.begin(), numbers.end(), current);
    int next = 0;
    if (found == numbers.end())
        next = older ? numbers.back() : numbers.front();
    else if (older)
        next = found == numbers.begin() ? numbers.back() : *(found - 1);
    else
        next = found + 1 == numbers.end() ? numbers.front() : *(found + 1);
    LoadLevelFile(GetAutosavePath(next));
}

bool LevelEditor::LoadLevelFile(const std::string& name)
{
    mModified = false;
    mLastAutosaveTick = GetTickCount();
    CancelAll();
    if (!mBoard.LoadLevel(name))
        return false;
    ApplyViewLayer();
    MarkDirty();
    return true;
}

void LevelEditor::LoadNextLevelFile()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("levels", error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && StartsWithNoCase(name.substr(name.size() - 4), ".dat"))
            names.push_back(name);
    }
    // The folder's own order is the file system's: sorted, the step is the same on every machine.
    std::sort(names.begin(), names.end());
    const std::string current = FileNameOf(mBoard.mMatch.GetLevel().mLevelPath);
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        if (names[i].size() == current.size() && StartsWithNoCase(names[i], current)) {
            LoadLevelFile("levels/" + names[i + 1]);
            return;
        }
}

void LevelEditor::ClearLevel()
{
    if (AskUser("Do you want to clear the level?", "Clear Level?") != IDYES)
        return;
    AutoSave(false);
    SetWindowTitle("");
    mLastAutosaveTick = GetTickCount();
    mModified = false;
    CancelAll();
    mBoard.Reset(true);
    MarkDirty();
}

// ---- Settings --------------------------------------------------------------------------------

EditorSettings LevelEditor::GetSettings() const
{
    EditorSettings settings;
    settings.panelGroups = mPanelGroups;
    settings.panelCount = mPanelCount;
    settings.grid = mGrid;
    settings.view = mView;
    settings.brick = mBrickDefaults;
    settings.singleSelect = mSingleSelect;
    settings.multiPlace = mMultiPlace;
    settings.drawStyle = gEditorViewMode;
    return settings;
}

void LevelEditor::TakeSettings(EditorSettings settings)
{
    settings.Clamp();
    mPanelGroups = settings.panelGroups;
    for (int i = 0; i < PanelCountMax; ++i)
        GetPanel(i).SelectGroup(settings.panelGroups[static_cast<std::size_t>(i)]);
    mGrid = settings.grid;
    mBrickDefaults = settings.brick;
    mSingleSelect = settings.singleSelect;
    mMultiPlace = settings.multiPlace;
    gEditorViewMode = settings.drawStyle;
    mView = settings.view;
    SetDisplayFlags(settings.view.displayMask);
    SetSelectFlags(settings.view.selectMask);
    SetViewLayer(settings.view.viewLayer);
    SetPanelCount(settings.panelCount);
}

void LevelEditor::SyncGlobals(DataSync& sync)
{
    EditorSettings settings = GetSettings();
    if (!sync.IsReading()) {
        settings.Sync(sync);
        return;
    }
    try {
        if (!settings.Sync(sync))
            return;
    } catch (const DataReaderException&) {
        // What was read before the damage stays, held to its limits.
        TakeSettings(settings);
        throw;
    }
    TakeSettings(settings);
}

void LevelEditor::SaveGlobals()
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(32);
    SyncGlobals(sync);
    writer.FlushBits();
    WriteFileThroughApp(GetEditorFolder() + "globals.dat", writer.GetData(), writer.GetDataLength());
}

void LevelEditor::LoadEditorFiles()
{
    if (mEditorFilesLoaded)
        return;
    mEditorFilesLoaded = true;
    std::vector<std::uint8_t> bytes;
    if (ReadFileThroughApp(GetEditorFolder() + "globals.dat", bytes)) {
        try {
            DataSync sync;
            sync.OpenReadMemory(bytes.data(), bytes.size(), false);
            SyncGlobals(sync);
        } catch (const DataReaderException&) {
            // SyncGlobals kept what was read.
        }
    }
    for (int n = 0; n <= 9; ++n) {
        std::vector<std::uint8_t> buffer;
        if (!ReadFileThroughApp(GetEditorFolder() + "buffer" + std::to_string(n) + ".dat", buffer) ||
            buffer.size() < 4)
            continue;
        DataReader reader;
        reader.OpenMemory(buffer.data(), buffer.size(), false);
        if (reader.ReadInt32() == BufferVersion)
            mBuffers.at(static_cast<std::size_t>(n)) = std::move(buffer);
    }
}

} // namespace Kova
