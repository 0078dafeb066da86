// Reads arbitrary text with the XML reader, from a wide string and as a
// resource manifest file. Nothing may crash, read out of bounds or loop; the
// path of open elements must stay within the depth cap. The reader decodes
// files itself: it must give the characters the character source gives.

#include "framework/resources/ResourceManifest.h"
#include "framework/resources/XMLParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Kova;

namespace {

const std::string& ManifestPath()
{
    // Never destroyed, so the clean-up at exit can still read it.
    static const std::string& path = *new std::string([] {
        std::atexit([] { std::remove(ManifestPath().c_str()); });
        return std::string("/tmp/kova-fuzz-xml-" + std::to_string(getpid()) + ".xml");
    }());
    return path;
}

// The characters of an open source up to its end (a bounded number of them),
// invalid sequences as -1.
std::vector<int> ReadCharacters(EncodingParser& source)
{
    std::vector<int> read;
    for (std::size_t i = 0; i < (1u << 20); ++i) {
        wchar_t c = 0;
        const auto result = source.GetNextChar(&c);
        if (result == EncodingParser::END_OF_FILE)
            break;
        read.push_back(result == EncodingParser::INVALID_CHARACTER ? -1 : static_cast<int>(c));
    }
    return read;
}

void ReadAll(XMLParser& parser)
{
    XMLElement element;
    while (parser.NextElement(element)) {
        if (element.kind < XMLElement::START_TAG || element.kind > XMLElement::INSTRUCTION)
            std::abort();
        if (element.attributes.size() < element.attributeOrder.size())
            std::abort();
        // Names iterate in rising order, and every listed name is found.
        for (const XMLAttributes* attributes : {&element.attributes, &element.rawAttributes}) {
            const std::string* last = nullptr;
            for (const auto& [name, value] : *attributes) {
                if (last != nullptr && !(*last < name))
                    std::abort();
                last = &name;
            }
        }
        for (const std::string& name : element.attributeOrder)
            if (element.FindAttribute(name) == nullptr)
                std::abort();
        for (const std::string& name : element.rawAttributeOrder)
            if (!element.rawAttributes.contains(name))
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Bytes as 8-bit characters, then byte pairs as 16-bit characters.
    std::wstring narrow(data, data + size);
    XMLParser fromBytes;
    fromBytes.SetStringSource(narrow);
    ReadAll(fromBytes);

    std::wstring wide;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        wide += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    XMLParser fromUnits;
    fromUnits.SetStringSource(wide);
    ReadAll(fromUnits);

    if (std::FILE* file = std::fopen(ManifestPath().c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        EncodingParser source;
        XMLParser reader;
        if (source.OpenFile(ManifestPath()) != reader.OpenFile(ManifestPath()))
            std::abort();
        if (ReadCharacters(source) != ReadCharacters(reader))
            std::abort();

        ResourceManifest manifest;
        manifest.SetIs3DAccelerated(size % 2 == 0);
        const bool parsed = manifest.ParseManifestFile(ManifestPath());
        if (parsed == manifest.HasLoadError())
            std::abort();
        for (const auto& [group, list] : manifest.GetGroupLists()) {
            for (const ResourceManifest::BaseRes* res : list) {
                if (res->mResGroup != group)
                    std::abort();
                if (res->mType == ResourceManifest::ResType_Image) {
                    const auto* image = static_cast<const ResourceManifest::ImageRes*>(res);
                    if (image->mRows < 1 || image->mCols < 1 ||
                        image->mAnimInfo.celCount > ResourceManifest::kMaxAnimCels)
                        std::abort();
                }
            }
        }
    }
    return 0;
}
