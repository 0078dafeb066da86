// The application on a real (virtual) X display, driven by real input: a
// message box answered with the keyboard, a
// dialog drawn on the screen and answered with a click, and Alt+Enter
// switching between windowed and full screen and back.

#include "framework/app/KovaAppBase.h"

#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/support/TimeScale.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Kova {
namespace {

constexpr const char* Title = "Xvfb Dialogs";
constexpr const char* BoxCaption = "Xvfb Question";
constexpr int DialogId = 5;

class XvfbApp : public KovaAppBase {
public:
    XvfbApp()
    {
        product.productName = "XvfbDialogs";
        product.windowTitle = Title;
        product.registryKey = "TestMaker\\XvfbDialogs";
        screen.width = 320;
        screen.height = 240;
    }

    std::vector<int> clicked;

    bool ChangeDirHook(const std::string&) override { return true; }
    void ButtonClicked(int id) override
    {
        clicked.push_back(id);
        CloseDialogById(id - 2000);
    }
};

template <class Predicate>
bool Pump(XvfbApp& app, Predicate done, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + Test::Scaled(limit);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        app.LoopStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The simulated user who answers the message box. It is a process of its own,
// forked while this one has a single thread: the box is shown by a child that
// the display library forks, and a thread of ours busy in the allocator or the
// X library at that moment would leave that child, and the box, hung for good.
class BoxUser {
public:
    enum Outcome { Answered = 0, NeverShown = 1, NotAnswered = 2 };

    BoxUser()
    {
        mChild = fork();
        if (mChild == 0)
            _exit(Run());
    }
    ~BoxUser()
    {
        if (mChild > 0) {
            kill(mChild, SIGKILL);
            waitpid(mChild, nullptr, 0);
        }
    }
    BoxUser(const BoxUser&) = delete;
    BoxUser& operator=(const BoxUser&) = delete;

    // Waits for the user to be done with the box.
    int Outcome()
    {
        int status = 0;
        const pid_t done = mChild > 0 ? waitpid(mChild, &status, 0) : -1;
        mChild = -1;
        return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static int Run()
    {
        // By the clock, not by a count of tries: a loaded machine can take
        // many seconds to map the box or to let it read a key.
        const auto deadline = std::chrono::steady_clock::now() + Test::Scaled(std::chrono::seconds(120));
        const auto inTime = [&] { return std::chrono::steady_clock::now() < deadline; };
        const Test::XDisplay x;
        unsigned long box = 0;
        while (box == 0 && inTime()) {
            box = x.FindWindow(BoxCaption);
            if (box == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (box == 0)
            return NeverShown;
        // Let the box map and draw before the keys come. A key can still
        // arrive before the box listens: press again while the box is there.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        bool pressed = false;
        while (inTime() && x.FindWindow(BoxCaption) == box) {
            int left = 0;
            int top = 0;
            int width = 0;
            int height = 0;
            if (x.ScreenPosition(box, &left, &top) && x.Size(box, &width, &height)) {
                x.MovePointer(left + width / 2, top + height / 2);
                x.Focus(box);
                pressed = x.PressKeys({"Return"}) || pressed;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        // A box that no key reached is closed, so that the test fails
        // instead of waiting for an answer for ever.
        if (x.FindWindow(BoxCaption) == box) {
            x.SendClose(box);
            return NotAnswered;
        }
        return pressed ? Answered : NotAnswered;
    }

    pid_t mChild = -1;
};

// Shows a yes/no box on the main thread for the user to answer.
int AnswerBox(XvfbApp& app, BoxUser& user)
{
    const int answer = app.ShowMessageBox("Carry on?", BoxCaption, MB_YESNO | MB_ICONQUESTION);
    const int outcome = user.Outcome();
    EXPECT_NE(outcome, BoxUser::NeverShown) << "the box never showed";
    EXPECT_EQ(outcome, BoxUser::Answered) << "the box did not take the key";
    return answer;
}

void RunOnRealDisplay()
{
    BoxUser user;
    AppTest::UserFolders folders;
    // The test program's own arguments are not the application's.
    const std::string commandLine = "xvfb-test";
    Platform::SetCommandLineForTesting(&commandLine);
    const Test::XDisplay x;
    ASSERT_TRUE(x.Open());
    ASSERT_TRUE(Platform::CanShowNativeDialogs());

    // The box comes before Init, while this process still has one thread:
    // the box's process is forked from it, and a fork taken while another
    // thread (audio, cursor) holds an allocator or display lock can leave the
    // box hung before it maps.
    XvfbApp app;
    // A message box carries the Windows answer: Return picks its first (yes) button.
    EXPECT_EQ(AnswerBox(app, user), IDYES);

    app.Init();
    ASSERT_TRUE(app.run.initialised);
    // Nothing to load: without this a loaded machine, on which each update takes longer than its period, would
    // keep the loop updating to catch up and never drawing, as it does while a program loads.
    app.loading.loadingComplete = true;
    ShowWindow(app.mainWindow, SW_SHOW);
    SetFocus(app.mainWindow);
    unsigned long window = 0;
    ASSERT_TRUE(Pump(app, [&] { return (window = x.FindWindow(Title)) != 0; }));
    int left = 0;
    int top = 0;
    ASSERT_TRUE(x.ScreenPosition(window, &left, &top));

    // A dialog by id reaches the screen, and a click on its yes button comes
    // back as the application's button d + 2000.
    Dialog* dialog = app.ShowDialogById(DialogId, true, "Dialog Header", "Some lines", "", DialogButtonsYesNo);
    ASSERT_NE(dialog, nullptr);
    const Rect area = dialog->GetRect();
    int drawn = 0;
    ASSERT_TRUE(Pump(app, [&] { return (drawn = app.timing.drawCount) > 3; }));
    EXPECT_TRUE(Pump(app, [&] {
        const Test::Framebuffer screen;
        return screen.Valid() &&
               screen.Pixel(left + area.x + 20, top + area.y + area.height - 20) != screen.Pixel(left + 3, top + 3);
    })) << "the dialog's panel is not on the screen";
    ASSERT_NE(dialog->mYesButton, nullptr);
    // The dialog places its buttons in its parent's coordinates.
    const Rect yes = dialog->mYesButton->GetRect();
    const int clickX = left + yes.x + yes.width / 2;
    const int clickY = top + yes.y + yes.height / 2;
    // A window manager gives the window the focus when the user clicks into it.
    ASSERT_TRUE(x.Focus(window));
    ASSERT_TRUE(Pump(app, [&] { return app.widgetManager->mAppHasFocus; }));
    ASSERT_TRUE(x.MovePointer(clickX, clickY));
    ASSERT_TRUE(Pump(app, [&] { return app.widgetManager->mLastMouseX == clickX - left; }));
    ASSERT_TRUE(x.Click(clickX, clickY));
    EXPECT_TRUE(Pump(app, [&] { return !app.clicked.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(app.clicked, std::vector<int>{DialogId + 2000});
    EXPECT_EQ(app.GetDialog(DialogId), nullptr);

    // Alt+Enter switches to full screen and back; each switch makes a new window.
    const auto altEnter = [&] {
        int l = 0;
        int t = 0;
        const unsigned long current = x.FindWindow(Title);
        if (current != 0 && x.ScreenPosition(current, &l, &t)) {
            x.MovePointer(l + 10, t + 10);
            x.Focus(current);
        }
        SetFocus(app.mainWindow);
        return x.PressKeys({"Alt_L", "Return"});
    };
    ASSERT_TRUE(altEnter());
    ASSERT_TRUE(Pump(app, [&] { return !app.screen.windowed; })) << "Alt+Enter did not reach full screen";
    EXPECT_FALSE(app.screen.activeWindowed);
    // Without a window manager the X window keeps its size; the full-screen
    // window is a new one.
    unsigned long full = 0;
    EXPECT_TRUE(Pump(app, [&] { return (full = x.FindWindow(Title)) != 0 && full != window; }));
    ASSERT_TRUE(Pump(app, [&] { return app.timing.drawCount > drawn + 3; }));
    ASSERT_TRUE(altEnter());
    ASSERT_TRUE(Pump(app, [&] { return app.screen.windowed; })) << "Alt+Enter did not come back to a window";
    EXPECT_TRUE(app.screen.activeWindowed);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(Pump(app, [&] {
        const unsigned long back = x.FindWindow(Title);
        return back != 0 && back != full && x.Size(back, &width, &height) && width == 320 && height == 240;
    }, std::chrono::seconds(10)))
        << width << "x" << height;

    app.Shutdown();
    Platform::SetCommandLineForTesting(nullptr);
}

TEST(AppXvfb, AMessageBoxADialogAndAltEnterOnARealDisplay)
{
    Kova::Test::XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(240);
    Kova::Test::RunUnderXvfb(RunOnRealDisplay, options);
}

} // namespace
} // namespace Kova
