// The application's life: construction with the game's identity and
// managers, start-up, shutdown once, destruction in the managers' order, and
// the framework operations the game answers itself.

#include "game/app/OrbwrightApp.h"

#include "framework/core/Debug.h"
#include "framework/core/PathUtils.h"
#include "framework/graphics/DDInterface.h"
#include "framework/resman/ResourceManager.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/ImageLib.h"
#include "framework/swtri/TriangleFillerTable.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/app/DisplayProbe.h"
#include "game/app/GameScreens.h"
#include "game/app/MusicSelection.h"
#include "game/app/OptionsDialog.h"
#include "game/app/PostLoadImages.h"
#include "game/app/UserDataMigration.h"
#include "game/board/Board.h"
#include "game/board/DebugMgr.h"
#include "game/controls/WidgetMover.h"
#include "platform/DragDrop.h"
#include "platform/KeptFiles.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraDialog.h"
#include "game/looks/LevelObjImages.h"
#include "game/players/PlayerInfo.h"
#include "game/players/PlayerStats.h"
#include "game/players/ProfileMgr.h"
#include "game/presentation/ImageMgr.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/CharacterMgr.h"
#include "platform/SystemMetrics.h"
#include "platform/Threads.h"

#include <cstdint>

namespace Kova {

namespace {

// The developer's timed step sequence: free balls go at 6, the tick counter jumps at 4 and 2.
constexpr int DeveloperCountdown = 7;
// The first count of the developer key that thins the pegs.
constexpr int DeveloperPegsKept = 2;

OrbwrightApp::ManagerTrace& Trace()
{
    static OrbwrightApp::ManagerTrace trace;
    return trace;
}

// The two resource groups start-up loads itself, before the loading screen.
constexpr const char* InitGroup = "Init";
constexpr const char* LoadGroup = "Load";
// The group that holds the dialogs' pictures, the slider's thumb among them.
constexpr const char* DialogGroup = "Dialog";
constexpr const char* RunPathKey = "Software\\Quorin\\BriskoVelmar\\RunPath";
constexpr int ArgbFormatCode = 0x8888;

} // namespace

const std::vector<std::string>& OrbwrightApp::LoadingGroups()
{
    static const std::vector<std::string> groups = {"LoadingThread", "Game",    "MainMenu",  "LevelSelect",
                                                    "Help",          "Interface", "IP",       "Dialog",
                                                    "Trophy",        "Character", "LuckySpin", "Credits"};
    return groups;
}

void OrbwrightApp::SetManagerTrace(ManagerTrace trace)
{
    Trace() = std::move(trace);
}

void OrbwrightApp::TraceManager(std::string_view event) const
{
    if (Trace())
        Trace()(event);
}

OrbwrightApp::OrbwrightApp(std::unique_ptr<GameScreens> screens)
    : mScreens(std::move(screens)), mDisplayProbe(std::make_unique<AppDisplayProbe>(*this)), mCatalogueHost(*this, [this] { return mMainMenu != nullptr; })
{
    // Software triangle drawing finds its fillers here, before any drawing.
    RegisterAllTriangleFillers();
    SetWindowTitle(std::string());
    product.productName = "BriskoVelmar";
    product.registryKey = "Quorin\\BriskoVelmar";
    // 3D follows the start-up hardware test while no choice is stored.
    screen.prefer3D = true;
    debug.debugKeysOn = false;
    ImageLib::gJ2kOpaque = true;
    // A second start hands its replay over to the running game and ends.
    instance.singleInstanceOnly = true;

    // The program runs in the folder it was started in (the README's command
    // starts it in data/), not beside its program file, unless "-changedir"
    // names another.
    mStartFolder = GetCurrentFolder();
    product.changeDirectory = mStartFolder;

    screen.width = WindowWidth;
    screen.height = WindowHeight;
    screen.colourDepth = 32;

    TraceManager("make CharacterMgr");
    mCharacterMgr = std::make_unique<CharacterMgr>(&mCatalogueHost);
    TraceManager("make HighScoreMgr");
    mHighScoreMgr = std::make_unique<HighScoreMgr>(&mLevelsHost);
    TraceManager("make ImageMgr");
    mImageMgr = std::make_unique<ImageMgr>();
    TraceManager("make ProfileMgr");
    mProfileMgr = std::make_unique<ProfileMgr>();
    TraceManager("make StageMgr");
    mStageMgr = std::make_unique<StageMgr>(&mCatalogueHost);
    TraceManager("make PlayerStats");
    mPlayerStats = std::make_unique<PlayerStats>();
    TraceManager("make developer PlayerStats");
    mDeveloperStats = std::make_unique<PlayerStats>();
    TraceManager("make TrophyMgr");
    mTrophyMgr = std::make_unique<TrophyMgr>(&mCatalogueHost);
    TraceManager("make WidgetMover");
    // A screen that slid out is deleted once the loop has unwound: its own button may have sent it off.
    mWidgetMover = std::make_unique<WidgetMover>(widgetManager.get(), WindowWidth, WindowHeight,
                                                 [this](Widget* widget) { DeleteWidgetLater(widget); });
    TraceManager("make SoundMgr");
    mSoundMgr = std::make_unique<SoundMgr>();
    mCatalogueHost.SetManagers(mCharacterMgr.get(), mTrophyMgr.get());

    // The level objects load their pictures through the application's cache.
    SetImageMgr(mImageMgr.get());
    SetObjImages(&LevelObjImages());
    PostLoadImages::ConnectDrawQueries();
    Res::SOUND_PEGHIT = -1;
    ControlsHost::Set(&mControlsHost);
}

OrbwrightApp::~OrbwrightApp()
{
    // The loading thread's body uses the managers below.
    StopLoadingThread();
    // The screens (the board among them) still ask the application as they go.
    RemoveAllScreens(true);
    GlimoraDialog::DeleteLeavingDialogs();
    mWidgetMover->Clear();
    DeleteQueuedWidgets();
    mMusic.Stop();

    SetImageMgr(nullptr);
    SetObjImages(nullptr);
    // Freed in the order they were made.
    TraceManager("free CharacterMgr");
    mCharacterMgr.reset();
    TraceManager("free HighScoreMgr");
    mHighScoreMgr.reset();
    TraceManager("free ImageMgr");
    mImageMgr.reset();
    mProfile = nullptr;
    TraceManager("free ProfileMgr");
    mProfileMgr.reset();
    TraceManager("free StageMgr");
    mStageMgr.reset();
    TraceManager("free PlayerStats");
    mPlayerStats.reset();
    TraceManager("free developer PlayerStats");
    mDeveloperStats.reset();
    TraceManager("free TrophyMgr");
    mTrophyMgr.reset();
    TraceManager("free WidgetMover");
    if (ControlsHost::Get() == &mControlsHost)
        ControlsHost::Set(nullptr);
    mWidgetMover.reset();
    TraceManager("free SoundMgr");
    mSoundMgr.reset();
    for (std::unique_ptr<ButtonWidget>& button : mFrameButtons)
        button.reset();
    FreeImageVariants();
}

void OrbwrightApp::Init()
{
    // The notes of this run start here.
    Platform::TakeKeptFiles();
    KovaApp::Init();
    if (run.shutdownRequested)
        return;

    if (IsWindowsVistaOrLater() && !MigrateUserData(GetAppDataFolder()))
        DebugPrint("The player files beside the program could not move to the data folder\r\n");
    RegisterTriangleFiller(true, true, false, false, ArgbFormatCode, true, FillArgbTexAlphaBilinear);
    // A second start reads it.
    WriteSettingInt("hwnd", static_cast<int>(reinterpret_cast<std::intptr_t>(mainWindow.load())));

    // Without the manifest or its first two groups the game cannot start: the
    // error is shown and the program ends.
    LoadResourceManifest();
    // Every image file the start reads is read ahead of its loading, while the start goes on.
    std::vector<std::string> groups = {InitGroup, LoadGroup};
    groups.insert(groups.end(), LoadingGroups().begin(), LoadingGroups().end());
    ReadImagesAhead(resourceManager->ImageFilesOf(groups));
    LoadGroupNow(InitGroup);
    LoadGroupNow(LoadGroup);

    mMusic.Start(*musicInterface, MusicSelection::Volumes{[this] { return volumes.musicVolume; },
                                                          [this] { return volumes.muteCount > 0; }});

    SetCursorImage(0, Res::IMAGE_CURSOR_POINTER);
    SetCursorImage(1, Res::IMAGE_CURSOR_HAND);
    SetCursorImage(2, Res::IMAGE_CURSOR_DRAGGING);
    SetCursorImage(3, Res::IMAGE_CURSOR_TEXT);

    LoadPlayerData();
    PickCurrentProfile();
    if (IsScreenSaverMode() && mProfile == nullptr) {
        WriteScreenSaverError("No User Profile");
        run.leaveLoops = true;
        run.shutdownRequested = true;
        return;
    }
    NameStatisticsStore();
    CreateFrameButtons();

    WriteRunPath(RunPathKey, mStartFolder);
    UpdateMaxProgress();
    ShowLoadingScreen();
}

void OrbwrightApp::LoadGroupNow(const std::string& group)
{
    if (!resourceManager->LoadGroupNow(group) || !ExtractGroup(group))
        ReportResourceError(true);
}

bool OrbwrightApp::ExtractGroup(const std::string& group)
{
    if (!ExtractResourcesByGroup(group, *resourceManager))
        return false;
    if (group == DialogGroup)
        Slider::SetDefaultThumbImage(Res::IMAGE_DLG_SLIDERORB);
    return true;
}

void OrbwrightApp::LoadPlayerData()
{
    mCharacterMgr->Load();
    mHighScoreMgr->Load();
    // A list rebuilt from the profile files gives the last used name back to its profile.
    std::string lastUsed;
    ReadSettingString("CurUser", lastUsed);
    mProfileMgr->Load(lastUsed);
    mStageMgr->Load();
    // A damaged store starts afresh (its file is kept aside); the game goes on.
    try {
        mPlayerStats->Load();
    } catch (const DataReaderException&) {
        DebugPrint("The player statistics were damaged and start afresh\r\n");
    }
    try {
        mDeveloperStats->Load(PlayerStats::GetDeveloperPath());
    } catch (const DataReaderException&) {
        DebugPrint("The developer statistics were damaged and start afresh\r\n");
    }
    mTrophyMgr->Load();
    mStageMgr->LoadLevelPacks();
}

void OrbwrightApp::PickCurrentProfile()
{
    if (mProfile == nullptr) {
        std::string name;
        if (ReadSettingString("CurUser", name))
            mProfile = mProfileMgr->FindByName(name);
    }
    if (mProfile == nullptr)
        mProfile = mProfileMgr->GetFirst();
}

void OrbwrightApp::NameStatisticsStore()
{
    if (mPlayerStats->mName.empty() && mProfile != nullptr)
        mPlayerStats->mName = mProfile->GetName();
}

void OrbwrightApp::CreateFrameButtons()
{
    const std::array<std::pair<int, Image*>, 3> buttons = {{{CloseButtonId, Res::IMAGE_WIN_CLOSE},
                                                            {MinimiseButtonId, Res::IMAGE_WIN_MINIMIZE},
                                                            {WindowedButtonId, Res::IMAGE_WIN_UNMAX}}};
    // Right to left from the top right corner, each beside the one before.
    int right = screen.width;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto button = std::make_unique<ButtonWidget>(buttons[i].first, this);
        Image* image = buttons[i].second;
        button->mNormalImage = image;
        const int width = image != nullptr ? image->GetWidth() : 0;
        const int height = image != nullptr ? image->GetHeight() : 0;
        button->Resize(right - width, 0, width, height);
        right -= width;
        mFrameButtons[i] = std::move(button);
    }
}

void OrbwrightApp::Shutdown()
{
    // Asked from another thread, the main loop runs it on the main thread.
    if (run.mainThreadId != 0 && GetCurrentThreadId() != run.mainThreadId) {
        KovaApp::Shutdown();
        return;
    }
    if (run.shutdownRequested)
        return;
    ShowLoadingError();
    if (HWND window = mainWindow)
        Platform::RevokeFileDrop(window);
    KovaApp::Shutdown();
    RemoveAllScreens(true);
    for (const std::unique_ptr<ButtonWidget>& button : mFrameButtons)
        if (button && widgetManager->HasChild(button.get()))
            widgetManager->RemoveChild(button.get());
}

void OrbwrightApp::BeforeTerminate()
{
    if (soundManager)
        soundManager->StopAllSounds();
    if (musicInterface)
        musicInterface->StopAllMusic();
    WaitForLoadingThread();
}

void OrbwrightApp::RunFrameUpdate()
{
    KovaApp::RunFrameUpdate();
    ShowPlayerFileNotes();
    mWidgetMover->Update();
    mMusic.UpdateSongProgress();
}

bool OrbwrightApp::DrawFrame()
{
    const bool presented = KovaApp::DrawFrame();
    if (presented && mMainMenu != nullptr && mFirstMenuFrame) {
        const std::function<void()> report = std::move(mFirstMenuFrame);
        mFirstMenuFrame = nullptr;
        report();
    }
    return presented;
}

void OrbwrightApp::SetStartupMeasurement(std::function<void()> firstMenuFrame)
{
    mStartupMeasurement = static_cast<bool>(firstMenuFrame);
    mFirstMenuFrame = std::move(firstMenuFrame);
}

int OrbwrightApp::GetExitCode() const
{
    return mLoadFailed.load(std::memory_order_acquire) ? ExitFailure : ExitSuccess;
}

void OrbwrightApp::ButtonClicked(int id)
{
    switch (id) {
    case CloseButtonId:
        Shutdown();
        break;
    case MinimiseButtonId:
        ShowWindow(mainWindow, SW_MINIMIZE);
        break;
    case WindowedButtonId:
        ChangeScreenMode(true, Is3DAccelerated(), false);
        break;
    default:
        KovaApp::ButtonClicked(id);
        break;
    }
}

void OrbwrightApp::CreateMainWindow()
{
    if (HWND old = mainWindow)
        Platform::RevokeFileDrop(old);
    KovaApp::CreateMainWindow();
    if (HWND window = mainWindow)
        Platform::RegisterFileDrop(window,
                                   [this](const std::vector<std::uint8_t>& block) { mFileDrop.DeliverDrop(block); });
}

void OrbwrightApp::GotFocus()
{
    mFolderChanged = true;
    if (mBoard != nullptr && mBoard->GetStepping().mStepBudget == -1)
        mBoard->Pause(false);
}

void OrbwrightApp::LostFocus()
{
    if (mBoard != nullptr && mBoard->GetStepping().mStepBudget == -1)
        mBoard->Pause(true);
}

bool OrbwrightApp::IsSysCharHandled(char character) const
{
    if (KovaApp::IsSysCharHandled(character))
        return true;
    return mBoard != nullptr && mBoard->IsSysCharHandled(character);
}

bool OrbwrightApp::DebugKeyDown(int key)
{
    if (mBoard != nullptr && mBoard->mWidgetManager != nullptr) {
        DebugMgr& helpers = *mBoard->mDebugMgr;
        const bool shift = widgetManager->mKeyDown[VK_SHIFT];
        switch (key) {
        case VK_F5:
            mBoard->ShowEditor();
            return true;
        case VK_F6:
            if (shift) {
                helpers.mCountdown = DeveloperCountdown;
            } else {
                helpers.mBallDrag = !helpers.mBallDrag;
                if (helpers.mBallDrag)
                    helpers.MouseEnter();
                else
                    SetCursor(CursorArrow);
            }
            return true;
        case VK_F7:
            helpers.mFeverObjects = !helpers.mFeverObjects;
            helpers.ApplyFeverToggle();
            return true;
        // F8 stays the framework's video statistics and 3D switch.
        case VK_F4:
            helpers.ApplyFlipperToggle();
            return true;
        case VK_F9: {
            // Kept counts: off, then fewer each press, then off again; applied now and after every load.
            int& kept = shift ? helpers.mOtherPegsKept : helpers.mOrangePegsKept;
            kept = kept < 0 ? DeveloperPegsKept : kept - 1;
            if (kept >= 0)
                helpers.ApplyPegLimits();
            return true;
        }
        default:
            break;
        }
    }
    return KovaApp::DebugKeyDown(key);
}

void OrbwrightApp::ChangeScreenMode(bool wantWindowed, bool want3D, bool force)
{
    const int desktopWidth = display ? display->desktopWidth : GetSystemMetrics(SM_CXSCREEN);
    const int desktopHeight = display ? display->desktopHeight : GetSystemMetrics(SM_CYSCREEN);
    // A window must fit strictly inside the desktop.
    const bool windowed =
        wantWindowed && !screen.forcedFullScreen && WindowWidth < desktopWidth && WindowHeight < desktopHeight;
    screen.waitForVSync = !windowed;
    timing.vsyncTiming = !windowed;
    KovaApp::ChangeScreenMode(windowed, want3D, force);
    if (auto* options = dynamic_cast<OptionsDialog*>(GetDialog(OptionsDialogId)))
        options->ShowFullscreen(!screen.windowed);
}

void OrbwrightApp::SetWindowTitle(const std::string& suffix)
{
    product.windowTitle = suffix.empty() ? std::string(GameTitle) : std::string(GameTitle) + " - " + suffix;
    if (HWND window = mainWindow; window != nullptr)
        SetWindowTextA(window, product.windowTitle.c_str());
}

bool OrbwrightApp::SetColorBlindMode(bool on)
{
    // The variants are the loading thread's until the main loop has seen it end.
    if (!loading.loadingComplete.load(std::memory_order_acquire))
        return false;
    return PostLoadImages::SetColorBlindMode(on, *resourceManager);
}

void OrbwrightApp::FreeImageVariants()
{
    PostLoadImages::FreeImages();
}

} // namespace Kova
