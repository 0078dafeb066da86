#pragma once

#include "framework/core/CriticalSection.h"
#include "framework/core/Rect.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/PropertyMaps.h"
#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetListeners.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/Window.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace Kova {

class DDInterface;
class Image;
class MemoryImage;
class SharedImage;
class Widget;
class WidgetManager;

// The application object: exactly one exists for the whole run. It owns the
// window, the display, the widget manager and the open dialogs, keeps every
// setting and state flag of the main loop, and runs the fixed-step loop that
// pumps window messages into a deferred queue, runs logic updates at a fixed
// period and draws frames between them. Derived applications override the
// virtual operations; the base versions are the framework's defaults.
class KovaAppBase : public ButtonListener, public DialogListener, public DisplayHost, public WidgetHost {
public:
    // The main loop's steps (LoopStep).
    enum LoopState { LoopPump = 0, LoopDecide = 1, LoopRestOfCycle = 2, LoopCycleDone = 3 };

    static constexpr int CursorCount = 13;
    static constexpr int CursorNone = 11;
    static constexpr int CursorImageOnly = 12;
    static constexpr UINT_PTR FrameTimerId = 100;
    // Exit codes of a fatal start-up failure and of a normal end.
    static constexpr int ExitFailure = 1;
    static constexpr int ExitSuccess = 0;

    int randomSeed = 0;
    std::string makerName;
    std::string makerFullName;
    std::string productName = "Product";
    std::string windowTitle = "KovaApp";
    std::string registryKey;
    std::string changeDirectory;
    int holdOffTime = 0;
    int preferredX = -1;
    int preferredY = -1;
    int width = 640;
    int height = 480;
    int colourDepth = 16;
    double musicVolume = 0.85;
    double sfxVolume = 0.85;
    double savedMusicVolume = 0;
    double savedSfxVolume = 0;
    bool noSound = false;
    bool useFmod = false;
    bool commandLineParsed = false;
    bool acceptHighCharacters = true;
    HANDLE instanceMutex = nullptr;
    bool singleInstanceOnly = false;
    UINT notifyMessage = 0;
    std::array<std::uint8_t, 512> saturationTable{};
    std::unique_ptr<WidgetManager> widgetManager;
    DWORD mainThreadId = 0;
    bool hiddenForCrash = false;
    std::atomic<bool> shutdownRequested{false};
    bool leaveLoops = false;
    bool windowed = true;
    bool activeWindowed = true;
    bool forcedFullScreen = false;
    bool forcedWindowed = false;
    bool initialised = false;
    DWORD loadTime = 0;
    // Read by the cursor thread.
    std::atomic<HWND> mainWindow{nullptr};
    HWND hiddenWindow = nullptr;
    bool screenSaverMode = false;
    bool allowPowerSaving = true;
    std::deque<MSG> messageQueue;
    bool nativePopupShowing = false;
    bool usePageFlipping = true;
    bool tabletPc = false;
    std::unique_ptr<DDInterface> display;
    bool drawToVideoSurface = false;
    bool settingsLoaded = false;
    std::string productVersion;
    std::array<Image*, CursorCount> cursorImages{};
    bool urlPending = false;
    bool shutdownAfterUrl = false;
    std::string pendingUrl;
    DWORD urlOpenTime = 0;
    DWORD lastTimerTick = 0;
    DWORD tickRunStart = 0;
    int muteCount = 0;
    int autoMuteCount = 0;
    bool mutedForFastForward = false;
    bool autoMute = true;
    std::set<MemoryImage*> imageSet;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<SharedImage>> sharedImages;
    std::atomic<bool> sharedImagesDirty{false};
    int updatesInRow = 0;
    int frameTime = 10;
    bool inDrawScreen = false;
    bool lastDrawSkipped = false;
    bool updatedSinceDraw = true;
    double updateFraction = 0;
    double updateAccumulator = 0;
    DWORD lastTime = 0;
    DWORD lastInputTime = 0;
    int sleepCount = 0;
    // Read by the cursor thread.
    std::atomic<int> drawCount{0};
    int updateCount = 0;
    int loopState = LoopPump;
    int loopDepth = 0;
    double updateMultiplier = 1.0;
    bool demoPaused = false;
    int demoJumpTarget = 0;
    bool demoFastForwardToEnd = false;
    bool demoDrawAfterStep = false;
    DWORD lastDrawTime = 0;
    // Read by the cursor thread.
    std::atomic<DWORD> nextDrawTime{0};
    int cursorId = 0;
    HCURSOR handCursor = nullptr;
    HCURSOR dragCursor = nullptr;
    std::list<std::pair<int, Widget*>> widgetsToDelete;
    bool mouseInWindow = false;
    bool loopRunning = false;
    bool activated = true;
    bool minimised = false;
    bool minimisedNow = false;
    bool windowDisabled = false;
    bool active = true;
    int drawTime = 0;
    bool showFps = false;
    int fpsOverlayMode = 0;
    int presentTime = 0;
    bool autoStartLoadingThread = true;
    std::atomic<bool> loadingThreadStarted{false};
    std::atomic<bool> loadingThreadDone{false};
    std::atomic<bool> loadingComplete{false};
    bool yieldToLoading = false;
    std::atomic<bool> shutdownFromOtherThread{false};
    std::atomic<bool> cursorThreadRunning{false};
    bool systemCursorInUse = true;
    bool customCursors = false;
    bool forceRedraw = false;
    bool lastRunEndedCleanly = true;
    bool unicodeWindow = false;
    bool storeFilesInCache = true;
    // Set by the loading thread, read by the loading screen.
    std::atomic<int> loadingTotal{0};
    std::atomic<int> loadingDone{0};
    bool recordingDemo = false;
    bool playingDemo = false;
    bool windowClosed = false;
    std::string demoBaseName = "kovaapp";
    std::string demoFileName = "kovaapp.dmo";
    Buffer demoBuffer;
    // Playback state the loop consults: the loading-done command was replayed,
    // and the update count of the command read last.
    bool demoLoadingDone = false;
    int demoCommandTime = -1;
    bool debugKeysOn = false;
    bool ctrlDown = false;
    bool altDown = false;
    bool altEnterToggles = true;
    int refreshRate = 100;
    bool vsyncTiming = false;
    bool vsyncBroken = false;
    int vsyncStrikes = 0;
    DWORD vsyncBatchStart = 0;
    int vsyncBatchUpdates = 0;
    bool waitForVSync = false;
    bool switched3DThisRun = false;
    bool prefer3D = false;
    bool saved3DChoice = false;
    int minVideoMemory = 6;
    int recVideoMemory = 14;
    bool centreAppArea = true;
    Rect appArea;
    PropertyMaps properties;

    // Shared by the loop, the window procedure and the cursor thread.
    std::atomic<bool> screenSaverIdle{false};
    std::atomic<bool> displayLost{false};
    // Where the display puts the picture inside the window.
    Rect presentationRect;

    KovaAppBase();
    KovaAppBase(const KovaAppBase&) = delete;
    KovaAppBase& operator=(const KovaAppBase&) = delete;
    ~KovaAppBase() override;

    // ---- Main loop and timing ----------------------------------------------
    virtual bool TimedUpdateStep(bool allowSleep);
    virtual void RunFrameUpdate();
    virtual bool TryFrameUpdate();
    virtual void RunFrameUpdateFraction(float fraction);
    virtual bool DrawFrame();
    // Presents the screen image (the whole of it without an area) and
    // recovers a lost display.
    virtual void Redraw(const Rect* area = nullptr);
    virtual void MainLoop();
    virtual bool LoopStep(bool* updated = nullptr);
    virtual bool RunUntilUpdate();
    void ResetFrameTimer();
    void AccumulateElapsedTime();
    void CheckScreenSaverIdle(DWORD now);

    // ---- Start-up, screen modes and shutdown --------------------------------
    virtual void Init();
    virtual void Start();
    virtual void CreateMainWindow();
    virtual void Shutdown();
    virtual void InitHook() {}
    virtual void BeforeTerminate() {}
    virtual void AfterMainLoop() {}
    virtual void BeforeDisplayReset() {}
    virtual void AfterDisplayReset() {}
    // Answers true when the application changed the working folder itself.
    virtual bool ChangeDirHook(const std::string& folder);
    virtual void ChangeScreenMode(bool wantWindowed, bool want3D, bool force);
    virtual void SwitchWindowedMode(bool wantWindowed);
    virtual void ReapplyScreenMode();
    virtual std::string GetProductVersion(const std::string& path);
    // The browser took over a URL handed to it, or did not.
    virtual void OnUrlOpenFailed(const std::string& url);
    virtual void OnUrlOpenSucceeded(const std::string& url);
    virtual void LoadProperties() {}
    void Set3DAccelerated(bool want3D, bool reinitialise);
    bool Is3DAccelerated() override;
    int ResetDisplay();
    void UpdateRefreshRate();
    // Ends the process at once through the run-time library's exit.
    [[noreturn]] void ExitProgram(int code);
    bool IsScreenSaverMode() const { return screenSaverMode; }

    // ---- Window procedure and deferred messages ----------------------------
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleQueuedMessage();
    void UpdateActiveState();
    void ResetKeyStates();
    virtual void HandleInstanceMessage(int code, LPARAM lParam);
    virtual void NotifyRunningInstance();
    virtual bool WindowProcHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A key press the application consumes before it is queued.
    virtual bool PreviewKeyDown(int key, bool ctrl, bool alt);
    virtual void CloseRequested() {}
    virtual bool AllowRestore();
    virtual bool IsSysCharHandled(char character);
    virtual bool DebugKeyDown(int key);
    virtual void GotFocus() {}
    virtual void LostFocus() {}

    // ---- Loading thread, cursor thread and cursors --------------------------
    virtual void LoadingThreadBody() {}
    virtual void OnLoadingComplete() {}
    virtual double GetLoadingThreadProgress();
    virtual void UpdateCursor();
    void StartLoadingThread();
    void WaitForLoadingThread();
    void StartCursorThread();
    void CursorThreadProc();
    void SetCursor(int id) override;
    void SetCustomCursors(bool on);
    // The image is not owned.
    void SetCursorImage(int id, Image* image);

    // ---- Dialog buttons ----------------------------------------------------------
    // Yes or ok of dialog d reaches the application as button d + 2000, no or
    // cancel as d + 3000.
    void DialogButtonPressed(int dialogId, int buttonId) override;
    void DialogButtonClicked(int dialogId, int buttonId) override;

    // ---- Popups and deferred deletion ----------------------------------------
    virtual void PopupBegin();
    virtual void PopupEnd();
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, UINT type);
    virtual int ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption, UINT type);
    virtual void ShowPopup(const std::string& text);
    virtual void ShowPopupWide(const std::wstring& text);
    virtual void WriteScreenSaverError(const std::string& text);
    virtual void DeleteWidgetLater(Widget* widget);
    void DeleteQueuedWidgets();

    // ---- Images and volumes -----------------------------------------------------
    virtual void CommitImageBits();
    virtual void DeleteNativeImageData();
    virtual void DeleteExtraImageBuffers();
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    void CleanSharedImages();

    // ---- Settings and demo-synchronised files ---------------------------------
    virtual void SaveSettings();
    virtual void LoadSettings();
    bool WriteSetting(const std::string& name, DWORD type, const void* bytes, DWORD count);
    bool WriteSettingString(const std::string& name, const std::string& value);
    bool WriteSettingInt(const std::string& name, int value);
    bool WriteSettingBool(const std::string& name, bool value);
    bool ReadSetting(HKEY root, const std::string& name, DWORD* type, BYTE* bytes, DWORD* count);
    bool ReadSettingString(const std::string& name, std::string& value);
    bool ReadSettingInt(const std::string& name, int& value);
    bool ReadSettingBool(const std::string& name, bool& value);
    void EraseSetting(const std::string& name);
    bool ReadBufferFromFile(const std::string& path, Buffer& buffer, bool bypassDemo = false);
    bool WriteBytesToFile(const std::string& path, const void* bytes, std::size_t count);
    bool FileExists(const std::string& path);
    bool EraseFile(const std::string& path);

    // ---- Properties -----------------------------------------------------------
    std::string GetStringProperty(const std::string& id) const;
    std::string GetStringPropertyOrDefault(const std::string& id, const std::string& defaultText) const;
    void SetStringProperty(const std::string& id, const std::wstring& value);
    bool GetBoolProperty(const std::string& id, bool defaultValue) const;
    void SetBoolProperty(const std::string& id, bool value);
    void SetIntProperty(const std::string& id, int value);
    void SetDoubleProperty(const std::string& id, double value);

    // ---- Command line ----------------------------------------------------------
    virtual std::string GetCommandLineText();
    virtual void ParseCommandLine();
    virtual void ParseCommandLineText(const std::string& text);
    virtual void HandleCommandSwitch(const std::string& name, const std::string& value);
    virtual void HandlePreParseParam(const std::string& name, const std::string& value);
    void PreParseCommandLine();
    void SplitCommandLine(const std::string& text, bool prePass);
    // The highest number n of the files base + n + ".dmo" in the working
    // folder (0 without any); with deleteOldest, removes the lowest-numbered
    // one once at least `count` exist.
    int FindNumberedDemo(const std::string& base, int count, bool deleteOldest);

    // ---- DisplayHost / ImageHost -----------------------------------------------
    DisplaySettings GetDisplaySettings() override;
    bool IsNativePopupShowing() override { return nativePopupShowing; }
    void SetPresentationRect(const Rect& rect) override { presentationRect = rect; }
    void SetVsyncBroken() override { vsyncBroken = true; }
    // Overrides call this base version: it marks the start-up 3D verdict as new.
    void Fresh3DTestResult() override { fresh3DTestThisStart = true; }
    HMODULE GetDirectDrawLibrary() override { return ddrawLibrary; }
    DDInterface* GetDDInterface() override { return display.get(); }
    void AddMemoryImage(MemoryImage* image) override;
    void RemoveMemoryImage(MemoryImage* image) override;
    void RemoveImageFromDisplay(MemoryImage* image) override;
    bool RecoverBitsFromTexture(MemoryImage* image) override;
    const NativeDisplay* GetNativeDisplay() override;
    void SetSharedImagesDirty() override { sharedImagesDirty = true; }

protected:
    // The demo recorder's entry points in the loop, the window procedure and
    // the demo-synchronised operations. No demo stream exists yet: recording
    // writes nothing and playback cannot start, so every one of them is
    // reached only when a demo is recorded and does nothing then.
    void RecordDemoResult(int command, bool result, const void* payload = nullptr, std::size_t size = 0);
    bool ReplayDemoResult(Buffer* payload);
    void ReplayDueDemoInput();
    void RecordQueuedMessage(const MSG& message);
    void RecordMouseInWindow(bool inside);
    bool ReadDemoFile(std::string& error);
    void ReadFirstDemoCommand();
    void WriteDemoFile();
    void HandleDemoPlaybackChar(int character);

private:
    static void LoadingThreadEntry(void* application);
    static void CursorThreadEntry(void* application);
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void QueueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void HandleQueuedKeyDown(const MSG& message);
    void HandleQueuedTimer();
    void HandleQueuedMouse(const MSG& message);
    void CheckUrlHandOver();
    bool ScreenSaverMessageFilter(UINT message, HWND window, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void FindDataFolder();
    void CreateHandCursors();
    bool VsyncRateUsable() const;
    CriticalSection& ImageSetLock();

    HMODULE versionLibrary = nullptr;
    HMODULE ddrawLibrary = nullptr;
    HMODULE dsoundLibrary = nullptr;
    BOOL (*getLastInputInfo)(LASTINPUTINFO*) = nullptr;
    bool fresh3DTestThisStart = false;
    // Images made before the display exists register under this lock.
    CriticalSection fallbackImageLock;
    DWORD lastScreenSaverCheck = 0;
    DWORD lastScreenSaverRead = 0;
    int screenSaverTimeout = 60000;
    bool screenSaverActive = true;
    bool fastForwardTickTaken = false;
    DWORD fastForwardTick = 0;
    DWORD lastResetAttempt = 0;
    DWORD monitorPowerTime = 0;
    bool firstScreenSaverErrorWritten = false;
    POINT screenSaverReference;
    int screenSaverMoves = 0;
    bool screenSaverClosing = false;
    bool screenSaverCreated = false;
    std::uintptr_t cursorThread = 0;
};

// The one application object; null before its construction and after its
// destruction.
extern KovaAppBase* AppInstance;
// The crash handler's own reference to it.
extern KovaAppBase* CrashHandlerApp;

// WriteBytesToFile of the buffer's bytes on the application object.
bool WriteBufferToFile(const std::string& path, const Buffer& buffer);

} // namespace Kova
