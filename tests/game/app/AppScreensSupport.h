#pragma once
// A loaded application over plain screens, with one profile, for the tests
// of its screens and dialogs.

#include "framework/core/MersenneTwister.h"
#include "framework/core/PathUtils.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/app/OptionsDialog.h"
#include "game/app/OrbwrightApp.h"
#include "game/board/Board.h"
#include "game/controls/WidgetMover.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraDialog.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/support/PlainScreens.h"
#include "tests/support/ProgramRun.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kova::Test {

// A path of the application's (backslashes and all) as the file system takes it.
inline std::filesystem::path FsPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The application, noting every sound it is asked to play.
class SoundNotingApp : public OrbwrightApp {
public:
    using OrbwrightApp::OrbwrightApp;
    std::vector<int> sounds;
    void PlaySound(int soundId) override
    {
        sounds.push_back(soundId);
        OrbwrightApp::PlaySound(soundId);
    }
};

class LoadedApp {
public:
    static constexpr std::uint32_t TestRandomSeed = 1;

    // Makes the application over the screens (a test's own subclass, say).
    using AppMaker = std::function<std::unique_ptr<OrbwrightApp>(std::unique_ptr<GameScreens>)>;

    // With a profile "Tester" (none when the name is empty), loaded and past the loading's end.
    explicit LoadedApp(const std::string& profile = "Tester", const AppMaker& make = {})
    {
        CopyGameContent(content);
        std::filesystem::current_path(content);
        Platform::SetCommandLineForTesting(&mCommandLine);
        Platform::SetMessageBoxResponder([](const Platform::MessageBoxRequest&) { return IDOK; });
        SetAppDataFolder(DataFolder());
        if (!profile.empty()) {
            ProfileMgr profiles;
            profiles.AddProfile(profile)->Save();
            profiles.Save();
        }
        auto made = std::make_unique<PlainScreens>();
        screens = made.get();
        screens->log = &calls;
        app = make ? make(std::move(made)) : std::make_unique<OrbwrightApp>(std::move(made));
        app->Init();
        // The program seeds its random numbers from the clock: a test draws the same ones every run.
        SeedRandomNumbers(TestRandomSeed);
        app->LoadingThreadBody();
        app->loading.loadingComplete = true;
    }
    ~LoadedApp()
    {
        app.reset();
        Platform::SetMessageBoxResponder({});
        Platform::SetCommandLineForTesting(nullptr);
        std::filesystem::current_path(mPrevious);
    }

    std::string DataFolder() const { return folders.root / "share/Quorin Games/BriskoVelmar/"; }
    // The mover's steps, the skinned dialogs' slides and the deletions they queue.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            app->GetWidgetMover()->Update();
            std::vector<GlimoraDialog*> dialogs;
            for (Widget* child : app->widgetManager->mChildren) {
                if (auto* dialog = dynamic_cast<GlimoraDialog*>(child))
                    dialogs.push_back(dialog);
            }
            for (GlimoraDialog* dialog : dialogs)
                dialog->Update();
            app->DeleteQueuedWidgets();
        }
    }
    bool Shows(const Widget* screen) const { return screen != nullptr && app->widgetManager->HasChild(screen); }

    AppTest::UserFolders folders;
    const std::string content = folders.root.Folder("content");
    ScreenCalls calls;
    PlainScreens* screens = nullptr;
    std::unique_ptr<OrbwrightApp> app;

private:
    std::string mCommandLine = "BriskoVelmar";
    std::filesystem::path mPrevious = std::filesystem::current_path();
};

// A widget's place in its parent.
inline Rect PlaceOf(const Widget& widget)
{
    return Rect(widget.mX, widget.mY, widget.mWidth, widget.mHeight);
}

// Where the chains meet a dialog hanging from them (its connector's corner).
inline Point ConnectorOf(const Dialog& dialog)
{
    const Image* connector = Res::IMAGE_DLG_CONNECTOR;
    return Point(dialog.mX + (dialog.mWidth - connector->GetWidth()) / 2, dialog.mY + 6 - connector->GetHeight());
}

// The board of a level just started, once its slide-in has run; null (and a failure) when none came.
inline const Board* StartedBoard(LoadedApp& loaded)
{
    loaded.Steps(40);
    const Board* board = loaded.app->GetBoard();
    EXPECT_NE(board, nullptr);
    return board;
}

// The board's menu button on the screen.
inline Rect BoardMenuButtonPlace(const Board& board)
{
    const GlimoraButton& menu = *board.mMenuButton;
    return Rect(board.mX + menu.mX, board.mY + menu.mY, menu.mWidth, menu.mHeight);
}

// The options dialog once it has slid in; null (and a failure) when it did not show.
inline const OptionsDialog* ShowOptions(LoadedApp& loaded)
{
    loaded.app->ShowOptionsDialog();
    loaded.Steps(60);
    const auto* options = dynamic_cast<const OptionsDialog*>(loaded.app->GetDialog(OptionsDialogId));
    EXPECT_NE(options, nullptr);
    return options;
}

} // namespace Kova::Test
