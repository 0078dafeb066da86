#pragma once
// Image files read ahead of their loading, on threads of its own, while the
// program starts: each file the loading asks for next has often been read
// and decoded already. The loading itself stays where it is and in its
// order; it only takes the pictures from here.

#include "framework/resources/ImageLib.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Kova {

class ImageReadAhead {
public:
    // One file, read as ImageLib::LoadImage(path, true, form, alphaColor) reads it.
    struct Job {
        std::string path;
        ImageLib::PictureForm form = ImageLib::PictureForm::Pixels;
        std::uint32_t alphaColor = 0xFFFFFF;
    };

    // Starts `threads` readers (at least one) on the jobs, first to last.
    ImageReadAhead(std::vector<Job> jobs, int threads);
    // Stops the readers after the files they are reading and joins them.
    ~ImageReadAhead();
    ImageReadAhead(const ImageReadAhead&) = delete;
    ImageReadAhead& operator=(const ImageReadAhead&) = delete;

    // The picture of the job that reads the path in that form and alpha colour
    // (null when the file did not read): read now by the caller when no reader
    // has started on it, waited for when one has. Nothing when there is no
    // such job or its picture was taken already.
    std::optional<std::unique_ptr<ImageLib::Image>> Take(const std::string& path, ImageLib::PictureForm form,
                                                         std::uint32_t alphaColor);

    // The readers the machine gives room for beside the main thread.
    static int ThreadsForThisMachine();

private:
    enum class State { Waiting, Reading, Read, Taken };

    struct Slot {
        Job job;
        State state = State::Waiting;
        std::unique_ptr<ImageLib::Image> picture;
    };

    void RunReader();
    static std::unique_ptr<ImageLib::Image> Read(const Job& job);

    std::vector<Slot> mSlots;
    std::unordered_map<std::string, std::size_t> mSlotOfPath; // the first job of each path
    std::atomic<std::size_t> mNext{0};
    std::atomic<bool> mStopping{false};
    std::mutex mMutex;
    std::condition_variable mRead;
    std::vector<std::thread> mReaders;
};

} // namespace Kova
