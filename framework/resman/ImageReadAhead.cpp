#include "framework/resman/ImageReadAhead.h"

#include "platform/FileSystem.h"

#include <algorithm>

namespace Kova {

ImageReadAhead::ImageReadAhead(std::vector<Job> jobs, int threads) : mSlots(jobs.size())
{
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        mSlots[i].job = std::move(jobs[i]);
        mSlotOfPath.emplace(mSlots[i].job.path, i);
    }
    const int count = std::max(threads, 1);
    for (int i = 0; i < count; ++i)
        mReaders.emplace_back([this] { RunReader(); });
}

ImageReadAhead::~ImageReadAhead()
{
    mStopping.store(true, std::memory_order_relaxed);
    for (std::thread& reader : mReaders)
        reader.join();
}

int ImageReadAhead::ThreadsForThisMachine()
{
    // The loading thread mostly waits for the readers and the main thread only paces the loading screen: all
    // but one core read, up to six.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 6);
}

std::unique_ptr<ImageLib::Image> ImageReadAhead::Read(const Job& job)
{
    return ImageLib::LoadImage(job.path, true, job.form, job.alphaColor);
}

void ImageReadAhead::RunReader()
{
    // The data folders do not change while the program starts: each is looked at once.
    const Platform::FolderListingSession listings;
    while (!mStopping.load(std::memory_order_relaxed)) {
        const std::size_t index = mNext.fetch_add(1, std::memory_order_relaxed);
        if (index >= mSlots.size())
            return;
        Slot& slot = mSlots[index];
        {
            std::lock_guard lock(mMutex);
            if (slot.state != State::Waiting)
                continue;
            slot.state = State::Reading;
        }
        std::unique_ptr<ImageLib::Image> picture = Read(slot.job);
        {
            std::lock_guard lock(mMutex);
            slot.picture = std::move(picture);
            slot.state = State::Read;
        }
        mRead.notify_all();
    }
}

std::optional<std::unique_ptr<ImageLib::Image>> ImageReadAhead::Take(const std::string& path,
                                                                     ImageLib::PictureForm form,
                                                                     std::uint32_t alphaColor)
{
    const auto found = mSlotOfPath.find(path);
    if (found == mSlotOfPath.end())
        return std::nullopt;
    Slot& slot = mSlots[found->second];
    if (slot.job.form != form || slot.job.alphaColor != alphaColor)
        return std::nullopt;
    std::unique_lock lock(mMutex);
    switch (slot.state) {
    case State::Taken:
        return std::nullopt;
    case State::Waiting:
        // No reader got to it: read here rather than wait.
        slot.state = State::Taken;
        lock.unlock();
        return Read(slot.job);
    case State::Reading:
        mRead.wait(lock, [&slot] { return slot.state == State::Read; });
        break;
    case State::Read:
        break;
    }
    slot.state = State::Taken;
    return std::move(slot.picture);
}

} // namespace Kova
