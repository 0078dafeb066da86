#include "framework/app/KovaFileDialog.h"

#include "framework/app/KovaAppBase.h"

#include <algorithm>

namespace Kova {

bool KovaFileDialog::Show(HWND owner)
{
    KovaAppBase* const app = AppInstance;
    if (app == nullptr)
        return FileDialog::Show(owner);
    if (owner == nullptr)
        owner = app->mainWindow;

    const bool playing = app->demo.playingDemo;
    bool chosen = false;
    int count = 0;
    if (playing) {
        mResults.clear();
    } else {
        app->PopupBegin();
        chosen = FileDialog::Show(owner);
        app->PopupEnd();
        count = static_cast<int>(mResults.size());
    }

    app->DemoSyncBool(chosen);
    if (!chosen)
        return false;
    app->DemoSyncInt(count);
    if (playing) {
        // A damaged demo must not make the loop below run away.
        count = std::clamp(count, 0, MaxReplayedResults);
        for (int i = 0; i < count; ++i) {
            std::string path;
            app->DemoSyncString(path);
            mResults.push_back(path);
        }
    } else {
        for (std::string& path : mResults)
            app->DemoSyncString(path);
    }
    return chosen;
}

} // namespace Kova
