#pragma once
// What the generated resource ids (game/content/ResourceIds.h, made by tools/resgen
// from game/content/ResourceList.txt) share: the table of every id's name, kind and
// global reference, and the operations that go through it.

#include <cstdint>
#include <memory>
#include <string>

namespace Kova {

class Image;
class MemoryImage;
class ResourceManager;

enum class ResourceKind : std::uint8_t { Image, Sound, Font };

struct ResourceRef {
    const char* name;  // the id string, also the resource manager's key
    ResourceKind kind;
    void* reference;   // Image**, int* (a sound id) or Font**
};

// By id; generated.
extern const ResourceRef ResourceRefTable[];
extern const int ResourceRefCount;

// Fetches the listed ids, in the order given, from the loaded resources into
// their references. False at the first one the manager does not hold (it has
// recorded its error text); the references fetched before it keep their new
// values, the others their old ones. Nothing is loaded here.
bool ExtractResourceIds(const int* ids, int count, ResourceManager& manager);

// The image of the id, loaded now when its group is not; also stored in the
// id's reference. Null when the manager does not declare it.
Image* LoadImageById(int id, ResourceManager& manager);
// Puts the program's own image in the manager's place of the id and in the
// id's reference. When the manager does not declare the id the image is kept
// here instead, so that the reference stays valid.
void ReplaceImageById(std::unique_ptr<MemoryImage> image, ResourceManager& manager, int id);
// The id's reference as one pointer-sized value: an Image*, a Font* or a sound
// id, by the id's kind. The id must be valid.
std::intptr_t GetResourceById(int id);
// The id string; empty outside 0 .. ResourceRefCount - 1.
std::string GetResourceIdName(int id);

} // namespace Kova
