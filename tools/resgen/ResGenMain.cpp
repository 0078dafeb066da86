// resgen: the game's resource ids and placeholder content from the resource list.
//   resgen sources LIST EDITION FOLDER   writes ResourceIds.h and ResourceIds.cpp (the build runs this)
//   resgen content LIST EDITION DATA     writes the manifest, images and sounds into the data folder
//   resgen check LIST EDITION DATA       tells where the data folder differs from what "content" writes

#include "tools/resgen/CodeWriter.h"
#include "tools/resgen/ContentWriter.h"
#include "tools/resgen/ResourceList.h"

#include <cstdio>
#include <string>

using namespace Kova::ResGen;

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s sources|content|check LIST EDITION FOLDER\n", argv[0]);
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
    if (command == "sources" || command == "content") {
        const bool done = command == "sources" ? WriteSourceFiles(*edition, argv[4], error)
                                               : WriteContent(*edition, argv[4], error);
        if (!done) {
            std::fprintf(stderr, "resgen: %s\n", error.c_str());
            return 1;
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
