#pragma once

#include "framework/app/DemoFile.h"
#include "framework/app/HTTPTransfer.h"
#include "framework/core/CriticalSection.h"
#include "framework/core/PerfTimer.h"
#include "framework/core/Rect.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/PropertyMaps.h"
#include "framework/sound/DSoundManager.h"
#include "framework/sound/MusicInterface.h"
#include "framework/sound/SoundInstance.h"
#include "framework/resman/ImageReadAhead.h"
#include "framework/resman/ResourceHost.h"
#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetListeners.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/Window.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kova {

class DDImage;
class DDInterface;
class Dialog;
class Font;
class Image;
class MemoryImage;
class ResourceManager;
class SharedImage;
class SoundManager;
class Widget;
class WidgetManager;

// The application object: exactly one exists for the whole run. It owns the
// window, the display, the widget manager and the open dialogs, keeps every
// setting and state flag of the main loop, and runs the fixed-step loop that
// pumps window messages into a deferred queue, runs logic updates at a fixed
// period and draws frames between them. Derived applications override the
// virtual operations; the base versions are the framework's defaults. The
// entry point runs Init, Start and Shutdown, then destroys it; Shutdown ends
// the loading and cursor threads (see LoadingThreadBody for a derived object
// destroyed without it). Its state is grouped by concern below.
class KovaAppBase : public ButtonListener,
                    public DialogListener,
                    public DisplayHost,
                    public WidgetHost,
                    public ResourceHost,
                    public TransferDemoLog {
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

    // Who the program is: names, the settings key, the working folder.
    struct ProductInfo {
        std::string makerName;
        std::string makerFullName;
        std::string productName = "Product";
        std::string windowTitle = "KovaApp";
        std::string registryKey;
        std::string changeDirectory;
        std::string productVersion;
    };

    // The life of the run, from construction to shutdown.
    struct RunState {
        DWORD mainThreadId = 0;
        DWORD loadTime = 0;
        int randomSeed = 0;
        bool commandLineParsed = false;
        bool settingsLoaded = false;
        bool initialised = false;
        bool loopRunning = false;
        bool leaveLoops = false;
        bool hiddenForCrash = false;
        bool lastRunEndedCleanly = true;
        // Read by the worker threads.
        std::atomic<bool> shutdownRequested{false};
        std::atomic<bool> shutdownFromOtherThread{false};
    };

    // The screen mode wanted and had, and the display's placement.
    struct ScreenState {
        int preferredX = -1;
        int preferredY = -1;
        int width = 640;
        int height = 480;
        int colourDepth = 16;
        bool windowed = true;
        bool activeWindowed = true;
        bool forcedFullScreen = false;
        bool forcedWindowed = false;
        bool usePageFlipping = true;
        bool drawToVideoSurface = false;
        int refreshRate = 100;
        bool waitForVSync = false;
        bool switched3DThisRun = false;
        bool prefer3D = false;
        bool saved3DChoice = false;
        int minVideoMemory = 6;
        int recVideoMemory = 14;
        bool centreAppArea = true;
        Rect appArea;
        // Where the display puts the picture inside the window.
        Rect presentationRect;
        // Shared by the loop, the window procedure and the cursor thread.
        std::atomic<bool> displayLost{false};
    };

    // The fixed-step loop: its state, its timing and its statistics.
    struct LoopTiming {
        int loopState = LoopPump;
        int loopDepth = 0;
        int frameTime = 10;
        double updateMultiplier = 1.0;
        int holdOffTime = 0;
        int updatesInRow = 0;
        double updateFraction = 0;
        double updateAccumulator = 0;
        DWORD lastTime = 0;
        bool inDrawScreen = false;
        bool lastDrawSkipped = false;
        bool updatedSinceDraw = true;
        bool forceRedraw = false;
        DWORD lastDrawTime = 0;
        bool vsyncTiming = false;
        bool vsyncBroken = false;
        int vsyncStrikes = 0;
        DWORD vsyncBatchStart = 0;
        int vsyncBatchUpdates = 0;
        int sleepCount = 0;
        int updateCount = 0;
        int drawTime = 0;
        int presentTime = 0;
        // Read by the cursor thread.
        std::atomic<int> drawCount{0};
        std::atomic<DWORD> nextDrawTime{0};
    };

    // Messages waiting for the loop and the input state the window procedure keeps.
    struct InputState {
        std::deque<MSG> messageQueue;
        bool nativePopupShowing = false;
        DWORD lastTimerTick = 0;
        DWORD tickRunStart = 0;
        DWORD lastInputTime = 0;
        bool ctrlDown = false;
        bool altDown = false;
        bool altEnterToggles = true;
        bool acceptHighCharacters = true;
    };

    // Whether the application has the user's attention.
    struct FocusState {
        bool activated = true;
        bool minimised = false;
        bool minimisedNow = false;
        bool windowDisabled = false;
        bool active = true;
    };

    struct ScreenSaverState {
        bool screenSaverMode = false;
        bool allowPowerSaving = true;
        // Shared by the loop, the window procedure and the cursor thread.
        std::atomic<bool> screenSaverIdle{false};
    };

    struct CursorState {
        int cursorId = 0;
        // Not owned.
        std::array<Image*, CursorCount> cursorImages{};
        HCURSOR handCursor = nullptr;
        HCURSOR dragCursor = nullptr;
        bool customCursors = false;
        bool systemCursorInUse = true;
        bool mouseInWindow = false;
        std::atomic<bool> cursorThreadRunning{false};
    };

    // The loading thread's state; the counters are set by the loading thread
    // and read by the loading screen.
    struct LoadingState {
        bool autoStartLoadingThread = true;
        bool yieldToLoading = false;
        std::atomic<bool> loadingThreadStarted{false};
        std::atomic<bool> loadingThreadDone{false};
        std::atomic<bool> loadingComplete{false};
        // The thread is asked to end: a long LoadingThreadBody polls this and returns early.
        std::atomic<bool> stopRequested{false};
        std::atomic<int> loadingTotal{0};
        std::atomic<int> loadingDone{0};
    };

    struct VolumeState {
        double musicVolume = 0.85;
        double sfxVolume = 0.85;
        double savedMusicVolume = 0;
        double savedSfxVolume = 0;
        int muteCount = 0;
        int autoMuteCount = 0;
        bool mutedForFastForward = false;
        bool autoMute = true;
        bool noSound = false;
        bool useFmod = false;
    };

    struct DemoState {
        bool recordingDemo = false;
        bool playingDemo = false;
        bool windowClosed = false;
        std::string demoBaseName = "kovaapp";
        std::string demoFileName = "kovaapp.dmo";
        Buffer demoBuffer;
        // Playback state the loop consults: the loading-done command was
        // replayed, and the update count of the command header written or read last.
        bool demoLoadingDone = false;
        int demoCommandTime = 0;
        // The pending command was performed: the next header is read next.
        bool demoHeaderConsumed = true;
        bool demoCommandIsMouse = false;
        int demoCommandId = 0;
        // The update count at the end of the recording, and its named points.
        int demoLength = 0;
        std::vector<DemoMarker> demoMarkers;
        // The mouse position written or replayed last, in window coordinates;
        // read by the cursor thread.
        std::atomic<int> demoMouseX{0};
        std::atomic<int> demoMouseY{0};
        bool demoPaused = false;
        int demoJumpTarget = 0;
        bool demoFastForwardToEnd = false;
        bool demoDrawAfterStep = false;
    };

    // The developer keys and the frame-rate overlay's counters.
    struct DebugState {
        bool debugKeysOn = false;
        bool showFps = false;
        int fpsOverlayMode = 0;
        int fpsFrames = 0;
        int fpsShown = 0;
        bool fpsReset = false;
        PerfTimer fpsStopwatch;
        // The overlays' images and fonts: made on first use, kept to the end of
        // the run. The frame-rate and mouse-position overlays share one image.
        std::unique_ptr<DDImage> fpsOverlayImage;
        std::unique_ptr<Font> fpsOverlayFont;
        std::unique_ptr<DDImage> demoTimeImage;
        std::unique_ptr<Font> demoTimeFont;
        DWORD demoTimeRefreshTime = 0;
        bool demoTimeDrawn = false;
    };

    // The browser hand-over of a URL.
    struct UrlHandOver {
        bool urlPending = false;
        bool shutdownAfterUrl = false;
        std::string pendingUrl;
        DWORD urlOpenTime = 0;
    };

    struct InstanceState {
        HANDLE instanceMutex = nullptr;
        bool singleInstanceOnly = false;
        UINT notifyMessage = 0;
    };

    // The dialogs opened by id: each open one is in the map under its id and in
    // the list in the order added. The application owns them.
    struct DialogRegister {
        std::map<int, Dialog*> dialogMap;
        std::list<Dialog*> dialogList;
    };

    // Every software image and the shared images, under the display's lock.
    struct ImageRegister {
        std::set<MemoryImage*> imageSet;
        std::map<std::pair<std::string, std::string>, std::unique_ptr<SharedImage>> sharedImages;
        std::atomic<bool> sharedImagesDirty{false};
        // Switched by the loading thread around its image loads.
        std::atomic<bool> storeFilesInCache{true};
        // Set and reset on the main thread while no loading thread runs.
        std::unique_ptr<ImageReadAhead> readAhead;
    };

    ProductInfo product;
    RunState run;
    ScreenState screen;
    LoopTiming timing;
    InputState input;
    FocusState focus;
    ScreenSaverState screenSaver;
    CursorState cursors;
    LoadingState loading;
    VolumeState volumes;
    DemoState demo;
    DebugState debug;
    UrlHandOver urlHandOver;
    InstanceState instance;
    DialogRegister dialogs;
    ImageRegister images;

    std::array<std::uint8_t, 512> saturationTable{};
    std::unique_ptr<WidgetManager> widgetManager;
    std::unique_ptr<ResourceManager> resourceManager;
    // Read by the cursor thread.
    std::atomic<HWND> mainWindow{nullptr};
    HWND hiddenWindow = nullptr;
    std::unique_ptr<DDInterface> display;
    // Created by Init: silent without sound, FMOD or BASS music by the settings.
    std::unique_ptr<MusicInterface> musicInterface;
    std::unique_ptr<DSoundManager> soundManager;
    std::list<std::pair<int, Widget*>> widgetsToDelete;
    bool tabletPc = false;
    bool unicodeWindow = false;
    PropertyMaps properties;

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
    bool LoopStep(bool* updated = nullptr) override;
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
    // Draws on a video-memory surface (or not again); the widgets repaint whole.
    virtual void SetDrawToVideoSurface(bool on);
    virtual std::string GetProductVersion(const std::string& path) const;
    // Hands an http(s) URL to the system's browser; true once it was handed
    // over (the same URL again while that hand-over is pending: true, nothing
    // more). Whether the browser took it over is decided later (OnUrlOpen...),
    // and with shutdownAfter a browser that took over ends the run.
    virtual bool OpenURL(const std::string& url, bool shutdownAfter);
    // The browser took over a URL handed to it, or did not.
    virtual void OnUrlOpenFailed(const std::string& url);
    virtual void OnUrlOpenSucceeded(const std::string& url);
    virtual void LoadProperties() {}
    // A player that plays nothing without sound, else FMOD or BASS music; the
    // BASS library gets the window.
    virtual std::unique_ptr<MusicInterface> CreateMusicInterface(HWND window);
    void Set3DAccelerated(bool want3D, bool reinitialise);
    bool Is3DAccelerated() const override;
    // The start-up 3D test ran and found no failure reason; and no warning either.
    bool Is3DSupported() const;
    bool Is3DRecommended() const;
    int ResetDisplay();
    void UpdateRefreshRate();
    // Ends the process at once through the run-time library's exit, after
    // the loading and cursor threads have ended (the caller's own excepted).
    [[noreturn]] void ExitProgram(int code);
    // Silences the music, hides the window and brings the system arrow back
    // for the crash report.
    virtual void PrepareForCrashReport();
    // Product, version, time since start, screen mode and main thread, one
    // "Name: value" line each with CR LF ends.
    virtual std::string GetCrashInfoText() const;
    // Extra fields of the crash report's form, by name.
    virtual void AddCrashReportFields(std::map<std::string, std::string>&) const {}
    // A file sent with a crash report in place of the recorded demo; empty for none.
    virtual std::string GetCrashReportAttachment() const { return std::string(); }
    // Hands the crash handler what it reports of the application (it may
    // not ask for it after a fault); the loop repeats it about once a second.
    void PublishCrashState();
    void PublishCrashStateIfDue();
    bool IsScreenSaverMode() const { return screenSaver.screenSaverMode; }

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
    virtual bool AllowRestore() const;
    virtual bool IsSysCharHandled(char character) const;
    virtual bool DebugKeyDown(int key);
    // The overlays the frame draw puts in the bottom-right corner.
    void UpdateFpsOverlay();
    void UpdateMouseOverlay(int x, int y);
    void UpdateDemoTimeOverlay();
    // The video statistics message box.
    void ShowVideoStats();
    // The current frame as "_screenshots/image<n>.png" in the data folder.
    void TakeScreenshot();
    // Every image and an HTML index of their memory use, in "_dump".
    void DumpImages();
    virtual void GotFocus() {}
    virtual void LostFocus() {}

    // ---- Loading thread, cursor thread and cursors --------------------------
    // Runs on the loading thread. Nothing the body uses may go while it runs:
    // Shutdown() asks the thread to stop (loading.stopRequested) and joins it
    // before it releases anything, and the base destructor does the same, but
    // only after a derived object's own members are gone. So a derived
    // application whose body uses its own members must end the thread first
    // thing in its destructor, with StopLoadingThread() or Shutdown(), unless
    // it is only ever destroyed after Shutdown() (as the entry point does).
    virtual void LoadingThreadBody() {}
    virtual void OnLoadingComplete() {}
    virtual double GetLoadingThreadProgress() const;
    virtual void UpdateCursor();
    void StartLoadingThread();
    // Returns once a started loading thread has finished (joined).
    void WaitForLoadingThread();
    // Asks a running loading thread to stop and waits until it has ended.
    void StopLoadingThread();
    // Starts reading the jobs' image files ahead of their loading on threads
    // of their own (not while the data cache serves images): GetImage and
    // GetSharedImage take the pictures read. StopReadingAhead ends it, with
    // what was read and not taken.
    void ReadImagesAhead(std::vector<ImageReadAhead::Job> jobs);
    void StopReadingAhead();
    void StartCursorThread();
    void CursorThreadProc();
    // The cursor thread's choice for a new mouse position: false leaves it
    // for the next frame (the display is lost, or the frame is due within the
    // refresh period and 5 ms); true moves the drawn cursor at once (the main
    // loop is late, or the next draw lies ahead, as while loading).
    static bool CursorMovesAtOnce(bool displayLost, int msSinceDrawDue, int refreshPeriodMs);
    void SetCursor(int id) override;
    void SetCustomCursors(bool on);
    // The image is not owned.
    void SetCursorImage(int id, Image* image);

    // ---- Dialogs by id -------------------------------------------------------------
    // A plain dialog with these texts and buttons (Dialog's button modes);
    // applications make their own dialog class here.
    virtual std::unique_ptr<Dialog> CreateDialogObject(int id, bool modal, const std::string& header,
                                                       const std::string& lines, const std::string& footer,
                                                       int buttonMode);
    // Closes the dialog open under the id, then opens a new one there.
    virtual Dialog* ShowDialogById(int id, bool modal, const std::string& header, const std::string& lines,
                                   const std::string& footer, int buttonMode);
    virtual Dialog* GetDialog(int id) const;
    virtual void AddDialog(Dialog* dialog);
    // Opens the dialog under the id and takes it over: one already open there
    // is closed and deleted (unless it is this one), a dialog without a size
    // gets half the width, centred, its top at a fifth of the height, and a
    // modal one takes the input.
    virtual void AddDialogById(int id, Dialog* dialog);
    virtual void CloseDialog(Dialog* dialog);
    // Closes, removes and (once the loop has unwound) deletes; false when no
    // dialog is open under the id.
    bool CloseDialogById(int id) override;
    virtual bool CloseDialogEx(int id, bool remove, bool deleteDialog);
    virtual int GetDialogCount() const;
    // A modal dialog was added, or removed.
    virtual void ModalOpen() {}
    virtual void ModalClose() {}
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
    // Deletes the widget once the loop is back at the depth it is asked at
    // (or shallower); asked again, it is still deleted once.
    virtual void DeleteWidgetLater(Widget* widget);
    void DeleteQueuedWidgets();

    // ---- Images, sounds and volumes ----------------------------------------------
    virtual void CommitImageBits();
    virtual void DeleteNativeImageData();
    virtual void DeleteExtraImageBuffers();
    // Plays a loaded sound once (a pan in hundredths of a decibel first);
    // nothing for an id without a sound.
    virtual void PlaySound(int soundId);
    virtual void PlaySoundPanned(int soundId, int pan);
    // The system's wave-out volume; setting it also becomes the effects volume.
    virtual double GetMasterVolume() const;
    virtual void SetMasterVolume(double volume);
    virtual double GetMusicVolume() const;
    virtual double GetSfxVolume() const;
    virtual bool IsMuted() const;
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    // The volume key of demo playback: silences both volumes, or brings back
    // what it silenced.
    void ToggleMute();
    // Hue, saturation and lightness 0..255 as 0xAARRGGBB with alpha 255.
    static std::uint32_t HSLToRGB(int hue, int saturation, int lightness);
    void CleanSharedImages();
    // A new image holding a copy of the rectangle of the image, with its cels
    // and animation; of the whole image.
    std::unique_ptr<DDImage> CopyImageRect(Image* image, const Rect& area);
    std::unique_ptr<DDImage> CopyImage(Image* image);
    // A new image read from the file (the data cache first), or null.
    std::unique_ptr<DDImage> GetImage(const std::string& path, bool commitBits) override;
    // The shared image of (path, variant), keys without regard to case;
    // `loadedNow` tells whether the entry was made by this call. A name
    // beginning with '!' gets a blank image for the caller to fill.
    SharedImageHandle GetSharedImage(const std::string& path, const std::string& variant, bool* loadedNow,
                                     SharedImageForm form) override;
    SharedImageHandle SetSharedImage(const std::string& path, const std::string& variant,
                                     std::unique_ptr<MemoryImage> image, bool* isNew) override;
    // The data-cache switch: while on, images read from files are stored in the data cache.
    bool GetDataCacheSwitch() override { return images.storeFilesInCache; }
    void SetDataCacheSwitch(bool on) override { images.storeFilesInCache = on; }
    HWND GetMainWindow() override { return mainWindow; }
    void EndScreenScene(Image* image) override;
    SoundManager* GetSoundManager() override;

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
    // A file named by the system (UTF-8, never narrowed); not looked for in the archives.
    bool ReadBufferFromFile(const Platform::Utf8Path& path, Buffer& buffer, bool bypassDemo = false);
    bool WriteBytesToFile(const std::string& path, const void* bytes, std::size_t count);
    bool FileExists(const std::string& path);
    bool EraseFile(const std::string& path);
    // Keep a value equal between demo recording and playback: recorded while
    // a demo is recorded, replaced by the recorded one while it plays.
    virtual void DemoSyncBuffer(Buffer& buffer);
    void DemoSyncString(std::string& value) override;
    void DemoSyncInt(int& value);
    void DemoSyncBool(bool& value) override;

    // ---- What the widget toolkit asks (WidgetHost) ---------------------------
    // Windows-1252 text; nothing during demo playback.
    void CopyToClipboard(const std::string& text) override;
    // Empty when the clipboard holds no text; replayed during demo playback.
    std::string GetClipboardText() override;
    bool AllowsExtendedCharacters() const override { return input.acceptHighCharacters; }
    bool UsesSystemCaret() const override { return tabletPc; }
    DialogListener* GetDefaultDialogListener() override { return this; }

    // ---- Properties -----------------------------------------------------------
    std::string GetStringProperty(const std::string& id) const;
    std::string GetStringPropertyOrDefault(const std::string& id, const std::string& defaultText) const override;
    void SetStringProperty(const std::string& id, const std::wstring& value);
    bool GetBoolProperty(const std::string& id, bool defaultValue) const;
    void SetBoolProperty(const std::string& id, bool value);
    void SetIntProperty(const std::string& id, int value);
    void SetDoubleProperty(const std::string& id, double value);
    // Reads a properties file into the maps. A missing file changes nothing
    // (true); a failed signature test (nothing taken) or a parse error (what
    // came before it stays) shows a popup and answers false.
    bool LoadPropertiesFile(const std::string& path, bool testSignature);
    // Whether the file's bytes are the ones signed for it; the base trusts no file.
    virtual bool VerifyFileSignature(const Buffer& bytes, const std::string& path);
    // Parses "properties\resources.xml"; a failure is reported and ends the program.
    void LoadResourceManifest();
    // Shows the resource manager's error in a popup; ends the program (as a
    // failure) when asked.
    void ReportResourceError(bool endProgram);

    // ---- Demo files ----------------------------------------------------------------
    // Reads demoFileName into the seed (applied at once, even when the rest
    // is refused), the markers, the length and the command stream; false with
    // the error text to show.
    bool ReadDemoFile(std::string& error);
    // Writes the recording to demoFileName when a demo is recorded.
    void WriteDemoFile();
    // The playback dialogs; they answer the dialog's result.
    int ShowDemoMarkerList();
    int ShowDemoJumpToTime();

    // ---- Command line ----------------------------------------------------------
    virtual std::string GetCommandLineText() const;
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
    DisplaySettings GetDisplaySettings() const override;
    bool IsNativePopupShowing() const override { return input.nativePopupShowing; }
    void SetPresentationRect(const Rect& rect) override { screen.presentationRect = rect; }
    void SetVsyncBroken() override { timing.vsyncBroken = true; }
    // Overrides call this base version: it marks the start-up 3D verdict as new.
    void Fresh3DTestResult() override { fresh3DTestThisStart = true; }
    HMODULE GetDirectDrawLibrary() const override { return ddrawLibrary; }
    DDInterface* GetDDInterface() const override { return display.get(); }
    bool IsMinimisedNow() const override { return focus.minimisedNow; }
    std::string GetSettingsKey() const override { return product.registryKey; }
    void Write3DRuntimeError(const std::string& text) override { WriteSettingString("Test3D\\RuntimeError", text); }
    bool IsPlayingDemo() const override { return demo.playingDemo; }
    // The HTTP transfers' outcomes in the demo stream (command 17).
    bool IsRecordingDemo() const override { return demo.recordingDemo; }
    void RecordTransferResult(int id, int result, const std::string& content) override;
    bool ReplayTransferResult(int id, int& result, std::string& content) override;
    void AddMemoryImage(MemoryImage* image) override;
    void RemoveMemoryImage(MemoryImage* image) override;
    void RemoveImageFromDisplay(MemoryImage* image) override;
    bool RecoverBitsFromTexture(MemoryImage* image) override;
    const NativeDisplay* GetNativeDisplay() const override;
    void SetSharedImagesDirty() override { images.sharedImagesDirty = true; }

protected:
    // The demo recorder's entry points in the loop, the window procedure and
    // the demo-synchronised operations. A synchronous command (registry, file,
    // kept value) carries its result bit where it has one, and the payload's
    // bytes; replayed, the caller names the command it expects, which gives
    // the payload's form (the id read is not checked), and the payload comes
    // back in the same byte form.
    void RecordDemoResult(int command, bool result, const void* payload = nullptr, std::size_t size = 0);
    bool ReplayDemoResult(int command, Buffer* payload);
    // The header's time field for the current update count, with filler
    // commands for a gap of more than 15 updates; then the mouse bit and id.
    void WriteDemoCommandHeader(bool mouse, int id);
    // Reads the next header once the last one was consumed; answers whether
    // the pending command is due now.
    bool ReadDemoCommandHeader();
    void ReplayDueDemoInput();
    void RecordQueuedMessage(const MSG& message);
    void RecordMouseInWindow(bool inside);
    void ReadFirstDemoCommand();
    void HandleDemoPlaybackChar(int character);

private:
    // ReadBufferFromFile's demo steps around `read`, which gives the file's bytes.
    bool ReadBufferThroughDemo(const std::function<bool(std::vector<std::uint8_t>&)>& read, Buffer& buffer,
                               bool bypassDemo);
    // Registers with the crash handler and the transfers, and leaves them again.
    void AttachToCrashHandler();
    void DetachFromCrashHandler();
    static void LoadingThreadEntry(void* application);
    static void CursorThreadEntry(void* application);
    // Ends the cursor thread (it runs until shutdownRequested) and joins it.
    void StopCursorThread();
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
    // GetImage's reading, in the form a shared image asks for.
    std::unique_ptr<DDImage> ReadImageFile(const std::string& path, bool commitBits, SharedImageForm form);
    // Removes and deletes every open dialog, then whatever waits for deletion.
    void CloseAllDialogs();
    // A new instance of a sound in a free channel, or null.
    SoundInstance* NewSoundInstance(int soundId);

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
    std::thread loadingThread;
    std::thread cursorThread;
};

// The one application object; null before its construction and after its
// destruction.
extern KovaAppBase* AppInstance;
// The crash handler's own reference to it.
extern KovaAppBase* CrashHandlerApp;

// WriteBytesToFile of the buffer's bytes on the application object.
bool WriteBufferToFile(const std::string& path, const Buffer& buffer);

// Files through the application object when there is one (its archives; demo
// recording and playback see them), straight through the file layer without
// one (tests, tools). The whole file; false when it does not open.
bool ReadFileThroughApp(const std::string& path, std::vector<std::uint8_t>& bytes);
// Makes the folder and writes through a temporary file renamed over the old one.
bool WriteFileThroughApp(const std::string& path, const void* bytes, std::size_t count);
// Nothing is erased while a demo plays.
void EraseFileThroughApp(const std::string& path);
// Keeps bytes a reader could not use aside (Platform::KeepFileAside), except
// while a demo plays: its reads were the recording's. The kept name, or empty.
std::string KeepFileAsideThroughApp(const std::string& path, const void* bytes, std::size_t count);

} // namespace Kova
