// The application object's life: construction, start-up, the main window and
// its display, the start of the loop, shutdown and destruction; popups,
// volumes and the register of images.

#include "framework/app/KovaAppBase.h"

#include "framework/core/Debug.h"
#include "framework/core/MersenneTwister.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/ImageHost.h"
#include "framework/graphics/SaturationTable.h"
#include "framework/graphics/SharedImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/CRandom.h"
#include "platform/Cursor.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "platform/SingleInstance.h"
#include "platform/SystemMetrics.h"
#include "platform/Threads.h"
#include "platform/Time.h"
#include "platform/TimerPeriod.h"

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

    versionLibrary = LoadLibraryA("version.dll");
    ddrawLibrary = LoadLibraryA("ddraw.dll");
    dsoundLibrary = LoadLibraryA("dsound.dll");
    getLastInputInfo = &::GetLastInputInfo;
    LoadJ2kCodecLibrary();

    const std::string programFile = ProgramFilePath();
    productVersion = GetProductVersion(programFile);
    changeDirectory = ExtractDirectory(programFile);

    loadTime = GetTickCount();
    lastDrawTime = timeGetTime();
    nextDrawTime = lastDrawTime;
    std::copy(SaturationTable.begin(), SaturationTable.end(), saturationTable.begin());

    SetStringProperty("UPDATE_CHECK_TITLE", L"Update Check");
    SetStringProperty("UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ...");
    SetStringProperty("UP_TO_DATE_TITLE", L"Up to Date");
    SetStringProperty("UP_TO_DATE_BODY", L"There are no updates available for this product at this time.");
    SetStringProperty("NEW_VERSION_TITLE", L"New Version");
    SetStringProperty("NEW_VERSION_BODY", L"There is an update available for this product.  Would you like to "
                                          L"visit the web site to download it?");

    widgetManager = std::make_unique<WidgetManager>(this);
    // The resource manager is created here once resources exist.

    CrashHandlerApp = this;
    if (GetSystemMetrics(SM_TABLETPC) != 0) {
        tabletPc = true;
        usePageFlipping = false;
    }
}

KovaAppBase::~KovaAppBase()
{
    Shutdown();
    // Nothing the loading thread may still use goes before it has finished.
    WaitForLoadingThread();

    if (switched3DThisRun && display) {
        int stored = 0;
        // The start-up 3D test's recommendation joins this test once Direct3D exists.
        if (ReadSettingInt("Is3D", stored))
            WriteSettingBool("Is3D", display->is3D);
        else if (display->is3D) {
            const std::string caption =
                makerName + " " +
                GetStringPropertyOrDefault("HARDWARE_ACCEL_CONFIRMATION", "Hardware Acceleration Confirmation");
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
    // The question after a lost Direct3D render target comes with Direct3D.
    // Open dialogs are closed and deleted here once dialogs by id exist.

    if (hiddenWindow != nullptr) {
        SetWindowLongPtrA(hiddenWindow, GWL_USERDATA, 0);
        DestroyWindow(hiddenWindow);
        hiddenWindow = nullptr;
    }
    widgetManager.reset();
    // The resource manager and the frame-rate overlay image are deleted here once they exist.

    {
        CriticalSectionLock lock(ImageSetLock());
        for (auto& [key, entry] : sharedImages) {
            delete entry->image;
            entry->image = nullptr;
        }
        sharedImages.clear();
    }

    display.reset();
    // The music interface and the sound manager are deleted here, in that order, once they exist.

    if (HWND window = mainWindow; window != nullptr) {
        SetWindowLongPtrA(window, GWL_USERDATA, 0);
        DestroyWindow(window);
        mainWindow = nullptr;
    }
    if (handCursor != nullptr)
        DestroyCursor(handCursor);
    if (dragCursor != nullptr)
        DestroyCursor(dragCursor);
    handCursor = nullptr;
    dragCursor = nullptr;

    if (AppInstance == this)
        AppInstance = nullptr;
    if (CrashHandlerApp == this)
        CrashHandlerApp = nullptr;
    if (GetImageHost() == this)
        SetImageHost(nullptr);
    if (recordingDemo)
        WriteDemoFile();

    if (instanceMutex != nullptr)
        CloseHandle(instanceMutex);
    instanceMutex = nullptr;
    if (ddrawLibrary != nullptr)
        FreeLibrary(ddrawLibrary);
    if (dsoundLibrary != nullptr)
        FreeLibrary(dsoundLibrary);
    if (versionLibrary != nullptr)
        FreeLibrary(versionLibrary);
}

// ---- Start-up ------------------------------------------------------------------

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
        SetAppDataFolder(RemoveTrailingSlash(path) + "\\" + makerFullName + "\\" + productName + "\\");
    FreeLibrary(library);
}

void KovaAppBase::Init()
{
    mainThreadId = GetCurrentThreadId();
    if (shutdownRequested)
        return;
    PreParseCommandLine();
    if (!ChangeDirHook(changeDirectory) && !changeDirectory.empty()) {
        _chdir(changeDirectory.c_str());
        Platform::FlushPathCache();
    }

    // The DirectSound check joins this one when the sound stand-in provides its library.
    if (ddrawLibrary == nullptr) {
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
    if (!commandLineParsed)
        ParseCommandLine();
    if (screenSaverMode)
        singleInstanceOnly = false;
    if (!demoFileName.empty() && !IsAbsolutePath(demoFileName))
        demoFileName = GetAppDataFolder() + demoFileName;
    // The program's module handle is GetModuleHandleA(nullptr) wherever it is needed.

    PakInterface::MountArchive("main.pak");

    notifyMessage = RegisterWindowMessageA(("Notify" + productName).c_str());
    instanceMutex = CreateMutexA(nullptr, TRUE, (productName + "Mutex").c_str());
    if (GetLastError() == static_cast<DWORD>(ERROR_ALREADY_EXISTS))
        NotifyRunningInstance();

    randomSeed = static_cast<int>(GetTickCount());
    SeedRandomNumbers(static_cast<std::uint32_t>(randomSeed));
    if (playingDemo) {
        std::string error;
        if (!ReadDemoFile(error)) {
            playingDemo = false;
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
    mainClass.hIcon = LoadIconA(GetModuleHandleA(nullptr), "IDI_MAIN_ICON");
    mainClass.lpszClassName = "MainWindow";
    // A second application object in the process finds its classes registered already.
    RegisterClassA(&mainClass);
    WNDCLASSA hiddenClass;
    hiddenClass.lpfnWndProc = &KovaAppBase::WindowProc;
    hiddenClass.hInstance = GetModuleHandleA(nullptr);
    hiddenClass.lpszClassName = "InvisWindow";
    RegisterClassA(&hiddenClass);

    hiddenWindow = CreateWindowExA(0, "InvisWindow", windowTitle.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    if (hiddenWindow != nullptr)
        SetWindowLongPtrA(hiddenWindow, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));

    CreateHandCursors();
    widgetManager->SetCoordinateMapping(Rect(0, 0, width, height), Rect(0, 0, width, height));

    if (windowed && (width >= GetSystemMetrics(SM_CXFULLSCREEN) || height >= GetSystemMetrics(SM_CYFULLSCREEN))) {
        windowed = false;
        forcedFullScreen = true;
    }
    CreateMainWindow();

    if (playingDemo)
        ReadFirstDemoCommand();

    // The sound manager is created here (without a window when noSound) once sound exists.
    SetSfxVolume(sfxVolume);
    // The music interface (CreateMusicInterface with the hidden window) is created here once music exists.
    SetMusicVolume(musicVolume);
    if (screenSaverMode)
        SetCursor(CursorNone);
    InitHook();
    SetNumberLocale(GetStringPropertyOrDefault("LOCALE", "English_United States"));
    initialised = true;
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
    if (windowed || playingDemo) {
        RECT outer{0, 0, width, height};
        AdjustWindowRect(&outer, WindowedStyle, FALSE);
        const int outerWidth = outer.right - outer.left;
        const int outerHeight = outer.bottom - outer.top;
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        int x = preferredX;
        int y = preferredY;
        if (preferredX == -1) {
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
        window = CreateWindowExA(0, "MainWindow", windowTitle.c_str(), WindowedStyle, x, y, outerWidth, outerHeight,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (window != nullptr && preferredX == -1) {
            const int workWidth = work.right - work.left;
            const int workHeight = work.bottom - work.top;
            x = work.left + (workWidth - outerWidth) / 2;
            y = work.top + static_cast<int>(std::trunc(0.382 * (workHeight - outerHeight)));
            MoveWindow(window, x, y, outerWidth, outerHeight, FALSE);
        }
        activeWindowed = true;
    } else {
        window = CreateWindowExA(WS_EX_TOPMOST, "MainWindow", windowTitle.c_str(), WS_POPUP | WS_VISIBLE, 0, 0,
                                 width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        activeWindowed = false;
    }
    mainWindow = window;
    if (window != nullptr)
        SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));

    if (!display) {
        display = std::make_unique<DDInterface>(this);
        bool stored3D = false;
        if (ReadSettingBool("Is3D", stored3D)) {
            if (prefer3D) {
                prefer3D = false;
                saved3DChoice = true;
            }
            if (stored3D)
                saved3DChoice = true;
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
    const bool windowedNow = windowed || playingDemo;
    if (windowedNow && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
        if (forcedWindowed) {
            ShowPopup(GetStringPropertyOrDefault("PLEASE_SET_COLOR_DEPTH",
                                                 "Please set your desktop color depth to 16 bit."));
            ExitProgram(ExitFailure);
        }
        forcedFullScreen = true;
        SwitchWindowedMode(false);
        return;
    }
    if (!windowedNow &&
        (result == DDInterface::RESULT_EXCLUSIVE_FAIL || result == DDInterface::RESULT_DISPCHANGE_FAIL)) {
        forcedWindowed = true;
        // Windowed gets its one more try even after windowed was found impossible.
        forcedFullScreen = false;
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

    const bool wasActivated = activated;
    minimisedNow = false;
    activated = GetActiveWindow() == mainWindow && mainWindow != nullptr;
    if (minimised) {
        if (autoMute)
            Unmute(true);
        minimised = false;
        UpdateActiveState();
    }
    if (activated != wasActivated)
        UpdateActiveState();

    CommitImageBits();
    widgetManager->mScreenImage = display->GetScreenImage();
    widgetManager->MarkAllDirty();
    SetTimer(mainWindow, FrameTimerId, static_cast<UINT>(frameTime), nullptr);
}

void KovaAppBase::Start()
{
    if (shutdownRequested)
        return;
    StartCursorThread();
    if (autoStartLoadingThread)
        StartLoadingThread();
    ShowWindow(mainWindow, SW_SHOW);
    SetFocus(mainWindow);
    timeBeginPeriod(1);

    const DWORD start = timeGetTime();
    loopRunning = true;
    lastInputTime = start;
    lastTimerTick = start;
    MainLoop();
    DeleteQueuedWidgets();
    loopRunning = false;
    WaitForLoadingThread();

    char line[128];
    const auto report = [&line] { OutputDebugStringA(line); };
    std::snprintf(line, sizeof line, "Seconds       = %g\r\n", static_cast<int>(timeGetTime() - start) / 1000.0);
    report();
    std::snprintf(line, sizeof line, "Sleep Count   = %d\r\n", sleepCount);
    report();
    std::snprintf(line, sizeof line, "Update Count  = %d\r\n", updateCount);
    report();
    std::snprintf(line, sizeof line, "Draw Count    = %d\r\n", drawCount.load());
    report();
    std::snprintf(line, sizeof line, "Draw Time     = %d\r\n", drawTime);
    report();
    std::snprintf(line, sizeof line, "Screen Blt    = %d\r\n", presentTime);
    report();
    if (drawTime + presentTime > 0) {
        std::snprintf(line, sizeof line, "Avg FPS       = %d\r\n", drawCount * 1000 / (drawTime + presentTime));
        report();
    }

    timeEndPeriod(1);
    AfterMainLoop();
    SaveSettings();
}

// ---- Screen modes and shutdown ----------------------------------------------------

void KovaAppBase::ChangeScreenMode(bool wantWindowed, bool want3D, bool force)
{
    if (forcedFullScreen)
        wantWindowed = false;
    if (wantWindowed == windowed && !force) {
        Set3DAccelerated(want3D, true);
        return;
    }
    Set3DAccelerated(want3D, false);
    windowed = wantWindowed;
    CreateMainWindow();
    if (!urlPending) {
        ShowWindow(mainWindow, SW_SHOWNORMAL);
        SetForegroundWindow(mainWindow);
    } else {
        // The browser keeps the focus.
        ShowWindow(mainWindow, SW_SHOWNOACTIVATE);
    }
    // The sound manager is given the new window here once sound exists.
}

void KovaAppBase::SwitchWindowedMode(bool wantWindowed)
{
    ChangeScreenMode(wantWindowed, Is3DAccelerated(), false);
}

void KovaAppBase::ReapplyScreenMode()
{
    ChangeScreenMode(windowed, Is3DAccelerated(), true);
}

bool KovaAppBase::Is3DAccelerated()
{
    return display && display->is3D;
}

void KovaAppBase::Set3DAccelerated(bool want3D, bool reinitialise)
{
    if (!display || display->is3D == want3D)
        return;
    switched3DThisRun = true;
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
    const int result = display->Init(mainWindow, activeWindowed);
    UpdateRefreshRate();
    if (result != DDInterface::RESULT_OK)
        return result;
    if (centreAppArea)
        appArea = Rect((width - display->width) / 2, (height - display->height) / 2, display->width, display->height);
    else
        appArea = Rect(0, 0, display->width, display->height);
    widgetManager->SetCoordinateMapping(appArea, display->presentationRect);
    AfterDisplayReset();
    return result;
}

void KovaAppBase::UpdateRefreshRate()
{
    refreshRate = display->refreshRate;
    constexpr int DemoDisplaySetUp = 23;
    const std::uint8_t payload[2] = {static_cast<std::uint8_t>(windowed), static_cast<std::uint8_t>(refreshRate)};
    RecordDemoResult(DemoDisplaySetUp, true, payload, sizeof payload);
}

void KovaAppBase::Shutdown()
{
    if (mainThreadId != 0 && GetCurrentThreadId() != mainThreadId) {
        shutdownFromOtherThread = true;
        return;
    }
    if (shutdownRequested)
        return;
    leaveLoops = true;
    shutdownRequested = true;
    BeforeTerminate();
    if (playingDemo) {
        SetMusicVolume(savedMusicVolume);
        SetSfxVolume(savedSfxVolume);
    }
    while (cursorThreadRunning)
        Sleep(10);
    // The music interface's StopAllMusic comes with music.
    if (!activeWindowed && display && display->directDraw)
        display->directDraw->RestoreDisplayMode();
    if (mainWindow != nullptr)
        ShowWindow(mainWindow, SW_HIDE);
    if (settingsLoaded)
        SaveSettings();
    FreeJ2kCodecLibrary();
}

void KovaAppBase::ExitProgram(int code)
{
    std::exit(code);
}

std::string KovaAppBase::GetProductVersion(const std::string& path)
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

// ---- Dialog buttons ------------------------------------------------------------------

namespace {

constexpr int DialogYesButton = 1000;
constexpr int DialogNoButton = 1001;

} // namespace

void KovaAppBase::DialogButtonPressed(int dialogId, int buttonId)
{
    if (buttonId == DialogYesButton)
        ButtonPressed(dialogId + 2000);
    else if (buttonId == DialogNoButton)
        ButtonPressed(dialogId + 3000);
}

void KovaAppBase::DialogButtonClicked(int dialogId, int buttonId)
{
    if (buttonId == DialogYesButton)
        ButtonClicked(dialogId + 2000);
    else if (buttonId == DialogNoButton)
        ButtonClicked(dialogId + 3000);
}

// ---- Popups and deferred deletion -------------------------------------------------

void KovaAppBase::PopupBegin()
{
    if (!activeWindowed && display && display->directDraw) {
        display->directDraw->FlipToGDISurface();
        nativePopupShowing = true;
    }
}

void KovaAppBase::PopupEnd()
{
    if (!activeWindowed)
        nativePopupShowing = false;
    ResetFrameTimer();
    ResetKeyStates();
    if (widgetManager->mHeldButtons != 0) {
        widgetManager->ReleaseMouseCapture();
        ReleaseCapture();
    }
}

int KovaAppBase::ShowMessageBox(const std::string& text, const std::string& caption, UINT type)
{
    if (screenSaverMode) {
        WriteScreenSaverError(text);
        return IDOK;
    }
    PopupBegin();
    const int answer = MessageBoxA(mainWindow, text.c_str(), caption.c_str(), type);
    PopupEnd();
    return answer;
}

int KovaAppBase::ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption, UINT type)
{
    if (screenSaverMode) {
        WriteScreenSaverError(WideToNarrow(text));
        return IDOK;
    }
    PopupBegin();
    const int answer = MessageBoxW(mainWindow, text.c_str(), caption.c_str(), type);
    PopupEnd();
    return answer;
}

void KovaAppBase::ShowPopup(const std::string& text)
{
    if (screenSaverMode) {
        WriteScreenSaverError(text);
        return;
    }
    PopupBegin();
    if (!shutdownRequested) {
        const std::string caption = GetStringPropertyOrDefault("FATAL_ERROR", "FATAL ERROR");
        MessageBoxA(mainWindow, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    }
    PopupEnd();
}

void KovaAppBase::ShowPopupWide(const std::wstring& text)
{
    ShowPopup(WideToNarrow(text));
}

void KovaAppBase::WriteScreenSaverError(const std::string& text)
{
    const std::string folder = GetAppDataFolder();
    if (!folder.empty())
        MakeDirectoryPath(folder);
    const std::string path = folder + "ScrError.txt";
    FILE* file = Platform::OpenFile(path, firstScreenSaverErrorWritten ? "a+" : "w");
    if (file == nullptr)
        return;
    firstScreenSaverErrorWritten = true;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    std::fprintf(file, "%s %s %u\n", text.c_str(), clock, static_cast<unsigned>(GetTickCount()));
    std::fclose(file);
}

void KovaAppBase::DeleteWidgetLater(Widget* widget)
{
    widgetsToDelete.emplace_back(loopDepth, widget);
}

void KovaAppBase::DeleteQueuedWidgets()
{
    for (auto it = widgetsToDelete.begin(); it != widgetsToDelete.end();) {
        if (it->first >= loopDepth) {
            Widget* widget = it->second;
            it = widgetsToDelete.erase(it);
            delete widget;
        } else {
            ++it;
        }
    }
}

// ---- Volumes -------------------------------------------------------------------------

double KovaAppBase::GetMusicVolume()
{
    return musicVolume;
}

double KovaAppBase::GetSfxVolume()
{
    return sfxVolume;
}

bool KovaAppBase::IsMuted()
{
    return muteCount > 0;
}

void KovaAppBase::SetMusicVolume(double volume)
{
    musicVolume = volume;
    // The music interface takes the volume (0 while muted) once music exists.
}

void KovaAppBase::SetSfxVolume(double volume)
{
    sfxVolume = volume;
    // The sound manager takes the volume (0 while muted) once sound exists.
}

void KovaAppBase::Mute(bool automatic)
{
    ++muteCount;
    if (automatic)
        ++autoMuteCount;
    SetMusicVolume(musicVolume);
    SetSfxVolume(sfxVolume);
}

void KovaAppBase::Unmute(bool automatic)
{
    if (muteCount > 0) {
        --muteCount;
        if (automatic)
            --autoMuteCount;
    }
    SetMusicVolume(musicVolume);
    SetSfxVolume(sfxVolume);
}

// ---- The register of images ---------------------------------------------------------

CriticalSection& KovaAppBase::ImageSetLock()
{
    return display ? display->displayLock : fallbackImageLock;
}

void KovaAppBase::AddMemoryImage(MemoryImage* image)
{
    CriticalSectionLock lock(ImageSetLock());
    imageSet.insert(image);
}

void KovaAppBase::RemoveMemoryImage(MemoryImage* image)
{
    {
        CriticalSectionLock lock(ImageSetLock());
        imageSet.erase(image);
    }
    RemoveImageFromDisplay(image);
}

void KovaAppBase::RemoveImageFromDisplay(MemoryImage* image)
{
    if (display)
        display->RemoveImageTexture(image);
}

bool KovaAppBase::RecoverBitsFromTexture(MemoryImage*)
{
    // Textures exist only with Direct3D.
    return false;
}

const NativeDisplay* KovaAppBase::GetNativeDisplay()
{
    return display.get();
}

void KovaAppBase::CommitImageBits()
{
    // A copy: rebuilding a surface may register or drop images.
    const std::set<MemoryImage*> images = imageSet;
    for (MemoryImage* image : images)
        if (imageSet.count(image) != 0)
            image->ReapplyStorageOptions();
}

void KovaAppBase::DeleteNativeImageData()
{
    const std::set<MemoryImage*> images = imageSet;
    for (MemoryImage* image : images)
        if (imageSet.count(image) != 0)
            image->FreeNativeAlpha();
}

void KovaAppBase::DeleteExtraImageBuffers()
{
    CriticalSectionLock lock(ImageSetLock());
    for (MemoryImage* image : imageSet)
        image->FreeAllCaches();
}

void KovaAppBase::CleanSharedImages()
{
    if (!sharedImagesDirty)
        return;
    CriticalSectionLock lock(ImageSetLock());
    for (auto it = sharedImages.begin(); it != sharedImages.end();) {
        if (it->second->refCount == 0) {
            delete it->second->image;
            it = sharedImages.erase(it);
        } else {
            ++it;
        }
    }
    sharedImagesDirty = false;
}

DisplaySettings KovaAppBase::GetDisplaySettings()
{
    DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    settings.colourDepth = colourDepth;
    settings.usePageFlipping = usePageFlipping;
    settings.prefer3D = prefer3D;
    settings.saved3DChoice = saved3DChoice;
    settings.minVideoMemory = minVideoMemory;
    settings.recVideoMemory = recVideoMemory;
    return settings;
}

} // namespace Kova
