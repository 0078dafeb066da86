#include "game/content/ResourceTables.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resman/ResourceManager.h"

#include <cassert>
#include <mutex>
#include <vector>

namespace Kova {

namespace {

const ResourceRef& RefOf(int id)
{
    assert(id >= 0 && id < ResourceRefCount);
    return ResourceRefTable[id];
}

Image*& ImageRef(const ResourceRef& ref)
{
    assert(ref.kind == ResourceKind::Image);
    return *static_cast<Image**>(ref.reference);
}

} // namespace

bool ExtractResourceIds(const int* ids, int count, ResourceManager& manager)
{
    try {
        for (int i = 0; i < count; ++i) {
            const ResourceRef& ref = RefOf(ids[i]);
            switch (ref.kind) {
            case ResourceKind::Image:
                // The manager keeps its own handle; the reference only points.
                ImageRef(ref) = manager.GetImageThrow(ref.name).AsImage();
                break;
            case ResourceKind::Sound:
                *static_cast<int*>(ref.reference) = manager.GetSoundThrow(ref.name);
                break;
            case ResourceKind::Font:
                *static_cast<Font**>(ref.reference) = manager.GetFontThrow(ref.name);
                break;
            }
        }
    } catch (const ResourceManagerException&) {
        return false;
    }
    return true;
}

Image* LoadImageById(int id, ResourceManager& manager)
{
    const ResourceRef& ref = RefOf(id);
    Image* image = manager.LoadImageIfNeeded(ref.name).AsImage();
    ImageRef(ref) = image;
    return image;
}

void ReplaceImageById(std::unique_ptr<MemoryImage> image, ResourceManager& manager, int id)
{
    // Images of ids the manager does not declare (it would delete them); never
    // freed, as the references may be read until the program ends.
    static std::mutex keptLock;
    static auto* kept = new std::vector<std::unique_ptr<MemoryImage>>();

    const ResourceRef& ref = RefOf(id);
    MemoryImage* pointer = image.get();
    if (manager.FindImageRes(ref.name) != nullptr) {
        manager.ReplaceImage(ref.name, std::move(image));
    } else {
        const std::lock_guard<std::mutex> hold(keptLock);
        kept->push_back(std::move(image));
    }
    ImageRef(ref) = pointer;
}

std::intptr_t GetResourceById(int id)
{
    const ResourceRef& ref = RefOf(id);
    switch (ref.kind) {
    case ResourceKind::Image:
        return reinterpret_cast<std::intptr_t>(*static_cast<Image**>(ref.reference));
    case ResourceKind::Sound:
        return *static_cast<int*>(ref.reference);
    case ResourceKind::Font:
        return reinterpret_cast<std::intptr_t>(*static_cast<Font**>(ref.reference));
    }
    return 0;
}

std::string GetResourceIdName(int id)
{
    if (id < 0 || id >= ResourceRefCount)
        return std::string();
    return ResourceRefTable[id].name;
}

} // namespace Kova
