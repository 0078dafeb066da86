// The loading thread's body: every remaining resource group counted first,
// then loaded one resource at a time while the loading screen shows the
// count, each group's ids filled in, and the image variants built once all
// are in.

#include "game/app/OrbwrightApp.h"

#include "framework/resman/ResourceManager.h"
#include "game/app/LoadTimeProfiler.h"
#include "game/app/PostLoadImages.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

namespace Kova {

bool OrbwrightApp::IsStopping() const
{
    return loading.stopRequested.load(std::memory_order_acquire) || run.shutdownRequested.load();
}

void OrbwrightApp::LoadingThreadBody()
{
    int total = 0;
    for (const std::string& group : LoadingGroups())
        total += resourceManager->CountGroupResources(group);
    loading.loadingTotal.store(total, std::memory_order_release);

    LoadTimeProfiler profiler;
    if (mLoadTiming.load(std::memory_order_acquire))
        profiler.Start();
    // Nothing changes the data folders while they load: each is looked at once.
    const Platform::FolderListingSession listings;

    for (const std::string& group : LoadingGroups()) {
        resourceManager->BeginGroupLoad(group);
        while (resourceManager->LoadNextInGroup()) {
            if (IsStopping())
                return;
            profiler.AddTimeStamp();
            // The loading screen reads the count on the main thread.
            loading.loadingDone.fetch_add(1, std::memory_order_release);
        }
        if (IsStopping())
            return;
        if (resourceManager->HasLoadError() || !ExtractGroup(group)) {
            FailLoading();
            return;
        }
    }

    PostLoadImages::SplitBrickImages();
    PostLoadImages::BuildPegImageStrip(*resourceManager);
    PostLoadImages::BuildScaledImages();
    profiler.WriteHeaderFile();
}

void OrbwrightApp::FailLoading()
{
    {
        std::lock_guard lock(mLoadErrorLock);
        mLoadError = resourceManager->GetErrorText();
    }
    mLoadFailed.store(true, std::memory_order_release);
    // From this thread only the request: the main loop shuts down in order.
    Shutdown();
}

void OrbwrightApp::ShowLoadingError()
{
    if (!mLoadFailed.load(std::memory_order_acquire) || mLoadErrorShown)
        return;
    mLoadErrorShown = true;
    std::string text;
    {
        std::lock_guard lock(mLoadErrorLock);
        text = mLoadError;
    }
    ShowPopup(text);
}

} // namespace Kova
