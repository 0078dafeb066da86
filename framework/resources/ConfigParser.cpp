#include "framework/resources/ConfigParser.h"

#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/resources/ParserException.h"

namespace Kova {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

bool IsAbsolutePath(const std::string& path)
{
    if (!path.empty() && IsSeparator(path[0]))
        return true;
    // A drive letter, as Windows data may name one.
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path) {
        if (IsSeparator(c)) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

std::string JoinFolders(const std::vector<std::string>& folders)
{
    std::string path;
    for (const std::string& folder : folders)
        path += folder + "/";
    return path;
}

const std::string kEmpty;

} // namespace

ConfigParser::ConfigParser(bool throwErrors)
{
    mSources.reserve(kMaxSources);
    mSources.push_back(std::make_unique<ConfigSource>());
    SetThrowErrors(throwErrors);
}

ConfigParser::~ConfigParser() = default;

void ConfigParser::SetThrowErrors(bool throwErrors)
{
    mThrowErrors = throwErrors;
    mValueReader.SetThrowErrors(throwErrors);
}

const std::string& ConfigParser::GetGroupType() const
{
    return mGroups.empty() ? kEmpty : mGroups.back().first;
}

const std::string& ConfigParser::GetGroupName() const
{
    return mGroups.empty() ? kEmpty : mGroups.back().second;
}

bool ConfigParser::OpenFile(const std::string& path, bool report)
{
    mSources.clear();
    mSources.push_back(std::make_unique<ConfigSource>());
    ConfigSource& source = Current();
    source.name = ExtractFileName(path, false);
    source.directory = ExtractDirectory(path, true);

    // Includes stay below the data folder. A file opened by an absolute path or
    // from above the data folder keeps its includes inside its own folder.
    const std::vector<std::string> parts = SplitPath(source.directory);
    bool climbs = false;
    for (const std::string& part : parts)
        climbs = climbs || part == "..";
    if (IsAbsolutePath(path) || climbs) {
        mRoot = source.directory;
    } else {
        mRoot.clear();
        for (const std::string& part : parts) {
            if (!part.empty() && part != ".")
                source.folders.push_back(part);
        }
    }

    mErrorText.clear();
    mHasError = false;
    mGroups.clear();
    mKey.clear();
    mKeyLine = 0;
    mValue.clear();
    mElementKind = ELEMENT_NONE;

    const bool opened = source.reader.OpenFile(path);
    if (!opened && report)
        Error("Unable to open file: " + path);
    return opened;
}

bool ConfigParser::ReadToken(std::string& token, TokenMode mode)
{
    const bool valueMode = mode == TokenMode::Value;
    for (;;) {
        TextReader& reader = Current().reader;
        token.clear();
        reader.SkipWhitespace();
        bool ended = false;
        while (!ended && !reader.AtEnd()) {
            const char c = reader.GetChar();
            if (c == '/' && reader.PeekChar() == '/') {
                reader.SkipToChar('\n', false);
            } else if (c == '/' && reader.PeekChar() == '*') {
                reader.GetChar();
                const int line = reader.GetLine();
                reader.SkipToString("*/", true);
                ended = valueMode && reader.GetLine() != line;
            } else if (c == '"') {
                token += c;
                while (!reader.AtEnd()) {
                    const char q = reader.GetChar();
                    if (q == '\n') {
                        reader.UngetChar();
                        Error("Carriage return found in quote");
                        ended = true;
                        break;
                    }
                    token += q;
                    if (q == '"')
                        break;
                }
            } else if (IsBlank(c)) {
                if (valueMode) {
                    if (c == '\n')
                        ended = true;
                    else
                        token += c;
                } else if (!token.empty()) {
                    return true;
                }
            } else if (c == ';') {
                if (valueMode)
                    ended = true;
                else
                    token += c;
            } else if (c == '[') {
                ReadBracketedValue(token);
                ended = true;
            } else if (c == '\\' && reader.PeekChar() == '\n') {
                reader.GetChar(); // line continuation
            } else if (c == '{' || c == '}') {
                // Returned untrimmed, so a value keeps blanks before a brace.
                if (token.empty())
                    token = c;
                else
                    reader.UngetChar();
                return true;
            } else {
                token += c;
                ended = !valueMode && c == ':';
            }
        }
        if (valueMode)
            TrimCharacters(token, " \t\r\n");
        if (token.empty() && reader.AtEnd() && mSources.size() > 1) {
            mSources.pop_back(); // the included file is used up
            continue;
        }
        return true;
    }
}

void ConfigParser::ReadBracketedValue(std::string& out)
{
    TextReader& reader = Current().reader;
    while (!reader.AtEnd()) {
        const char c = reader.GetChar();
        if (c == '/' && reader.PeekChar() == '/') {
            reader.SkipToChar('\n', false);
        } else if (c == '/' && reader.PeekChar() == '*') {
            reader.GetChar();
            reader.SkipToString("*/", true);
        } else if (c == ']') {
            // Only a "]" that ends its line closes the block.
            int skipped = 0;
            while (!reader.AtEnd() && (reader.PeekChar() == ' ' || reader.PeekChar() == '\t' || reader.PeekChar() == '\r')) {
                reader.GetChar();
                ++skipped;
            }
            if (reader.AtEnd()) {
                out += ']';
                return;
            }
            if (reader.PeekChar() == '\n') {
                reader.GetChar();
                return;
            }
            reader.UngetChars(skipped);
            out += ']';
        } else {
            out += c;
        }
    }
}

bool ConfigParser::PushIncludeFile(const std::string& path)
{
    if (static_cast<int>(mSources.size()) >= kMaxSources)
        return Error("Too many nested include files: " + path);
    if (IsAbsolutePath(path))
        return Error("Include file outside the data folder: " + path);

    std::vector<std::string> parts = Current().folders;
    for (const std::string& part : SplitPath(path)) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (parts.empty())
                return Error("Include file outside the data folder: " + path);
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }

    auto source = std::make_unique<ConfigSource>();
    bool opened = false;
    if (!parts.empty() && !IsSeparator(path.back())) {
        const std::string fileName = parts.back();
        parts.pop_back();
        opened = source->reader.OpenFile(mRoot + JoinFolders(parts) + fileName);
    }
    if (!opened)
        return Error("File not found: " + path + "\n");

    source->name = ExtractFileName(path, false);
    source->directory = mRoot + JoinFolders(parts);
    source->folders = std::move(parts);
    mSources.push_back(std::move(source));
    return true;
}

bool ConfigParser::NextElement()
{
    for (;;) {
        std::string token;
        ReadToken(token, TokenMode::Name);
        if (token.empty())
            return false;

        if (token.back() == ':') {
            mKey.assign(token, 0, token.size() - 1);
            mKeyLine = Current().reader.GetLine();
            ReadToken(mValue, TokenMode::Value);
            mElementKind = ELEMENT_KEY;
            if (!EqualsNoCase(mKey, "IncludeFile"))
                return true;
            // Read on in the included file (a loop, so that any number of
            // includes in a row needs no deeper stack).
            if (!PushIncludeFile(mValue))
                return false;
            continue;
        }

        if (token == "}") {
            if (mGroups.empty())
                return Error("Unexpected }");
            mElementKind = ELEMENT_GROUP_END;
            return true;
        }

        std::string name;
        ReadToken(name, TokenMode::Value);
        if (name == "{") {
            name.clear();
        } else {
            if (!name.empty() && name[0] == '"') {
                mValueReader.SetText(name);
                name = mValueReader.GetString(false, true);
            }
            std::string brace;
            ReadToken(brace, TokenMode::Name);
            if (brace != "{")
                return Error("Expecting {");
        }
        if (static_cast<int>(mGroups.size()) >= kMaxGroupDepth)
            return Error("Too many nested groups");
        mGroups.emplace_back(token, name);
        mElementKind = ELEMENT_GROUP_START;
        return true;
    }
}

bool ConfigParser::Next()
{
    if (mHasError && !mValueReader.HasError())
        return false;
    if (mElementKind == ELEMENT_GROUP_END && !mGroups.empty())
        mGroups.pop_back();
    if (NextElement())
        return true;
    // A group still open at the end must not pass for a finished file.
    if (!mGroups.empty())
        Error("Unclosed Group - " + GetGroupType());
    mElementKind = ELEMENT_NONE;
    return false;
}

ConfigValueReader& ConfigParser::GetValueReader()
{
    mValueReader.SetText(mValue);
    return mValueReader;
}

bool ConfigParser::IsGroup(const std::string& type, int depth)
{
    if (!EqualsNoCase(GetGroupType(), type))
        return false;
    if (depth >= 0 && static_cast<int>(mGroups.size()) != depth)
        return UnexpectedGroup();
    return true;
}

bool ConfigParser::IsKey(const std::string& name) const
{
    return EqualsNoCase(mKey, name);
}

bool ConfigParser::UnexpectedGroup()
{
    return Error("Unexpected Group - " + GetGroupType());
}

bool ConfigParser::UnexpectedKey()
{
    return Error("Unexpected Key - " + mKey, true);
}

bool ConfigParser::Error(const std::string& message, bool useKeyLine, bool allowThrow)
{
    if (mHasError)
        return false;
    mHasError = true;
    mErrorText = message + " ";
    for (std::size_t i = 0; i < mSources.size(); ++i) {
        const bool innermost = i + 1 == mSources.size();
        const int line = (useKeyLine && innermost) ? mKeyLine : mSources[i]->reader.GetLine();
        mErrorText += "(" + mSources[i]->name + ":" + std::to_string(line) + ")";
    }
    if (mThrowErrors && allowThrow)
        throw ParserException(mErrorText);
    return false;
}

bool ConfigParser::ErrorNoThrow(const std::string& message, bool useKeyLine)
{
    return Error(message, useKeyLine, false);
}

std::string ConfigParser::GetErrorText()
{
    if (!mHasError && mValueReader.HasError())
        ErrorNoThrow(mValueReader.GetErrorText(), true);
    return mErrorText;
}

} // namespace Kova
