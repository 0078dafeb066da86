#include "framework/resources/DescParser.h"

#include "framework/core/TextUtils.h"

#include <algorithm>

namespace Kova {

namespace {

char Narrow(wchar_t c) { return static_cast<char>(static_cast<unsigned>(c) & 0xFF); }

bool IsQuote(char c) { return c == '\'' || c == '"'; }

int Height(const DataElement& element)
{
    if (element.mIsList) {
        int tallest = 0;
        for (const auto& item : static_cast<const ListDataElement&>(element).mElementVector)
            tallest = std::max(tallest, Height(*item));
        return 1 + tallest;
    }
    const auto& single = static_cast<const SingleDataElement&>(element);
    return 1 + (single.mValue ? Height(*single.mValue) : 0);
}

std::size_t Size(const DataElement& element)
{
    constexpr std::size_t kElementCost = 64;
    if (element.mIsList) {
        std::size_t size = kElementCost;
        for (const auto& item : static_cast<const ListDataElement&>(element).mElementVector)
            size += Size(*item);
        return size;
    }
    const auto& single = static_cast<const SingleDataElement&>(element);
    return kElementCost + single.mString.size() + (single.mValue ? Size(*single.mValue) : 0);
}

// Appends each text converted; false at the first that does not convert
// (the values before it stay).
template <class T>
bool ConvertEach(const std::vector<std::string>& texts, std::vector<T>& out, bool (*convert)(const std::string&, T&))
{
    for (const std::string& text : texts) {
        T value{};
        if (!convert(text, value))
            return false;
        out.push_back(value);
    }
    return true;
}

} // namespace

bool IsImmediateValue(const std::string& text)
{
    if (text.empty())
        return false;
    const char c = text[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || IsQuote(c);
}

DescParser::DescParser() = default;
DescParser::~DescParser() = default;

bool DescParser::Error(const std::string& text)
{
    if (mError.empty())
        mError = text;
    return false;
}

DataElement* DescParser::FindDefine(const std::string& name)
{
    const auto it = mDefineMap.find(StringToUpper(name));
    return it == mDefineMap.end() ? nullptr : it->second.get();
}

bool DescParser::LoadDescriptor(const std::string& path)
{
    mCurrentLine = 0;
    mError.clear();
    mCurrentCommand.clear();
    mResolvedSize = 0;

    if (!EncodingParser::OpenFile(path))
        return Error("Unable to open file: " + path);
    mLoading = true;

    int lineCounter = 0;
    bool ok = true;
    while (ok && !EndOfFile()) {
        bool atLineStart = true;
        bool inComment = false;
        bool inSingleQuotes = false;
        bool inDoubleQuotes = false;
        bool backslashPending = false;
        const auto add = [&](wchar_t c) {
            if (mCurrentCommand.empty())
                mCurrentLine = lineCounter + 1;
            mCurrentCommand += c;
        };

        for (;;) {
            wchar_t c = 0;
            const GetCharReturnType result = GetNextChar(&c);
            if (result == INVALID_CHARACTER) {
                ok = Error("Invalid Character");
                break;
            }
            if (result == FAILURE) {
                ok = Error("Internal Error");
                break;
            }
            if (result == END_OF_FILE)
                break;
            if (c == L'\r')
                continue;
            if (c == L'\n')
                ++lineCounter;

            if (inComment) {
                if (c == L'\n') {
                    inComment = false;
                    atLineStart = true;
                }
                continue;
            }
            if (atLineStart) {
                if (c == L' ' || c == L'\t' || c == L'\n')
                    continue;
                atLineStart = false;
                if (c == L'#') {
                    inComment = true;
                    continue;
                }
            }
            if (c == L'\n')
                atLineStart = true;

            if (backslashPending) {
                add(L'\\');
                add(c);
                backslashPending = false;
                continue;
            }
            if ((inSingleQuotes || inDoubleQuotes) && c == L'\\') {
                backslashPending = true;
                continue;
            }
            if (c == L'\'' && !inDoubleQuotes) {
                inSingleQuotes = !inSingleQuotes;
            } else if (c == L'"' && !inSingleQuotes) {
                inDoubleQuotes = !inDoubleQuotes;
            } else if (c == L';' && !inSingleQuotes && !inDoubleQuotes) {
                break;
            }
            add(c);
        }

        if (ok && !mCurrentCommand.empty() && !ParseCommandLine(mCurrentCommand))
            ok = false;
        mCurrentCommand.clear();
    }

    mCurrentCommand.clear();
    CloseFile();
    mCurrentLine = 0;
    mLoading = false;
    return ok;
}

bool DescParser::ParseCommandLine(const std::wstring& command)
{
    ListDataElement list;
    std::size_t position = 0;
    if (!ParseToList(command, list, false, position))
        return false;
    if (list.mElementVector.empty())
        return true;
    if (list.mElementVector.front()->mIsList)
        return Error("Missing Command");
    return HandleCommand(list);
}

bool DescParser::ParseToList(const std::wstring& text, ListDataElement& list, bool inList, std::size_t& position)
{
    return ParseToListAt(text, list, inList, position, 0);
}

bool DescParser::ParseToListAt(const std::wstring& text, ListDataElement& list, bool inList,
                               std::size_t& position, int depth)
{
    bool inSingleQuotes = false;
    bool inDoubleQuotes = false;
    SingleDataElement* current = nullptr;  // the token being read
    SingleDataElement* lastSingle = nullptr; // the token read last, for "="
    int lastSingleDepth = depth + 1;
    SingleDataElement* named = nullptr;      // waiting for its value
    int namedDepth = 0;

    // Attaches a new element as the waiting named element's value, or as an item.
    const auto attach = [&](std::unique_ptr<DataElement> element) {
        if (named != nullptr) {
            named->mValue = std::move(element);
            named = nullptr;
        } else {
            list.mElementVector.push_back(std::move(element));
        }
    };
    const auto nextDepth = [&]() { return named != nullptr ? namedDepth + 1 : depth + 1; };

    while (position < text.size()) {
        const char c = Narrow(text[position++]);
        if (!inSingleQuotes && !inDoubleQuotes) {
            if (c == ' ' || c == '\t' || c == '\n' || c == ',') {
                current = nullptr;
                continue;
            }
            if (c == ')') {
                if (inList)
                    return true;
                return Error("Unexpected List End");
            }
            if (c == '(') {
                if (current != nullptr)
                    return Error("Unexpected List Start");
                const int listDepth = nextDepth();
                if (listDepth > kMaxDepth)
                    return Error("List Nesting Too Deep");
                auto sublist = std::make_unique<ListDataElement>();
                ListDataElement& filled = *sublist;
                attach(std::move(sublist));
                lastSingle = nullptr;
                if (!ParseToListAt(text, filled, true, position, listDepth))
                    return false;
                continue;
            }
            if (c == '=' && lastSingle != nullptr) {
                named = lastSingle;
                namedDepth = lastSingleDepth;
                current = nullptr;
                continue;
            }
        }

        if (current == nullptr) {
            const int elementDepth = nextDepth();
            if (elementDepth > kMaxDepth)
                return Error("List Nesting Too Deep");
            auto single = std::make_unique<SingleDataElement>();
            current = single.get();
            lastSingle = current;
            lastSingleDepth = elementDepth;
            attach(std::move(single));
        }
        if (c == '\\') {
            // The next character belongs to the token; it toggles no quotes.
            current->mString += c;
            if (position < text.size())
                current->mString += Narrow(text[position++]);
            continue;
        }
        if (c == '\'' && !inDoubleQuotes)
            inSingleQuotes = !inSingleQuotes;
        else if (c == '"' && !inSingleQuotes)
            inDoubleQuotes = !inDoubleQuotes;
        current->mString += c;
    }

    if (inSingleQuotes)
        return Error("Unterminated Single Quotes");
    if (inDoubleQuotes)
        return Error("Unterminated Double Quotes");
    if (inList)
        return Error("Unterminated List");
    return true;
}

std::string DescParser::Unquote(const std::string& text)
{
    if (text.empty() || !IsQuote(text[0]))
        return text;
    const char quote = text[0];
    if (text.size() <= 2)
        return std::string();

    std::string out;
    const std::size_t last = text.size() - 1;
    bool previousWasQuote = false; // an unescaped quote character
    for (std::size_t i = 1; i < last; ++i) {
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 < last)
                out += text[++i];
            previousWasQuote = false;
            continue;
        }
        if (c == quote) {
            // A doubled quote inside the quotes stands for one.
            if (i == 1 || previousWasQuote)
                out += c;
            previousWasQuote = true;
            continue;
        }
        out += c;
        previousWasQuote = false;
    }
    return out;
}

bool DescParser::ChargeResolved(const DataElement& element, int depth)
{
    if (depth + Height(element) > kMaxDepth)
        return Error("List Nesting Too Deep");
    if (!mLoading)
        return true;
    mResolvedSize += Size(element);
    if (mResolvedSize > kMaxResolvedSize)
        return Error("Definitions Too Large");
    return true;
}

bool DescParser::ResolveDataList(const ListDataElement& source, ListDataElement& target)
{
    return ResolveDataListAt(source, target, 0);
}

bool DescParser::ResolveDataListAt(const ListDataElement& source, ListDataElement& target, int depth)
{
    target.mElementVector.clear();
    for (const auto& item : source.mElementVector) {
        if (item->mIsList) {
            auto sublist = std::make_unique<ListDataElement>();
            if (!ChargeResolved(*sublist, depth) ||
                !ResolveDataListAt(static_cast<const ListDataElement&>(*item), *sublist, depth + 1))
                return false;
            target.mElementVector.push_back(std::move(sublist));
            continue;
        }
        const std::string& text = static_cast<const SingleDataElement&>(*item).mString;
        if (text.empty())
            continue;
        std::unique_ptr<DataElement> resolved;
        if (IsQuote(text[0])) {
            resolved = std::make_unique<SingleDataElement>(Unquote(text));
        } else if (IsImmediateValue(text)) {
            resolved = std::make_unique<SingleDataElement>(text);
        } else {
            const DataElement* define = FindDefine(text);
            if (define == nullptr)
                return Error("Unable to Dereference \"" + text + "\"");
            if (!ChargeResolved(*define, depth))
                return false;
            target.mElementVector.push_back(define->Duplicate());
            continue;
        }
        if (!ChargeResolved(*resolved, depth))
            return false;
        target.mElementVector.push_back(std::move(resolved));
    }
    return true;
}

bool DescParser::DataToString(const DataElement& element, std::string& out)
{
    out.clear();
    if (element.mIsList)
        return false;
    const auto& single = static_cast<const SingleDataElement&>(element);
    if (single.mValue)
        return false;
    if (const DataElement* define = FindDefine(single.mString)) {
        if (define->mIsList)
            return false;
        out = Unquote(static_cast<const SingleDataElement&>(*define).mString);
        return true;
    }
    out = Unquote(single.mString);
    return true;
}

bool DescParser::DataToInt(const DataElement& element, int& out)
{
    out = 0;
    std::string text;
    if (!DataToString(element, text))
        return false;
    return StringToInt(text, out);
}

bool DescParser::DataToList(const DataElement& element, ListDataElement& out)
{
    if (element.mIsList)
        return ResolveDataList(static_cast<const ListDataElement&>(element), out);
    const DataElement* define = FindDefine(static_cast<const SingleDataElement&>(element).mString);
    if (define == nullptr || !define->mIsList)
        return false;
    if (!ChargeResolved(*define, 0))
        return false;
    out.AssignCopies(static_cast<const ListDataElement&>(*define).mElementVector);
    return true;
}

bool DescParser::DataToStringVector(const DataElement& element, std::vector<std::string>& out)
{
    out.clear();
    ListDataElement resolved;
    const ListDataElement* items = nullptr;
    if (element.mIsList) {
        if (!ResolveDataList(static_cast<const ListDataElement&>(element), resolved))
            return false;
        items = &resolved;
    } else {
        const std::string& name = static_cast<const SingleDataElement&>(element).mString;
        const DataElement* define = FindDefine(name);
        if (define == nullptr)
            return Error("Unable to Dereference \"" + name + "\"");
        if (!define->mIsList)
            return false;
        items = static_cast<const ListDataElement*>(define);
    }
    for (const auto& item : items->mElementVector) {
        if (item->mIsList) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<const SingleDataElement&>(*item).mString);
    }
    return true;
}

bool DescParser::DataToIntVector(const DataElement& element, std::vector<int>& out)
{
    out.clear();
    std::vector<std::string> texts;
    return DataToStringVector(element, texts) && ConvertEach(texts, out, StringToInt);
}

bool DescParser::DataToDoubleVector(const DataElement& element, std::vector<double>& out)
{
    out.clear();
    std::vector<std::string> texts;
    return DataToStringVector(element, texts) && ConvertEach(texts, out, StringToDouble);
}

std::string DescParser::DataElementToString(const DataElement& element)
{
    if (element.mIsList) {
        std::string text = "(";
        bool first = true;
        for (const auto& item : static_cast<const ListDataElement&>(element).mElementVector) {
            if (!first)
                text += ", ";
            text += DataElementToString(*item);
            first = false;
        }
        return text + ")";
    }
    const auto& single = static_cast<const SingleDataElement&>(element);
    if (single.mValue)
        return single.mString + "=" + DataElementToString(*single.mValue);
    return single.mString;
}

} // namespace Kova
