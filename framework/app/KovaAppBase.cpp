// The application object's life: construction, start-up, the main window and
// its display, the start of the loop, shutdown and destruction; popups,
// volumes and the register of images.

#include "framework/app/KovaAppBase.h"

#include "framework/core/Conversions.h"
#include "framework/core/Debug.h"
#include "framework/core/MersenneTwister.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTester.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/ImageHost.h"
#include "framework/graphics/SaturationTable.h"
#include "framework/graphics/SharedImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/DataCacheClient.h"
#include "framework/resources/PakInterface.h"
#include "framework/sound/BassMusicInterface.h"
#include "framework/sound/FModMusicInterface.h"
#include "framework/resman/ResourceManager.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/CRandom.h"
#include "platform/Cursor.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "platform/SingleInstance.h"
#include "platform/SystemMetrics.h"
#include "platform/Threads.h"
#include "platform/Time.h"
#include "platform/TimerPeriod.h"
#include "platform/Url.h"
#include "platform/VersionInfo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace Kova {

KovaAppBase* AppInstance = nullptr;
KovaAppBase* CrashHandlerApp = nullptr;

namespace {

constexpr DWORD WindowedStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Programs carry no resources here: the main icon is a picture in the
// program's folder, made the program's "IDI_MAIN_ICON" once.
constexpr const char* MainIconFile = "icon.png";

void LoadMainIconResource()
{
    if (LoadIconA(GetModuleHandleA(nullptr), "IDI_MAIN_ICON") != nullptr)
        return;
    const std::unique_ptr<ImageLib::Image> picture = ImageLib::ReadPngImage(MainIconFile);
    if (!picture || picture->bits == nullptr)
        return;
    if (HICON icon = Platform::CreateIconFromPixels(picture->bits, picture->width, picture->height))
        Platform::SetIconResource("IDI_MAIN_ICON", icon);
}

std::string ProgramFilePath()
{
    std::vector<char> path(4096);
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return length > 0 && length < path.size() ? std::string(path.data(), length) : std::string();
}

// Demo file names count as absolute the Windows way, and from the root here.
bool IsAbsolutePath(const std::string& path)
{
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':') ||
           (path.size() > 2 && path[2] == '\\');
}

} // namespace

KovaAppBase::KovaAppBase()
{
    AppInstance = this;
    SetImageHost(this);
    SetFontHost(this);
    SetWidgetHost(this);
    InitDataCacheClient();

    versionLibrary = LoadLibraryA(Platform::VersionLibraryName);
    ddrawLibrary = LoadLibraryA("ddraw.dll");
    dsoundLibrary = LoadLibraryA(Platform::DirectSoundLibraryName);
    getLastInputInfo = &::GetLastInputInfo;
    LoadJ2kCodecLibrary();

    const std::string programFile = ProgramFilePath();
    product.productVersion = GetProductVersion(programFile);
    product.changeDirectory = ExtractDirectory(programFile);

    run.loadTime = GetTickCount();
    timing.lastDrawTime = timeGetTime();
    timing.nextDrawTime = timing.lastDrawTime;
    std::copy(SaturationTable.begin(), SaturationTable.end(), saturationTable.begin());

    SetStringProperty("UPDATE_CHECK_TITLE", L"Update Check");
    SetStringProperty("UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ...");
    SetStringProperty("UP_TO_DATE_TITLE", L"Up to Date");
    SetStringProperty("UP_TO_DATE_BODY", L"There are no updates available for this product at this time.");
    SetStringProperty("NEW_VERSION_TITLE", L"New Version");
    SetStringProperty("NEW_VERSION_BODY", L"There is an update available for this product.  Would you like to "
                                          L"visit the web site to download it?");

    widgetManager = std::make_unique<WidgetManager>(this);
    resourceManager = std::make_unique<ResourceManager>(this);

    AttachToCrashHandler();
    if (GetSystemMetrics(SM_TABLETPC) != 0) {
        tabletPc = true;
        screen.usePageFlipping = false;
    }
}

KovaAppBase::~KovaAppBase()
{
    Shutdown();
    // Shutdown has ended both threads, unless it ran on another thread than
    // the main one and only flagged itself: nothing below may go while a
    // worker still uses it.
    StopLoadingThread();
    StopCursorThread();
    StopReadingAhead();

    const std::string confirmationCaption =
        product.makerName + " " +
        GetStringPropertyOrDefault("HARDWARE_ACCEL_CONFIRMATION", "Hardware Acceleration Confirmation");
    bool askedAboutSwitch = false;
    if (screen.switched3DThisRun && display) {
        int stored = 0;
        if (ReadSettingInt("Is3D", stored) || Is3DRecommended())
            WriteSettingBool("Is3D", display->is3D);
        else if (display->is3D) {
            askedAboutSwitch = true;
            const std::string& caption = confirmationCaption;
            const std::string question = GetStringPropertyOrDefault(
                "HARDWARE_ACCEL_SWITCHED_ON",
                "Hardware Acceleration was switched on during this session.\r\nIf this resulted in slower "
                "performance, it should be switched off.\r\nWould you like to keep Hardware Acceleration switched "
                "on?");
            const bool keep = MessageBoxA(nullptr, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) ==
                              IDYES;
            display->is3D = keep;
            if (keep)
                WriteSettingBool("Is3D", true);
        }
    }
    if (!askedAboutSwitch && D3DInterface::renderTargetLost && !screenSaver.screenSaverMode) {
        const std::string question = GetStringPropertyOrDefault(
            "HARDWARE_ACCEL_NOT_WORKING",
            "Hardware Acceleration may not have been working correctly during this session.\r\nIf you noticed "
            "graphics problems, you may want to turn off Hardware Acceleration.\r\nWould you like to keep Hardware "
            "Acceleration switched on?");
        if (MessageBoxA(nullptr, question.c_str(), confirmationCaption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDNO)
            WriteSettingBool("Is3D", false);
    }
    CloseAllDialogs();

    if (hiddenWindow != nullptr) {
        SetWindowLongPtrA(hiddenWindow, GWL_USERDATA, 0);
        DestroyWindow(hiddenWindow);
        hiddenWindow = nullptr;
    }
    widgetManager.reset();
    resourceManager.reset();
    // The overlays live on the display: they go before it.
    debug.fpsOverlayImage.reset();
    debug.demoTimeImage.reset();
    debug.fpsOverlayFont.reset();
    debug.demoTimeFont.reset();

    {
        CriticalSectionLock lock(ImageSetLock());
        for (auto& [key, entry] : images.sharedImages) {
            delete entry->image;
            entry->image = nullptr;
        }
        images.sharedImages.clear();
    }

    display.reset();
    musicInterface.reset();
    soundManager.reset();

    if (HWND window = mainWindow; window != nullptr) {
        SetWindowLongPtrA(window, GWL_USERDATA, 0);
        DestroyWindow(window);
        mainWindow = nullptr;
    }
    if (cursors.handCursor != nullptr)
        DestroyCursor(cursors.handCursor);
    if (cursors.dragCursor != nullptr)
        DestroyCursor(cursors.dragCursor);
    cursors.handCursor = nullptr;
    cursors.dragCursor = nullptr;

    if (AppInstance == this)
        AppInstance = nullptr;
    DetachFromCrashHandler();
    if (GetImageHost() == this)
        SetImageHost(nullptr);
    if (GetFontHost() == this)
        SetFontHost(nullptr);
    if (GetWidgetHost() == this)
        SetWidgetHost(nullptr);
    ShutdownDataCacheClient();
    if (demo.recordingDemo)
        WriteDemoFile();

    if (instance.instanceMutex != nullptr)
        CloseHandle(instance.instanceMutex);
    instance.instanceMutex = nullptr;
    if (ddrawLibrary != nullptr)
        FreeLibrary(ddrawLibrary);
    if (dsoundLibrary != nullptr)
        FreeLibrary(dsoundLibrary);
    if (versionLibrary != nullptr)
        FreeLibrary(versionLibrary);
}

// ---- Start-up ------------------------------------------------------------------

std::unique_ptr<MusicInterface> KovaAppBase::CreateMusicInterface(HWND window)
{
    if (volumes.noSound)
        return std::make_unique<MusicInterface>();
    if (volumes.useFmod)
        return std::make_unique<FModMusicInterface>();
    return std::make_unique<BassMusicInterface>(window);
}

bool KovaAppBase::ChangeDirHook(const std::string&)
{
    return false;
}

void KovaAppBase::FindDataFolder()
{
    // The data folder is the user's own: the shell answers with the user's
    // data folder even for the folder Windows shares between accounts.
    SHGetFolderPathAFunction query = nullptr;
    HMODULE library = nullptr;
    for (const char* name : {Platform::ShellLibraryName, "shfolder.dll"}) {
        library = LoadLibraryA(name);
        if (library == nullptr)
            continue;
        query = reinterpret_cast<SHGetFolderPathAFunction>(GetProcAddress(library, "SHGetFolderPathA"));
        if (query != nullptr)
            break;
        FreeLibrary(library);
        library = nullptr;
    }
    if (query == nullptr)
        return;
    char path[MAX_PATH] = {};
    if (SUCCEEDED(query(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        SetAppDataFolder(RemoveTrailingSlash(path) + "\\" + product.makerFullName + "\\" + product.productName + "\\");
    FreeLibrary(library);
}

void KovaAppBase::Init()
{
    run.mainThreadId = GetCurrentThreadId();
    if (run.shutdownRequested)
        return;
    PreParseCommandLine();
    if (!ChangeDirHook(product.changeDirectory) && !product.changeDirectory.empty()) {
        _chdir(product.changeDirectory.c_str());
        Platform::FlushPathCache();
    }

    if (ddrawLibrary == nullptr || dsoundLibrary == nullptr) {
        const std::string caption = GetStringPropertyOrDefault("YOU_NEED_DIRECTX", "You need DirectX");
        const std::string text = GetStringPropertyOrDefault(
            "APP_REQUIRES_DIRECTX", "This application requires DirectX to run.  You can get DirectX at "
                                    "https://www.microsoft.com/download/details.aspx?id=35");
        MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
        ExitProgram(ExitFailure);
    }

    LoadProperties();
    LoadSettings();
    if (IsWindowsVistaOrLater())
        FindDataFolder();
    // The names and settings are known now; a switch may fault.
    PublishCrashState();
    if (!run.commandLineParsed)
        ParseCommandLine();
    if (screenSaver.screenSaverMode)
        instance.singleInstanceOnly = false;
    if (!demo.demoFileName.empty() && !IsAbsolutePath(demo.demoFileName))
        demo.demoFileName = GetAppDataFolder() + demo.demoFileName;
    // The program's module handle is GetModuleHandleA(nullptr) wherever it is needed.

    PakInterface::MountArchive("main.pak");

    instance.notifyMessage = RegisterWindowMessageA(("Notify" + product.productName).c_str());
    instance.instanceMutex = CreateMutexA(nullptr, TRUE, (product.productName + "Mutex").c_str());
    if (GetLastError() == static_cast<DWORD>(ERROR_ALREADY_EXISTS))
        NotifyRunningInstance();

    run.randomSeed = static_cast<int>(GetTickCount());
    SeedRandomNumbers(static_cast<std::uint32_t>(run.randomSeed));
    if (demo.playingDemo) {
        std::string error;
        if (!ReadDemoFile(error)) {
            demo.playingDemo = false;
            ShowPopup(error);
            ExitProgram(ExitFailure);
        }
    }
    CSRand(GetTickCount());

    unicodeWindow = false;
    WNDCLASSA mainClass;
    mainClass.style = CS_DBLCLKS;
    mainClass.lpfnWndProc = &KovaAppBase::WindowProc;
    mainClass.hInstance = GetModuleHandleA(nullptr);
    LoadMainIconResource();
    mainClass.hIcon = LoadIconA(GetModuleHandleA(nullptr), "IDI_MAIN_ICON");
    mainClass.lpszClassName = "MainWindow";
    // A second application object in the process finds its classes registered already.
    RegisterClassA(&mainClass);
    WNDCLASSA hiddenClass;
    hiddenClass.lpfnWndProc = &KovaAppBase::WindowProc;
    hiddenClass.hInstance = GetModuleHandleA(nullptr);
    hiddenClass.lpszClassName = "InvisWindow";
    RegisterClassA(&hiddenClass);

    hiddenWindow = CreateWindowExA(0, "InvisWindow", product.windowTitle.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    if (hiddenWindow != nullptr)
        SetWindowLongPtrA(hiddenWindow, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));

    CreateHandCursors();
    widgetManager->SetCoordinateMapping(Rect(0, 0, screen.width, screen.height),
                                        Rect(0, 0, screen.width, screen.height));

    if (screen.windowed &&
        (screen.width >= GetSystemMetrics(SM_CXFULLSCREEN) || screen.height >= GetSystemMetrics(SM_CYFULLSCREEN))) {
        screen.windowed = false;
        screen.forcedFullScreen = true;
    }
    CreateMainWindow();

    if (demo.playingDemo)
        ReadFirstDemoCommand();

    if (!soundManager)
        soundManager = std::make_unique<DSoundManager>(volumes.noSound ? nullptr : mainWindow.load(), volumes.useFmod);
    SetSfxVolume(volumes.sfxVolume);
    musicInterface = CreateMusicInterface(hiddenWindow);
    SetMusicVolume(volumes.musicVolume);
    if (screenSaver.screenSaverMode)
        SetCursor(CursorNone);
    InitHook();
    SetNumberLocale(GetStringPropertyOrDefault("LOCALE", "English_United States"));
    run.initialised = true;
    PublishCrashState();
}

void KovaAppBase::CreateMainWindow()
{
    if (HWND old = mainWindow; old != nullptr) {
        SetWindowLongPtrA(old, GWL_USERDATA, 0);
        DestroyWindow(old);
        mainWindow = nullptr;
    }
    widgetManager->mScreenImage = nullptr;

    HWND window = nullptr;
    if (screen.windowed || demo.playingDemo) {
        RECT outer{0, 0, screen.width, screen.height};
        AdjustWindowRect(&outer, WindowedStyle, FALSE);
        const int outerWidth = outer.right - outer.left;
        const int outerHeight = outer.bottom - outer.top;
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        int x = screen.preferredX;
        int y = screen.preferredY;
        if (screen.preferredX == -1) {
            x = 64;
            y = 64;
        } else {
            x = std::max(x, static_cast<int>(work.left) + 4);
            y = std::max(y, static_cast<int>(work.top) + 4);
            if (x + outerWidth >= work.right - 4)
                x = work.right - 4 - outerWidth;
            if (y + outerHeight >= work.bottom - 4)
                y = work.bottom - 4 - outerHeight;
        }
        window = CreateWindowExA(0, "MainWindow", product.windowTitle.c_str(), WindowedStyle, x, y, outerWidth,
                                 outerHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (window != nullptr && screen.preferredX == -1) {
            const int workWidth = work.right - work.left;
            const int workHeight = work.bottom - work.top;
            x = work.left + (workWidth - outerWidth) / 2;
            y = work.top + TruncSaturate<int>(0.382 * (workHeight - outerHeight));
            MoveWindow(window, x, y, outerWidth, outerHeight, FALSE);
        }
        screen.activeWindowed = true;
    } else {
        window = CreateWindowExA(WS_EX_TOPMOST, "MainWindow", product.windowTitle.c_str(), WS_POPUP | WS_VISIBLE, 0, 0,
                                 screen.width, screen.height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        screen.activeWindowed = false;
    }
    mainWindow = window;
    if (window != nullptr)
        SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));

    if (!display) {
        display = std::make_unique<DDInterface>(this);
        bool stored3D = false;
        if (ReadSettingBool("Is3D", stored3D)) {
            if (screen.prefer3D) {
                screen.prefer3D = false;
                screen.saved3DChoice = true;
            }
            if (stored3D)
                screen.saved3DChoice = true;
            display->is3D = stored3D;
        }
    }

    fresh3DTestThisStart = false;
    const int result = ResetDisplay();
    if (fresh3DTestThisStart)
        EraseSetting("Is3D");

    const auto failedDisplay = [this](int code) {
        ShowPopup(GetStringPropertyOrDefault("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
                  DDInterface::ResultToString(code) + " " + display->lastError);
        ExitProgram(ExitFailure);
    };
    const bool windowedNow = screen.windowed || demo.playingDemo;
    if (windowedNow && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
        if (screen.forcedWindowed) {
            ShowPopup(GetStringPropertyOrDefault("PLEASE_SET_COLOR_DEPTH",
                                                 "Please set your desktop color depth to 16 bit."));
            ExitProgram(ExitFailure);
        }
        screen.forcedFullScreen = true;
        SwitchWindowedMode(false);
        return;
    }
    if (!windowedNow &&
        (result == DDInterface::RESULT_EXCLUSIVE_FAIL || result == DDInterface::RESULT_DISPCHANGE_FAIL)) {
        screen.forcedWindowed = true;
        // Windowed gets its one more try even after windowed was found impossible.
        screen.forcedFullScreen = false;
        SwitchWindowedMode(true);
    } else if (result == DDInterface::RESULT_UNKNOWN) {
        Set3DAccelerated(false, true);
        return;
    } else if (result != DDInterface::RESULT_OK) {
        if (display->is3D) {
            Set3DAccelerated(false, true);
            return;
        }
        failedDisplay(result);
    }

    const bool wasActivated = focus.activated;
    focus.minimisedNow = false;
    focus.activated = GetActiveWindow() == mainWindow && mainWindow != nullptr;
    if (focus.minimised) {
        if (volumes.autoMute)
            Unmute(true);
        focus.minimised = false;
        UpdateActiveState();
    }
    if (focus.activated != wasActivated)
        UpdateActiveState();

    CommitImageBits();
    widgetManager->mScreenImage = display->GetScreenImage();
    widgetManager->MarkAllDirty();
    SetTimer(mainWindow, FrameTimerId, static_cast<UINT>(timing.frameTime), nullptr);
}

void KovaAppBase::Start()
{
    if (run.shutdownRequested)
        return;
    StartCursorThread();
    if (loading.autoStartLoadingThread)
        StartLoadingThread();
    ShowWindow(mainWindow, SW_SHOW);
    SetFocus(mainWindow);
    timeBeginPeriod(1);

    const DWORD start = timeGetTime();
    run.loopRunning = true;
    input.lastInputTime = start;
    input.lastTimerTick = start;
    MainLoop();
    DeleteQueuedWidgets();
    run.loopRunning = false;
    WaitForLoadingThread();

    char line[128];
    const auto report = [&line] { OutputDebugStringA(line); };
    std::snprintf(line, sizeof line, "Seconds       = %g\r\n", static_cast<int>(timeGetTime() - start) / 1000.0);
    report();
    std::snprintf(line, sizeof line, "Sleep Count   = %d\r\n", timing.sleepCount);
    report();
    std::snprintf(line, sizeof line, "Update Count  = %d\r\n", timing.updateCount);
    report();
    std::snprintf(line, sizeof line, "Draw Count    = %d\r\n", timing.drawCount.load());
    report();
    std::snprintf(line, sizeof line, "Draw Time     = %d\r\n", timing.drawTime);
    report();
    std::snprintf(line, sizeof line, "Screen Blt    = %d\r\n", timing.presentTime);
    report();
    if (timing.drawTime + timing.presentTime > 0) {
        std::snprintf(line, sizeof line, "Avg FPS       = %d\r\n",
                      timing.drawCount * 1000 / (timing.drawTime + timing.presentTime));
        report();
    }

    timeEndPeriod(1);
    AfterMainLoop();
    SaveSettings();
}

// ---- Screen modes and shutdown ----------------------------------------------------

void KovaAppBase::ChangeScreenMode(bool wantWindowed, bool want3D, bool force)
{
    if (screen.forcedFullScreen)
        wantWindowed = false;
    if (wantWindowed == screen.windowed && !force) {
        Set3DAccelerated(want3D, true);
        return;
    }
    Set3DAccelerated(want3D, false);
    screen.windowed = wantWindowed;
    CreateMainWindow();
    if (!urlHandOver.urlPending) {
        ShowWindow(mainWindow, SW_SHOWNORMAL);
        SetForegroundWindow(mainWindow);
    } else {
        // The browser keeps the focus.
        ShowWindow(mainWindow, SW_SHOWNOACTIVATE);
    }
    if (soundManager)
        soundManager->SetCooperativeWindow(mainWindow, screen.windowed);
}

void KovaAppBase::SwitchWindowedMode(bool wantWindowed)
{
    ChangeScreenMode(wantWindowed, Is3DAccelerated(), false);
}

void KovaAppBase::ReapplyScreenMode()
{
    ChangeScreenMode(screen.windowed, Is3DAccelerated(), true);
}

void KovaAppBase::SetDrawToVideoSurface(bool on)
{
    if (on == screen.drawToVideoSurface)
        return;
    screen.drawToVideoSurface = on;
    if (display) {
        display->SetVideoOnly(on);
        widgetManager->mScreenImage = display->GetScreenImage();
    }
    widgetManager->MarkAllDirty();
}

bool KovaAppBase::Is3DAccelerated() const
{
    return display && display->is3D;
}

bool KovaAppBase::Is3DSupported() const
{
    return display && display->d3dTester && display->d3dTester->failureReason.empty();
}

bool KovaAppBase::Is3DRecommended() const
{
    return Is3DSupported() && display->d3dTester->warning.empty();
}

void KovaAppBase::Set3DAccelerated(bool want3D, bool reinitialise)
{
    if (!display || display->is3D == want3D)
        return;
    screen.switched3DThisRun = true;
    display->is3D = want3D;
    if (!reinitialise)
        return;
    const int result = ResetDisplay();
    if (result != DDInterface::RESULT_OK) {
        if (want3D) {
            Set3DAccelerated(false, true);
            return;
        }
        ShowPopup(GetStringPropertyOrDefault("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
                  DDInterface::ResultToString(result) + " " + display->lastError);
        ExitProgram(ExitFailure);
    }
    CommitImageBits();
    widgetManager->mScreenImage = display->GetScreenImage();
    widgetManager->MarkAllDirty();
}

int KovaAppBase::ResetDisplay()
{
    BeforeDisplayReset();
    DeleteNativeImageData();
    const int result = display->Init(mainWindow, screen.activeWindowed);
    UpdateRefreshRate();
    if (result != DDInterface::RESULT_OK)
        return result;
    if (screen.centreAppArea)
        screen.appArea = Rect((screen.width - display->width) / 2, (screen.height - display->height) / 2,
                              display->width, display->height);
    else
        screen.appArea = Rect(0, 0, display->width, display->height);
    widgetManager->SetCoordinateMapping(screen.appArea, display->presentationRect);
    AfterDisplayReset();
    return result;
}

void KovaAppBase::UpdateRefreshRate()
{
    screen.refreshRate = display->refreshRate;
    constexpr int DemoDisplaySetUp = 23;
    const std::uint8_t payload[2] = {static_cast<std::uint8_t>(screen.windowed),
                                     static_cast<std::uint8_t>(screen.refreshRate)};
    RecordDemoResult(DemoDisplaySetUp, true, payload, sizeof payload);
}

void KovaAppBase::Shutdown()
{
    if (run.mainThreadId != 0 && GetCurrentThreadId() != run.mainThreadId) {
        run.shutdownFromOtherThread = true;
        return;
    }
    if (run.shutdownRequested)
        return;
    run.leaveLoops = true;
    run.shutdownRequested = true;
    // Before anything the loading thread may use goes, the JPEG 2000 codec
    // among it.
    StopLoadingThread();
    BeforeTerminate();
    if (demo.playingDemo) {
        SetMusicVolume(volumes.savedMusicVolume);
        SetSfxVolume(volumes.savedSfxVolume);
    }
    StopCursorThread();
    if (musicInterface)
        musicInterface->StopAllMusic();
    if (!screen.activeWindowed && display && display->directDraw)
        display->directDraw->RestoreDisplayMode();
    if (mainWindow != nullptr)
        ShowWindow(mainWindow, SW_HIDE);
    if (run.settingsLoaded)
        SaveSettings();
    FreeJ2kCodecLibrary();
}

void KovaAppBase::ExitProgram(int code)
{
    // Static destructors must not run under the framework's own threads; the
    // caller's own thread cannot be joined and is left out.
    loading.stopRequested = true;
    StopCursorThread();
    WaitForLoadingThread();
    std::exit(code);
}

void KovaAppBase::PrepareForCrashReport()
{
    SetMusicVolume(0);
    ShowWindow(mainWindow, SW_HIDE);
    run.hiddenForCrash = true;
    UpdateCursor();
}

std::string KovaAppBase::GetCrashInfoText() const
{
    const int seconds = static_cast<int>((GetTickCount() - run.loadTime) / 1000);
    const int minutes = seconds / 60;
    char elapsed[64];
    std::snprintf(elapsed, sizeof elapsed, "%02d:%02d:%02d", minutes / 60, minutes % 60, seconds - minutes * 60);
    char threadId[16];
    std::snprintf(threadId, sizeof threadId, "%X", static_cast<unsigned>(run.mainThreadId));
    return "Product: " + product.productName + "\r\n" + "Version: " + product.productVersion + "\r\n" +
           "Time Loaded: " + elapsed + "\r\nFullscreen: " + (screen.windowed ? "No" : "Yes") +
           "\r\nPrimary ThreadId: " + threadId + "\r\n";
}

bool KovaAppBase::OpenURL(const std::string& url, bool shutdownAfter)
{
    if (urlHandOver.urlPending && urlHandOver.pendingUrl == url)
        return true;
    urlHandOver.shutdownAfterUrl = shutdownAfter;
    urlHandOver.urlPending = true;
    urlHandOver.pendingUrl = url;
    urlHandOver.urlOpenTime = GetTickCount();
    // Only web addresses: a file or a program named here would be opened or run.
    if (Platform::IsWebUrl(url) && ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL) > 32)
        return true;
    OnUrlOpenFailed(url);
    return false;
}

std::string KovaAppBase::GetProductVersion(const std::string& path) const
{
    using SizeFunction = DWORD (*)(const char*, DWORD*);
    using InfoFunction = BOOL (*)(const char*, DWORD, DWORD, void*);
    using QueryFunction = BOOL (*)(const void*, const char*, void**, UINT*);
    if (versionLibrary == nullptr)
        return std::string();
    const auto size = reinterpret_cast<SizeFunction>(GetProcAddress(versionLibrary, "GetFileVersionInfoSizeA"));
    const auto info = reinterpret_cast<InfoFunction>(GetProcAddress(versionLibrary, "GetFileVersionInfoA"));
    const auto query = reinterpret_cast<QueryFunction>(GetProcAddress(versionLibrary, "VerQueryValueA"));
    if (size == nullptr || info == nullptr || query == nullptr)
        return std::string();
    DWORD handle = 0;
    const DWORD bytes = size(path.c_str(), &handle);
    if (bytes == 0)
        return std::string();
    std::vector<std::uint8_t> block(bytes);
    if (!info(path.c_str(), 0, bytes, block.data()))
        return std::string();
    for (const char* key :
         {"\\StringFileInfo\\040904B0\\ProductVersion", "\\StringFileInfo\\040904E4\\ProductVersion"}) {
        void* value = nullptr;
        UINT length = 0;
        if (query(block.data(), key, &value, &length) && value != nullptr)
            return std::string(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), length));
    }
    return std::string();
}

// ---- Volumes -------------------------------------------------------------------------

double KovaAppBase::GetMusicVolume() const
{
    return volumes.musicVolume;
}

double KovaAppBase::GetSfxVolume() const
{
    return volumes.sfxVolume;
}

bool KovaAppBase::IsMuted() const
{
    return volumes.muteCount > 0;
}

void KovaAppBase::SetMusicVolume(double volume)
{
    volumes.musicVolume = volume;
    if (musicInterface)
        musicInterface->SetVolume(volumes.muteCount > 0 ? 0.0 : volume);
}

void KovaAppBase::SetSfxVolume(double volume)
{
    volumes.sfxVolume = volume;
    if (soundManager)
        soundManager->SetVolume(volumes.muteCount > 0 ? 0.0 : volume);
}

double KovaAppBase::GetMasterVolume() const
{
    return soundManager ? soundManager->GetMixerVolume() : 0.0;
}

void KovaAppBase::SetMasterVolume(double volume)
{
    volumes.sfxVolume = volume;
    if (soundManager)
        soundManager->SetMixerVolume(volume);
}

SoundInstance* KovaAppBase::NewSoundInstance(int soundId)
{
    // Negative ids turn into ids past the table, which have no sound.
    return soundManager ? soundManager->GetSoundInstance(static_cast<unsigned int>(soundId)) : nullptr;
}

void KovaAppBase::PlaySound(int soundId)
{
    // Played once, then released by the manager.
    if (SoundInstance* instance = NewSoundInstance(soundId))
        instance->Play(false, true);
}

void KovaAppBase::PlaySoundPanned(int soundId, int pan)
{
    if (SoundInstance* instance = NewSoundInstance(soundId)) {
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

void KovaAppBase::Mute(bool automatic)
{
    ++volumes.muteCount;
    if (automatic)
        ++volumes.autoMuteCount;
    SetMusicVolume(volumes.musicVolume);
    SetSfxVolume(volumes.sfxVolume);
}

void KovaAppBase::Unmute(bool automatic)
{
    if (volumes.muteCount > 0) {
        --volumes.muteCount;
        if (automatic)
            --volumes.autoMuteCount;
    }
    SetMusicVolume(volumes.musicVolume);
    SetSfxVolume(volumes.sfxVolume);
}

void KovaAppBase::ToggleMute()
{
    if (GetMusicVolume() != 0) {
        volumes.savedMusicVolume = volumes.musicVolume;
        SetMusicVolume(0);
    } else {
        SetMusicVolume(volumes.savedMusicVolume);
    }
    if (GetSfxVolume() != 0) {
        volumes.savedSfxVolume = volumes.sfxVolume;
        SetSfxVolume(0);
    } else {
        SetSfxVolume(volumes.savedSfxVolume);
    }
}

std::uint32_t KovaAppBase::HSLToRGB(int hue, int saturation, int lightness)
{
    const int v = lightness < 128 ? lightness * (saturation + 255) / 255
                                  : lightness + saturation - lightness * saturation / 255;
    const int m = 2 * lightness - v;
    const int sector = hue * 6 / 256;
    const int within = (hue - sector * 256 / 6) * 6;
    const double d = (v - m) * within / 255.0;
    const int rising = std::min(static_cast<int>(std::trunc(m + d)), 255);
    const int falling = std::max(static_cast<int>(std::trunc(v - d)), 0);
    int red = v;
    int green = rising;
    int blue = m;
    switch (sector) {
    case 1: red = falling; green = v; blue = m; break;
    case 2: red = m; green = v; blue = rising; break;
    case 3: red = m; green = falling; blue = v; break;
    case 4: red = rising; green = m; blue = v; break;
    case 5: red = v; green = m; blue = falling; break;
    default: break;
    }
    return 0xFF000000u | static_cast<std::uint32_t>(red & 0xFF) << 16 | static_cast<std::uint32_t>(green & 0xFF) << 8 |
           static_cast<std::uint32_t>(blue & 0xFF);
}

// ---- The register of images ---------------------------------------------------------

CriticalSection& KovaAppBase::ImageSetLock()
{
    return display ? display->displayLock : fallbackImageLock;
}

void KovaAppBase::AddMemoryImage(MemoryImage* image)
{
    CriticalSectionLock lock(ImageSetLock());
    images.imageSet.insert(image);
}

void KovaAppBase::RemoveMemoryImage(MemoryImage* image)
{
    {
        CriticalSectionLock lock(ImageSetLock());
        images.imageSet.erase(image);
    }
    RemoveImageFromDisplay(image);
}

void KovaAppBase::RemoveImageFromDisplay(MemoryImage* image)
{
    if (display)
        display->RemoveImageTexture(image);
}

bool KovaAppBase::RecoverBitsFromTexture(MemoryImage* image)
{
    return Kova::RecoverBitsFromTexture(image);
}

const NativeDisplay* KovaAppBase::GetNativeDisplay() const
{
    return display.get();
}

void KovaAppBase::CommitImageBits()
{
    // A copy: rebuilding a surface may register or drop images.
    const std::set<MemoryImage*> registered = images.imageSet;
    for (MemoryImage* image : registered)
        if (images.imageSet.count(image) != 0)
            image->ReapplyStorageOptions();
}

void KovaAppBase::DeleteNativeImageData()
{
    const std::set<MemoryImage*> registered = images.imageSet;
    for (MemoryImage* image : registered)
        if (images.imageSet.count(image) != 0)
            image->FreeNativeAlpha();
}

void KovaAppBase::DeleteExtraImageBuffers()
{
    CriticalSectionLock lock(ImageSetLock());
    for (MemoryImage* image : images.imageSet)
        image->FreeAllCaches();
}

void KovaAppBase::CleanSharedImages()
{
    if (!images.sharedImagesDirty)
        return;
    CriticalSectionLock lock(ImageSetLock());
    for (auto it = images.sharedImages.begin(); it != images.sharedImages.end();) {
        if (it->second->refCount == 0) {
            delete it->second->image;
            it = images.sharedImages.erase(it);
        } else {
            ++it;
        }
    }
    images.sharedImagesDirty = false;
}

DisplaySettings KovaAppBase::GetDisplaySettings() const
{
    DisplaySettings settings;
    settings.width = screen.width;
    settings.height = screen.height;
    settings.colourDepth = screen.colourDepth;
    settings.usePageFlipping = screen.usePageFlipping;
    settings.prefer3D = screen.prefer3D;
    settings.saved3DChoice = screen.saved3DChoice;
    settings.minVideoMemory = screen.minVideoMemory;
    settings.recVideoMemory = screen.recVideoMemory;
    return settings;
}

} // namespace Kova
