// Reads arbitrary bytes as a downloaded ad list and as the cached
// "adlist.txt", then writes every entry back as a line. Every file name an
// entry keeps must be a plain name of the ad folder; nothing may crash. Runs
// in a private folder, where the manager saves its list when it goes.

#include "framework/app/InternetManager.h"
#include "framework/resources/Buffer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Kova;

namespace {

const std::string& Folder()
{
    // Never destroyed, so the clean-up at exit can still read it.
    static const std::string& folder = *new std::string([] {
        std::string path = "/tmp/kova-fuzz-ads-" + std::to_string(getpid());
        mkdir(path.c_str(), 0700);
        if (chdir(path.c_str()) != 0)
            std::abort();
        std::atexit([] {
            std::remove((Folder() + "/adlist.txt").c_str());
            rmdir(Folder().c_str());
        });
        return path;
    }());
    return folder;
}

void CheckEntries(const InternetManager& manager)
{
    for (const AdEntry& entry : manager.GetCurrentEntries()) {
        for (const std::string& file : entry.files) {
            if (!InternetManager::IsPlainAdFileName(file))
                std::abort();
        }
        InternetManager::FormatAdLine(entry);
    }
    for (const std::string& name : manager.GetDownloadQueue()) {
        if (!InternetManager::IsPlainAdFileName(name))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Folder();
    InternetManager manager;
    manager.ParseDownloadedAdList(std::string(reinterpret_cast<const char*>(data), size));
    CheckEntries(manager);
    Buffer buffer;
    buffer.WriteBytes(data, size);
    manager.ParseCachedAdList(buffer);
    CheckEntries(manager);
    return 0;
}
