// resgen: the game's resource ids and content from the resource list.
//   resgen sources LIST EDITION FOLDER   writes ResourceIds.h and ResourceIds.cpp (the build runs this)
//   resgen content LIST EDITION DATA     writes the manifest, images, sounds, fonts and music into the data folder
//   resgen check LIST EDITION DATA       tells where the data folder differs from what "content" writes
//   resgen sheets LIST EDITION FOLDER    writes contact sheets of every image and sound for review

#include "tools/resgen/CodeWriter.h"
#include "tools/resgen/ContactSheet.h"
#include "tools/resgen/ContentWriter.h"
#include "tools/resgen/ResourceList.h"

#include <cstdio>
#include <string>

using namespace Kova::ResGen;

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s sources|content|check|sheets LIST EDITION FOLDER\n", argv[0]);
        return 2;
    }
    const std::string command = argv[1];
    ResourceList list;
    std::string error;
    if (!ReadResourceList(argv[2], list, error)) {
        std::fprintf(stderr, "resgen: %s\n", error.c_str());
        return 1;
    }
    const Edition* edition = list.Find(argv[3]);
    if (edition == nullptr) {
        std::fprintf(stderr, "resgen: the list has no edition %s\n", argv[3]);
        return 1;
    }
    if (command == "sources" || command == "content" || command == "sheets") {
        bool done = false;
        if (command == "sources")
            done = WriteSourceFiles(*edition, argv[4], error);
        else if (command == "content")
            done = WriteContent(*edition, argv[4], error);
        else
            done = WriteContactSheets(*edition, argv[4], error);
        if (!done) {
            std::fprintf(stderr, "resgen: %s\n", error.c_str());
            return 1;
        }
        if (command == "content") {
            // What the images are drawn as, by family.
            std::string line;
            for (const auto& [family, count] : FamilyCounts(*edition))
                line += std::string(line.empty() ? "" : ", ") + FamilyName(family) + " " + std::to_string(count);
            std::printf("resgen: images by family: %s\n", line.c_str());
            for (const Entry* entry : edition->Ids())
                if (entry->kind == Kind::Image && ImageFamily(*entry) == Family::Placeholder)
                    std::printf("resgen: %s is still a placeholder\n", entry->id.c_str());
        }
        return 0;
    }
    if (command == "check") {
        const std::vector<std::string> differences = CheckContent(*edition, argv[4]);
        for (const std::string& line : differences)
            std::fprintf(stderr, "resgen: %s\n", line.c_str());
        return differences.empty() ? 0 : 1;
    }
    std::fprintf(stderr, "resgen: unknown command %s\n", command.c_str());
    return 2;
}
