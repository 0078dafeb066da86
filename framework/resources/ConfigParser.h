#pragma once

#include "framework/resources/ConfigValueReader.h"
#include "framework/resources/TextReader.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kova {

// One file on the configuration reader's source stack.
struct ConfigSource {
    TextReader reader;
    std::string name;      // the path's last component
    std::string directory; // the path up to and including its last separator
    std::vector<std::string> folders; // the directory's folders below the data root
};

// Reads the brace-structured configuration text files element by element:
// group starts ("Type Name {"), "Key: value" lines and group ends, with
// comments, bracketed multi-line values and included files. The first error
// is kept; with throwing on it also leaves as a ParserException.
class ConfigParser {
public:
    enum ElementKind { ELEMENT_NONE = 0, ELEMENT_GROUP_START = 1, ELEMENT_KEY = 2, ELEMENT_GROUP_END = 3 };

    // An included file may include further files down to this many open files.
    static constexpr int kMaxSources = 100;
    static constexpr int kMaxGroupDepth = 256;

    explicit ConfigParser(bool throwErrors = false);
    virtual ~ConfigParser();

    void SetThrowErrors(bool throwErrors);
    bool OpenFile(const std::string& path, bool report);
    bool Next();

    int GetElementKind() const { return mElementKind; }
    const std::string& GetKey() const { return mKey; }
    int GetKeyLine() const { return mKeyLine; }
    const std::string& GetValue() const { return mValue; }
    int GetGroupDepth() const { return static_cast<int>(mGroups.size()); }
    const std::string& GetGroupType() const;
    const std::string& GetGroupName() const;

    // The value reader restarted on the current value.
    ConfigValueReader& GetValueReader();

    bool IsGroup(const std::string& type, int depth = -1);
    bool IsKey(const std::string& name) const;
    bool UnexpectedGroup();
    bool UnexpectedKey();
    bool Error(const std::string& message, bool useKeyLine = false, bool allowThrow = true);
    bool ErrorNoThrow(const std::string& message, bool useKeyLine = false);
    std::string GetErrorText();
    bool HasError() const { return mHasError; }

private:
    enum class TokenMode { Name, Value };

    ConfigSource& Current() { return *mSources.back(); }
    bool ReadToken(std::string& token, TokenMode mode);
    void ReadBracketedValue(std::string& out);
    bool NextElement();
    bool PushIncludeFile(const std::string& path);

    std::vector<std::unique_ptr<ConfigSource>> mSources;
    std::string mRoot; // the data folder the opened file and its includes stay in
    std::string mErrorText;
    bool mHasError = false;
    std::vector<std::pair<std::string, std::string>> mGroups; // (type, name), innermost last
    int mElementKind = ELEMENT_NONE;
    std::string mKey;
    int mKeyLine = 0;
    std::string mValue;
    bool mThrowErrors = false;
    ConfigValueReader mValueReader;
};

} // namespace Kova
