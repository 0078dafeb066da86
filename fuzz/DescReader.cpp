// Loads arbitrary bytes as a descriptor file with a handler that, like the
// font description, stores resolved defines and converts every argument in
// every way. Deep lists, long name=value chains and defines built from
// defines must end in an error, not in a crash or unbounded memory.

#include "framework/core/TextUtils.h"
#include "framework/resources/DescParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Kova;

namespace {

const std::string& DescPath()
{
    // Never destroyed, so the clean-up at exit can still read it.
    static const std::string& path = *new std::string([] {
        std::atexit([] { std::remove(DescPath().c_str()); });
        return std::string("/tmp/kova-fuzz-desc-" + std::to_string(getpid()) + ".txt");
    }());
    return path;
}

class FuzzDescParser : public DescParser {
public:
    bool HandleCommand(const ListDataElement& params) override
    {
        const auto& items = params.mElementVector;
        std::string word;
        DataToString(*items[0], word);
        if (StringToUpper(word) == "DEFINE" && items.size() >= 3) {
            std::string name;
            if (!DataToString(*items[1], name) || IsImmediateValue(name))
                return Error("Bad define");
            std::unique_ptr<DataElement> stored;
            if (items[2]->mIsList) {
                auto list = std::make_unique<ListDataElement>();
                if (!ResolveDataList(static_cast<const ListDataElement&>(*items[2]), *list))
                    return false;
                stored = std::move(list);
            } else if (const DataElement* define = FindDefine(static_cast<const SingleDataElement&>(*items[2]).mString)) {
                stored = define->Duplicate();
            } else {
                stored = items[2]->Duplicate();
            }
            mDefineMap[StringToUpper(name)] = std::move(stored);
            return true;
        }
        for (std::size_t i = 1; i < items.size(); ++i) {
            const DataElement& item = *items[i];
            std::string text;
            int number;
            DataToString(item, text);
            DataToInt(item, number);
            ListDataElement list;
            if (DataToList(item, list))
                DataElementToString(list);
            std::vector<std::string> strings;
            DataToStringVector(item, strings);
            std::vector<int> ints;
            DataToIntVector(item, ints);
            std::vector<double> doubles;
            DataToDoubleVector(item, doubles);
            DataElementToString(item);
        }
        // Keep loading after conversion errors, as long as the resolve limits hold.
        const std::string& error = GetErrorText();
        return error != "List Nesting Too Deep" && error != "Definitions Too Large";
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(DescPath().c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    FuzzDescParser parser;
    parser.LoadDescriptor(DescPath());
    return 0;
}
