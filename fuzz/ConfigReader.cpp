// Reads arbitrary bytes as a configuration file (which may include itself or
// try to leave its folder) and converts every value in every way the game's
// managers do. Errors must come out as ParserException or false, never as a
// crash, a hang or unbounded memory.

#include "framework/resources/ConfigParser.h"
#include "framework/resources/ParserException.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Kova;

namespace {

const std::string& Folder()
{
    // Never destroyed, so the clean-up at exit can still read it.
    static const std::string& folder = *new std::string([] {
        std::string path = "/tmp/kova-fuzz-cfg-" + std::to_string(getpid());
        mkdir(path.c_str(), 0700);
        std::atexit([] {
            std::remove((Folder() + "a.cfg").c_str());
            rmdir(Folder().c_str());
        });
        return path + "/";
    }());
    return folder;
}

void Convert(ConfigParser& parser)
{
    parser.GetValueReader().ReadInt();
    double number;
    bool isFloat;
    parser.GetValueReader().ReadNumber(number, isFloat, true);
    std::string text;
    parser.GetValueReader().ReadString(text, false, true);
    parser.GetValueReader().ReadText(text);
    parser.GetValueReader().ReadBool();
    std::vector<std::string> strings;
    ReadConfigStringList(strings, parser.GetValueReader());
    std::vector<int> ints;
    ReadConfigIntList(ints, parser.GetValueReader());
    parser.GetValueReader().ReadIntDefault(1);
    parser.GetValueReader().ReadFloatDefault(1.0f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Folder() + "a.cfg";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    for (const bool throwing : {false, true}) {
        ConfigParser parser(throwing);
        try {
            if (!parser.OpenFile(path, true))
                return 0;
            int elements = 0;
            while (parser.Next() && ++elements < 100000) {
                if (parser.GetElementKind() == ConfigParser::ELEMENT_KEY) {
                    try {
                        Convert(parser);
                    } catch (const ParserException&) {
                    }
                    parser.GetValueReader(); // clear the value error so reading ends at parser errors
                }
                if (parser.GetElementKind() == ConfigParser::ELEMENT_GROUP_START && parser.GetGroupDepth() > 10)
                    parser.IsGroup(parser.GetGroupType(), 3);
            }
        } catch (const ParserException&) {
        }
        parser.GetErrorText();
    }
    return 0;
}
