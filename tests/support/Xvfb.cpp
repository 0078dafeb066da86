#include "tests/support/Xvfb.h"

#include "tests/support/Programs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TimeScale.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
// Xlib's macros (None, Bool, Status...) must come after everything else.
#include <X11/Xlib.h>

namespace Kova::Test {

namespace {

// Set inside the run: the file that tells the first process the body started.
constexpr const char* RunVariable = "KOVA_XVFB_RUN";
// Set inside the run with XvfbOptions::framebuffer: the folder of the screen file.
constexpr const char* ScreenFolderVariable = "KOVA_XVFB_FBDIR";

// Leaks that the X, GL and D-Bus libraries keep for the process's life.
constexpr const char* LeakSuppressions = "leak:libdbus-1.so\n"
                                         "leak:libX11.so\n"
                                         "leak:libxcb.so\n"
                                         "leak:libGLX_mesa.so\n"
                                         "leak:libgallium\n";

// Mesa's software GL driver (SDL's renderer on the X display) hands work to
// its own threads and synchronises them in code ThreadSanitizer cannot see.
constexpr const char* ThreadSuppressions = "race:swrast_dri.so\n"
                                           "race:libgallium\n";

std::string SelfPath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::string text(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

std::string AppendOption(const char* variable, const std::string& option)
{
    const char* old = std::getenv(variable);
    return old != nullptr && *old != '\0' ? std::string(old) + ":" + option : option;
}

struct RunResult {
    bool finished = false; // false: killed at the time limit
    int status = 0;
};

// Starts xvfb-run in a process group of its own, so that the time limit can
// end it together with its server.
RunResult RunOnce(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
                  std::chrono::seconds limit)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return {};
    if (child == 0) {
        setpgid(0, 0);
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    setpgid(child, child);
    RunResult result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = waitpid(child, &result.status, WNOHANG);
        if (done == child) {
            result.finished = true;
            return result;
        }
        if (done < 0)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-child, SIGKILL);
    waitpid(child, &result.status, 0);
    return result;
}

} // namespace

bool UnderXvfb()
{
    return std::getenv(RunVariable) != nullptr;
}

bool WaitForScreen(const std::function<bool()>& shown, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + Scaled(limit);
    for (;;) {
        if (shown())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void RunUnderXvfb(const std::function<void()>& body, const XvfbOptions& options)
{
    if (UnderXvfb()) {
        std::ofstream(std::getenv(RunVariable)) << "started\n";
        body();
        return;
    }
    if (!RequireProgram("xvfb-run"))
        return;

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr) << "RunUnderXvfb runs inside a test";
    const std::string self = SelfPath();
    ASSERT_FALSE(self.empty());

    TempFolder folder("kova-xvfb");
    const std::string suppressions = folder.File("lsan.supp");
    std::ofstream(suppressions) << LeakSuppressions;
    const std::string threadSuppressions = folder.File("tsan.supp");
    std::ofstream(threadSuppressions) << ThreadSuppressions;
    const std::string started = folder / "started";
    const std::string serverLog = folder / "xvfb.log";
    std::string serverArgs = "-screen 0 " + std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    std::vector<std::pair<std::string, std::string>> env = {
        {RunVariable, started},
        {"SDL_VIDEODRIVER", "x11"},
        // No session bus runs here, and without an address D-Bus would start one for the display when SDL
        // starts its video: it forks a helper from the program, whose threads are running by then, and a
        // sanitizer lock that another thread held at that moment stays locked in the child, which then
        // spins for ever while the program waits for it without a window. An address where nothing
        // listens makes every connection fail at once.
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder / "no-session-bus"},
        // The software GL's rasteriser and shader-cache threads would still be there when the leak check
        // stops every thread at the exit; drawn on the calling thread and with no cache, there are none.
        {"LP_NUM_THREADS", "0"},
        {"MESA_SHADER_CACHE_DISABLE", "true"},
        // The address sanitizer's record of the dynamic thread-local blocks of the libraries loaded at run
        // time (the GL driver's) can hold a block with a made-up range; the leak check then reads from it and
        // crashes ("Tracer caught signal 11", "DTLS ... at 0x000000001684-0x001800002786" with verbosity on).
        // Such blocks belong to libraries loaded at run time, not to the game's code, which is linked in:
        // they are not tracked, nor scanned.
        {"ASAN_OPTIONS", AppendOption("ASAN_OPTIONS", "intercept_tls_get_addr=0")},
        {"LSAN_OPTIONS", AppendOption("LSAN_OPTIONS", "suppressions=" + suppressions)},
        {"TSAN_OPTIONS", AppendOption("TSAN_OPTIONS", "suppressions=" + threadSuppressions)},
    };
    if (options.framebuffer) {
        const std::string screen = folder.Folder("screen");
        serverArgs += " -fbdir " + screen;
        env.emplace_back(ScreenFolderVariable, screen);
    }
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();

    // xvfb-run -a takes the first free display from -n on; runs of other test
    // programs may take the same one at the same moment, so a display that did
    // not come up is tried again higher up.
    const std::chrono::seconds limit = Scaled(options.timeLimit);
    RunResult result;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int display = 100 + static_cast<int>((getpid() * 7 + attempt * 131) % 800);
        std::vector<std::string> command = {"xvfb-run", "-a", "-n", std::to_string(display), "-e", serverLog, "-s",
                                            serverArgs, self, filter};
        // A disabled test run by hand runs again under the display.
        if (std::string(test->test_suite_name()).rfind("DISABLED_", 0) == 0 ||
            std::string(test->name()).rfind("DISABLED_", 0) == 0)
            command.emplace_back("--gtest_also_run_disabled_tests");
        result = RunOnce(command, env, limit);
        if (std::filesystem::exists(started) || !result.finished)
            break;
        std::fprintf(stderr, "xvfb: the display did not start:\n%s\n", ReadText(serverLog).c_str());
    }
    ASSERT_TRUE(result.finished) << "the run under xvfb-run took longer than " << limit.count()
                                 << " s; it was ended";
    ASSERT_TRUE(std::filesystem::exists(started)) << "the virtual display did not start:\n" << ReadText(serverLog);
    ASSERT_TRUE(WIFEXITED(result.status)) << "the run under xvfb-run ended by signal " << WTERMSIG(result.status);
    EXPECT_EQ(WEXITSTATUS(result.status), 0) << "the run on the virtual display failed (its output is above)";
}

namespace {

constexpr std::size_t HeaderBytes = 100;

int OpenScreenFile()
{
    const char* folder = std::getenv(ScreenFolderVariable);
    return folder != nullptr ? open((std::string(folder) + "/Xvfb_screen0").c_str(), O_RDONLY | O_CLOEXEC) : -1;
}

bool ReadAt(int file, void* to, std::size_t size, std::size_t at)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(file, static_cast<char*>(to) + done, size - done, static_cast<off_t>(at + done));
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

Framebuffer::Framebuffer()
{
    const int file = OpenScreenFile();
    if (file < 0)
        return;
    Read(file, true);
    close(file);
}

void Framebuffer::Read(int file, bool rows)
{
    // The XWD header: big-endian 32-bit fields.
    mBytes.assign(HeaderBytes, '\0');
    if (!ReadAt(file, mBytes.data(), HeaderBytes, 0))
        return;
    const std::uint32_t headerSize = Word(0);
    const std::uint32_t bitsPerPixel = Word(44);
    const std::uint32_t colours = Word(76);
    mWidth = Word(16);
    mHeight = Word(20);
    mByteOrder = Word(28);
    mBytesPerLine = Word(48);
    mMasks[0] = Word(56);
    mMasks[1] = Word(60);
    mMasks[2] = Word(64);
    mPixelsAt = static_cast<std::size_t>(headerSize) + static_cast<std::size_t>(colours) * 12;
    mValid = bitsPerPixel == 32 && mWidth > 0 && mHeight > 0 && mWidth <= (1u << 16) && mHeight <= (1u << 16) &&
             mBytesPerLine >= mWidth * 4 && mBytesPerLine <= (1u << 20);
    if (mValid && rows) {
        const std::size_t size = static_cast<std::size_t>(mHeight) * mBytesPerLine;
        mBytes.resize(HeaderBytes + size);
        mValid = ReadAt(file, mBytes.data() + HeaderBytes, size, mPixelsAt);
    }
}

bool Framebuffer::Capture(int left, int top, int width, int height, std::uint32_t* out, int stride)
{
    const int file = OpenScreenFile();
    if (file < 0)
        return false;
    Framebuffer screen{HeaderOnly{}};
    screen.Read(file, false);
    bool read = screen.mValid;
    // What lies off the screen stays as it is in `out`.
    const int right = std::min<long long>(static_cast<long long>(left) + width, screen.mWidth);
    const int bottom = std::min<long long>(static_cast<long long>(top) + height, screen.mHeight);
    if (left < 0) {
        out -= left;
        left = 0;
    }
    if (top < 0) {
        out -= static_cast<std::ptrdiff_t>(top) * stride;
        top = 0;
    }
    width = std::max(right - left, 0);
    height = std::max(bottom - top, 0);
    // Xvfb's own layout on this machine, little-endian 0x00RRGGBB, needs only its top byte cleared.
    const bool native = screen.mByteOrder == 0 && screen.mMasks[0] == 0xFF0000u && screen.mMasks[1] == 0xFF00u &&
                        screen.mMasks[2] == 0xFFu && std::endian::native == std::endian::little;
    for (int y = 0; read && y < height; ++y) {
        std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * stride;
        read = ReadAt(file, row, static_cast<std::size_t>(width) * 4,
                      screen.mPixelsAt + static_cast<std::size_t>(top + y) * screen.mBytesPerLine +
                          static_cast<std::size_t>(left) * 4);
        for (int x = 0; read && x < width; ++x) {
            if (native) {
                row[x] &= 0xFFFFFFu;
            } else {
                unsigned char bytes[4];
                std::memcpy(bytes, &row[x], 4);
                row[x] = screen.FromRaw(bytes);
            }
        }
    }
    close(file);
    return read;
}

std::uint32_t Framebuffer::Word(std::size_t at) const
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(mBytes[at + i]);
    return v;
}

std::uint32_t Framebuffer::FromRaw(const unsigned char* bytes) const
{
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t byte = bytes[i];
        raw |= mByteOrder == 0 ? byte << (8 * i) : byte << (8 * (3 - i));
    }
    std::uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t mask = mMasks[c];
        const std::uint32_t value = mask != 0 ? (raw & mask) >> __builtin_ctz(mask) : 0;
        rgb |= (value & 0xFF) << (16 - 8 * c);
    }
    return rgb;
}

std::uint32_t Framebuffer::Pixel(int x, int y) const
{
    if (!mValid || x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= mWidth ||
        static_cast<std::uint32_t>(y) >= mHeight)
        return 0;
    const std::size_t at = HeaderBytes + static_cast<std::size_t>(y) * mBytesPerLine + static_cast<std::size_t>(x) * 4;
    return FromRaw(reinterpret_cast<const unsigned char*>(mBytes.data()) + at);
}

template <class F>
F XDisplay::Get(const char* name) const
{
    return mLibrary != nullptr ? reinterpret_cast<F>(dlsym(mLibrary, name)) : nullptr;
}

namespace {

// A window can go away between listing it and asking for its name; Xlib's
// default handler would end the test process for that.
int IgnoreXError(Display*, void*)
{
    return 0;
}

} // namespace

template <class F>
F XDisplay::GetTest(const char* name) const
{
    return mTestLibrary != nullptr ? reinterpret_cast<F>(dlsym(mTestLibrary, name)) : nullptr;
}

XDisplay::XDisplay()
    : mLibrary(dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL)), mTestLibrary(dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL))
{
    if (auto open = Get<Display* (*)(const char*)>("XOpenDisplay"))
        mDisplay = open(nullptr);
    if (auto handler = Get<void* (*)(int (*)(Display*, void*))>("XSetErrorHandler"); handler && mDisplay)
        mPreviousHandler = handler(&IgnoreXError);
}

XDisplay::~XDisplay()
{
    if (auto handler = Get<void* (*)(void*)>("XSetErrorHandler"); handler && mDisplay)
        handler(mPreviousHandler);
    if (mDisplay != nullptr)
        Get<int (*)(Display*)>("XCloseDisplay")(static_cast<Display*>(mDisplay));
    if (mTestLibrary != nullptr)
        dlclose(mTestLibrary);
    if (mLibrary != nullptr)
        dlclose(mLibrary);
}

unsigned long XDisplay::FindWindow(const std::string& title) const
{
    unsigned long found = 0;
    ForEachShownWindow([&](unsigned long window, const std::string& shown) {
        if (found == 0 && shown == title)
            found = window;
    });
    return found;
}

std::vector<std::string> XDisplay::ShownWindowTitles() const
{
    std::vector<std::string> titles;
    ForEachShownWindow([&](unsigned long, const std::string& title) { titles.push_back(title); });
    return titles;
}

void XDisplay::ForEachShownWindow(const std::function<void(unsigned long, const std::string&)>& visit) const
{
    auto root = Get<Window (*)(Display*)>("XDefaultRootWindow");
    auto query = Get<Status (*)(Display*, Window, Window*, Window*, Window**, unsigned*)>("XQueryTree");
    auto attributes = Get<Status (*)(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
    auto release = Get<int (*)(void*)>("XFree");
    auto sync = Get<int (*)(Display*, Bool)>("XSync");
    if (!Open() || !root || !query || !attributes || !release || !sync)
        return;
    Display* display = static_cast<Display*>(mDisplay);
    sync(display, False);
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!query(display, root(display), &rootReturn, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes info;
        if (attributes(display, children[i], &info) && info.map_state == IsViewable)
            visit(children[i], WindowTitle(children[i]));
    }
    if (children != nullptr)
        release(children);
}

std::string XDisplay::WindowTitle(unsigned long window) const
{
    auto fetch = Get<Status (*)(Display*, Window, char**)>("XFetchName");
    auto release = Get<int (*)(void*)>("XFree");
    auto intern = Get<Atom (*)(Display*, const char*, Bool)>("XInternAtom");
    auto property = Get<int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**)>("XGetWindowProperty");
    if (!Open() || !fetch || !release || !intern || !property)
        return std::string();
    Display* display = static_cast<Display*>(mDisplay);
    std::string title;
    char* name = nullptr;
    if (fetch(display, window, &name) && name != nullptr) {
        title = name;
        release(name);
        return title;
    }
    // Windows titled in UTF-8 only (SDL's message boxes) carry _NET_WM_NAME.
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (property(display, window, intern(display, "_NET_WM_NAME", False), 0, 1024, False,
                 intern(display, "UTF8_STRING", False), &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
        if (format == 8)
            title.assign(reinterpret_cast<const char*>(data), items);
        release(data);
    }
    return title;
}

bool XDisplay::ScreenPosition(unsigned long window, int* left, int* top) const
{
    auto sync = Get<int (*)(Display*, Bool)>("XSync");
    auto translate =
        Get<Bool (*)(Display*, Window, Window, int, int, int*, int*, Window*)>("XTranslateCoordinates");
    auto root = Get<Window (*)(Display*)>("XDefaultRootWindow");
    if (!Open() || !sync || !translate || !root)
        return false;
    Display* display = static_cast<Display*>(mDisplay);
    sync(display, False);
    Window child = 0;
    return translate(display, window, root(display), 0, 0, left, top, &child) != 0;
}

bool XDisplay::SendClose(unsigned long window) const
{
    auto intern = Get<Atom (*)(Display*, const char*, Bool)>("XInternAtom");
    auto send = Get<Status (*)(Display*, Window, Bool, long, XEvent*)>("XSendEvent");
    auto flush = Get<int (*)(Display*)>("XFlush");
    if (!Open() || !intern || !send || !flush)
        return false;
    Display* display = static_cast<Display*>(mDisplay);
    XEvent close;
    std::memset(&close, 0, sizeof close);
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = intern(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(intern(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    const bool sent = send(display, window, False, NoEventMask, &close) != 0;
    flush(display);
    return sent;
}

bool XDisplay::Size(unsigned long window, int* width, int* height) const
{
    auto sync = Get<int (*)(Display*, Bool)>("XSync");
    auto attributes = Get<Status (*)(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
    if (!Open() || !sync || !attributes)
        return false;
    Display* display = static_cast<Display*>(mDisplay);
    sync(display, False);
    XWindowAttributes info;
    if (!attributes(display, window, &info))
        return false;
    *width = info.width;
    *height = info.height;
    return true;
}

bool XDisplay::Focus(unsigned long window) const
{
    auto focus = Get<int (*)(Display*, Window, int, Time)>("XSetInputFocus");
    auto sync = Get<int (*)(Display*, Bool)>("XSync");
    if (!Open() || !focus || !sync)
        return false;
    Display* display = static_cast<Display*>(mDisplay);
    focus(display, window, RevertToPointerRoot, CurrentTime);
    sync(display, False);
    return true;
}

bool XDisplay::Hold() const
{
    auto grab = Get<int (*)(Display*)>("XGrabServer");
    auto sync = Get<int (*)(Display*, Bool)>("XSync");
    if (!Open() || !grab || !sync)
        return false;
    grab(static_cast<Display*>(mDisplay));
    // Once the server has the grab, no other client's request runs.
    sync(static_cast<Display*>(mDisplay), False);
    return true;
}

void XDisplay::Release() const
{
    auto ungrab = Get<int (*)(Display*)>("XUngrabServer");
    auto sync = Get<int (*)(Display*, Bool)>("XSync");
    if (!Open() || !ungrab || !sync)
        return;
    ungrab(static_cast<Display*>(mDisplay));
    sync(static_cast<Display*>(mDisplay), False);
}

bool XDisplay::MovePointer(int x, int y) const
{
    auto motion = GetTest<int (*)(Display*, int, int, int, unsigned long)>("XTestFakeMotionEvent");
    auto sync = Get<int (*)(Display*, Bool)>("XSync");
    if (!Open() || !motion || !sync)
        return false;
    Display* display = static_cast<Display*>(mDisplay);
    const bool moved = motion(display, -1, x, y, CurrentTime) != 0;
    sync(display, False);
    return moved;
}

bool XDisplay::Click(int x, int y, int button) const
{
    return PressButton(x, y, button) && ReleaseButton(button);
}

bool XDisplay::SendButton(int button, bool down) const
{
    auto press = GetTest<int (*)(Display*, unsigned, Bool, unsigned long)>("XTestFakeButtonEvent");
    auto sync = Get<int (*)(Display*, Bool)>("XSync");
    if (!Open() || !press || !sync)
        return false;
    Display* display = static_cast<Display*>(mDisplay);
    const bool sent = press(display, static_cast<unsigned>(button), down ? True : False, CurrentTime) != 0;
    sync(display, False);
    return sent;
}

bool XDisplay::PressButton(int x, int y, int button) const
{
    return MovePointer(x, y) && SendButton(button, true);
}

bool XDisplay::ReleaseButton(int button) const
{
    return SendButton(button, false);
}

bool XDisplay::PressKeys(const std::vector<std::string>& keys) const
{
    auto keyEvent = GetTest<int (*)(Display*, unsigned, Bool, unsigned long)>("XTestFakeKeyEvent");
    auto toKeysym = Get<KeySym (*)(const char*)>("XStringToKeysym");
    auto toKeycode = Get<KeyCode (*)(Display*, KeySym)>("XKeysymToKeycode");
    auto sync = Get<int (*)(Display*, Bool)>("XSync");
    if (!Open() || !keyEvent || !toKeysym || !toKeycode || !sync)
        return false;
    Display* display = static_cast<Display*>(mDisplay);
    std::vector<unsigned> codes;
    for (const std::string& key : keys) {
        const KeySym symbol = toKeysym(key.c_str());
        const KeyCode code = symbol != NoSymbol ? toKeycode(display, symbol) : 0;
        if (code == 0)
            return false;
        codes.push_back(code);
    }
    bool sent = true;
    for (const unsigned code : codes)
        sent = keyEvent(display, code, True, CurrentTime) != 0 && sent;
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        sent = keyEvent(display, *it, False, CurrentTime) != 0 && sent;
    sync(display, False);
    return sent;
}

namespace {

// A file: address with every byte outside the unreserved set escaped.
std::string FileUri(const std::string& path)
{
    static const char* const Hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || std::strchr("/-._~", c) != nullptr) {
            uri += c;
        } else {
            uri += '%';
            uri += Hex[byte >> 4];
            uri += Hex[byte & 15];
        }
    }
    return uri;
}

} // namespace

bool XDisplay::DropFiles(unsigned long window, const std::vector<std::string>& paths, int x, int y,
                         std::chrono::seconds limit) const
{
    auto root = Get<Window (*)(Display*)>("XDefaultRootWindow");
    auto create = Get<Window (*)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                 unsigned long)>("XCreateSimpleWindow");
    auto destroy = Get<int (*)(Display*, Window)>("XDestroyWindow");
    auto intern = Get<Atom (*)(Display*, const char*, Bool)>("XInternAtom");
    auto owner = Get<int (*)(Display*, Atom, Window, Time)>("XSetSelectionOwner");
    auto send = Get<Status (*)(Display*, Window, Bool, long, XEvent*)>("XSendEvent");
    auto change = Get<int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int)>("XChangeProperty");
    auto pending = Get<int (*)(Display*)>("XPending");
    auto next = Get<int (*)(Display*, XEvent*)>("XNextEvent");
    auto sync = Get<int (*)(Display*, Bool)>("XSync");
    if (!Open() || !root || !create || !destroy || !intern || !owner || !send || !change || !pending || !next ||
        !sync)
        return false;
    Display* display = static_cast<Display*>(mDisplay);
    const Atom uriList = intern(display, "text/uri-list", False);
    const Atom selection = intern(display, "XdndSelection", False);
    const Atom copy = intern(display, "XdndActionCopy", False);
    std::string list;
    for (const std::string& path : paths)
        list += FileUri(path) + "\r\n";

    const Window source = create(display, root(display), 0, 0, 1, 1, 0, 0, 0);
    owner(display, selection, source, CurrentTime);
    const auto tell = [&](const char* message, long l1, long l2, long l3, long l4) {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = intern(display, message, False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(source);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        send(display, window, False, NoEventMask, &event);
        sync(display, False);
    };
    // Handles the target's requests until it sends `reply`; its first data word then.
    const auto awaitReply = [&](const char* reply, long& answer) {
        const Atom wanted = intern(display, reply, False);
        const auto deadline = std::chrono::steady_clock::now() + Scaled(limit);
        while (std::chrono::steady_clock::now() < deadline) {
            if (pending(display) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            XEvent event;
            next(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == wanted) {
                answer = event.xclient.data.l[1];
                return true;
            }
            if (event.type == SelectionRequest && event.xselectionrequest.selection == selection) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XEvent notify;
                std::memset(&notify, 0, sizeof notify);
                notify.xselection.type = SelectionNotify;
                notify.xselection.requestor = request.requestor;
                notify.xselection.selection = request.selection;
                notify.xselection.target = request.target;
                notify.xselection.time = request.time;
                notify.xselection.property = None;
                if (request.target == uriList) {
                    change(display, request.requestor, request.property, uriList, 8, PropModeReplace,
                           reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
                    notify.xselection.property = request.property;
                }
                send(display, request.requestor, False, NoEventMask, &notify);
                sync(display, False);
            }
        }
        return false;
    };

    // Version 5, with the one type in the message itself.
    tell("XdndEnter", 5L << 24, static_cast<long>(uriList), 0, 0);
    tell("XdndPosition", 0, static_cast<long>(x) << 16 | y, CurrentTime, static_cast<long>(copy));
    long accepted = 0;
    bool finished = awaitReply("XdndStatus", accepted) && (accepted & 1) != 0;
    if (finished) {
        tell("XdndDrop", 0, CurrentTime, 0, 0);
        long done = 0;
        finished = awaitReply("XdndFinished", done);
    } else {
        tell("XdndLeave", 0, 0, 0, 0);
    }
    destroy(display, source);
    sync(display, False);
    return finished;
}

} // namespace Kova::Test
