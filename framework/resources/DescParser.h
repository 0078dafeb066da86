#pragma once

#include "framework/resources/DataElement.h"
#include "framework/resources/EncodingParser.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

// Reads descriptor files: commands of a command word and arguments (words,
// numbers, quoted texts, parenthesised lists, name=value pairs), ended by ";"
// or the end of the file, with "#" comment lines. What a command means is the
// subclass's HandleCommand; the defines it stores let later arguments name
// values. Never throws: errors go through Error and stop the loading.
class DescParser : public EncodingParser {
public:
    // Lists and name=value chains may nest this deep, in commands as written
    // and in values resolved through defines.
    static constexpr int kMaxDepth = 64;
    // What the values resolved while one file loads may add up to (elements
    // count 64 each, plus their texts), so that defines built from defines
    // cannot grow without bound. Conversions after the load are not counted.
    static constexpr std::size_t kMaxResolvedSize = 16u << 20;

    DescParser();
    ~DescParser() override;

    // Records the first error; always false. Subclasses may show it too.
    virtual bool Error(const std::string& text);
    // The define stored under the upper-cased name, or null.
    virtual DataElement* FindDefine(const std::string& name);
    // Runs one command: the first item is the command word as written, the
    // others the arguments as parsed. False stops the loading.
    virtual bool HandleCommand(const ListDataElement& params) = 0;
    // Reads and runs every command of the file.
    virtual bool LoadDescriptor(const std::string& path);

    bool ParseCommandLine(const std::wstring& command);
    bool ParseToList(const std::wstring& text, ListDataElement& list, bool inList, std::size_t& position);

    bool ResolveDataList(const ListDataElement& source, ListDataElement& target);
    bool DataToString(const DataElement& element, std::string& out);
    bool DataToInt(const DataElement& element, int& out);
    bool DataToList(const DataElement& element, ListDataElement& out);
    bool DataToStringVector(const DataElement& element, std::vector<std::string>& out);
    bool DataToIntVector(const DataElement& element, std::vector<int>& out);
    bool DataToDoubleVector(const DataElement& element, std::vector<double>& out);

    static std::string DataElementToString(const DataElement& element);
    static std::string Unquote(const std::string& text);

    const std::string& GetErrorText() const { return mError; }
    // The line of the command being run, from 1; 0 when no file is read.
    int GetCurrentLine() const { return mCurrentLine; }
    const std::wstring& GetCurrentCommand() const { return mCurrentCommand; }

protected:
    std::string mError;
    std::wstring mCurrentCommand;
    int mCurrentLine = 0;
    std::map<std::string, std::unique_ptr<DataElement>> mDefineMap;

private:
    bool ParseToListAt(const std::wstring& text, ListDataElement& list, bool inList, std::size_t& position,
                       int depth);
    bool ResolveDataListAt(const ListDataElement& source, ListDataElement& target, int depth);
    bool ChargeResolved(const DataElement& element, int depth);

    bool mLoading = false;
    std::size_t mResolvedSize = 0;
};

// True when the text starts with a digit, '-', '+' or a quote: a value
// written out, not the name of a define.
bool IsImmediateValue(const std::string& text);

} // namespace Kova
