#include "framework/resources/XMLParser.h"

#include "framework/app/TextUtils.h"

#include <algorithm>

namespace Kova {

namespace {

bool IsWideBlank(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

char Narrow(wchar_t c) { return static_cast<char>(static_cast<unsigned>(c) & 0xFF); }

bool EndsWith(const std::string& text, const char* tail)
{
    const std::size_t n = std::char_traits<char>::length(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool InsertAttribute(std::map<std::string, std::string>& map, std::vector<std::string>& order,
                     const std::string& name, const std::string& value)
{
    const auto [it, inserted] = map.insert_or_assign(name, value);
    (void)it;
    if (inserted && name != "/")
        order.push_back(name);
    return inserted;
}

} // namespace

bool XMLParser::OpenFile(const std::string& path)
{
    if (!EncodingParser::OpenFile(path)) {
        mLineNum = 0;
        Fail("Unable to open file " + path);
        return false;
    }
    mFileName = path;
    Reset();
    return true;
}

void XMLParser::SetStringSource(const std::wstring& source)
{
    Reset();
    EncodingParser::SetStringSource(source);
}

void XMLParser::Reset()
{
    mSection.clear();
    mErrorText.clear();
    mHasFailed = false;
    mLineNum = 1;
}

void XMLParser::Fail(const std::string& text)
{
    mHasFailed = true;
    mErrorText = text;
}

bool XMLParser::AddAttribute(const std::string& name, XMLElement& element, const std::string& value)
{
    return InsertAttribute(element.attributes, element.attributeOrder, name, value);
}

bool XMLParser::AddRawAttribute(const std::string& name, XMLElement& element, const std::string& value)
{
    return InsertAttribute(element.rawAttributes, element.rawAttributeOrder, name, value);
}

bool XMLParser::NextElement(XMLElement& element)
{
    for (;;) { // once more after each skipped comment
        element.Clear();
        element.section = mSection;

        bool inQuotes = false;
        bool quoteClosed = false;
        bool blankPending = false;
        bool attributePhase = false;
        bool afterEquals = false;
        std::wstring attributeName;
        std::wstring attributeValue;

        const auto storeAttribute = [&]() {
            AddAttribute(WideToNarrow(DecodeXmlEntitiesWide(attributeName)), element,
                         WideToNarrow(DecodeXmlEntitiesWide(attributeValue)));
            AddRawAttribute(WideToNarrow(attributeName), element, WideToNarrow(attributeValue));
        };

        bool complete = false;
        while (!complete) {
            wchar_t c = 0;
            const GetCharReturnType result = GetNextChar(&c);
            if (result == INVALID_CHARACTER) {
                Fail("Illegal Character");
                return false;
            }
            if (result == FAILURE) {
                Fail("Internal Error");
                return false;
            }
            if (result == END_OF_FILE) {
                if (element.kind != XMLElement::NONE)
                    Fail("Unexpected End of File");
                return false;
            }
            if (c == L'\n')
                ++mLineNum;

            if (element.kind == XMLElement::COMMENT) {
                element.instruction += Narrow(c);
                if (c == L'>' && EndsWith(element.instruction, "-->")) {
                    element.instruction.resize(element.instruction.size() - 3);
                    complete = true;
                }
                continue;
            }

            if (element.kind == XMLElement::INSTRUCTION) {
                std::string& target =
                    (!element.instruction.empty() || IsWideBlank(c)) ? element.instruction : element.value;
                target += Narrow(c);
                if (c == L'>' && EndsWith(target, "?>")) {
                    target.resize(target.size() - 2);
                    complete = true;
                }
                continue;
            }

            const bool inTag = element.kind == XMLElement::START_TAG || element.kind == XMLElement::END_TAG;
            bool ordinary = false;
            if (c == L'"') {
                inQuotes = !inQuotes;
                if (!inQuotes)
                    quoteClosed = true;
                if (inTag)
                    continue;
                ordinary = true;
            } else if (inQuotes) {
                ordinary = true;
            } else if (c == L'<') {
                if (element.kind == XMLElement::TEXT) {
                    PutChar(c);
                    complete = true;
                } else if (element.kind == XMLElement::NONE) {
                    element.kind = XMLElement::START_TAG;
                } else {
                    Fail("Unexpected '<'");
                    return false;
                }
            } else if (c == L'>') {
                if (element.kind == XMLElement::START_TAG) {
                    bool empty = false;
                    if (attributeName == L"/") {
                        empty = true;
                    } else if (!attributeName.empty()) {
                        storeAttribute();
                        const std::string name = WideToNarrow(DecodeXmlEntitiesWide(attributeName));
                        const std::string rawName = WideToNarrow(attributeName);
                        std::string& decoded = element.attributes[name];
                        if (!decoded.empty() && decoded.back() == '/') {
                            AddAttribute(name, element, decoded.substr(0, decoded.size() - 1));
                            empty = true;
                        }
                        std::string& raw = element.rawAttributes[rawName];
                        if (!raw.empty() && raw.back() == '/') {
                            AddRawAttribute(rawName, element, raw.substr(0, raw.size() - 1));
                            empty = true;
                        }
                    } else if (!element.value.empty() && element.value.back() == '/') {
                        element.value.pop_back();
                        empty = true;
                    }
                    if (empty) {
                        // The next call returns the matching end tag.
                        PutString(L"</" + NarrowToWide(element.value) + L">");
                        attributeName.clear();
                    }
                    const auto depth = mSection.empty() ? 0 : std::count(mSection.begin(), mSection.end(), '/') + 1;
                    if (depth >= kMaxDepth) {
                        Fail("Elements Nested Too Deeply");
                        return false;
                    }
                    if (!mSection.empty())
                        mSection += '/';
                    mSection += element.value;
                    complete = true;
                } else if (element.kind == XMLElement::END_TAG) {
                    const std::size_t slash = mSection.rfind('/');
                    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
                    if (mSection.empty()) {
                        Fail("Unexpected End");
                        return false;
                    }
                    const std::string component = mSection.substr(start);
                    if (element.value != component) {
                        Fail("End '" + element.value + "' Doesn't Match Start '" + component + "'");
                        return false;
                    }
                    mSection.resize(slash == std::string::npos ? 0 : slash);
                    complete = true;
                } else {
                    Fail("Unexpected '>'");
                    return false;
                }
            } else if (c == L'/' && element.kind == XMLElement::START_TAG && element.value.empty()) {
                element.kind = XMLElement::END_TAG;
            } else if (c == L'?' && element.kind == XMLElement::START_TAG && element.value.empty()) {
                element.kind = XMLElement::INSTRUCTION;
            } else if (IsWideBlank(c)) {
                if (!element.value.empty())
                    blankPending = true;
                if (element.kind == XMLElement::START_TAG && element.value == "!--")
                    element.kind = XMLElement::COMMENT;
            } else if (c <= 0x20) {
                Fail("Illegal Character");
                return false;
            } else {
                ordinary = true;
            }

            if (!ordinary)
                continue;

            if (element.kind == XMLElement::NONE)
                element.kind = XMLElement::TEXT;
            if (element.kind != XMLElement::START_TAG) {
                if (blankPending) {
                    element.value += ' ';
                    blankPending = false;
                }
                element.value += Narrow(c);
                continue;
            }

            if (blankPending) {
                if (!attributePhase) {
                    attributePhase = true; // the tag name is complete
                    afterEquals = false;
                } else if ((afterEquals && (!attributeValue.empty() || quoteClosed)) ||
                           (!afterEquals && c != L'=')) {
                    storeAttribute();
                    attributeName.clear();
                    attributeValue.clear();
                    afterEquals = false;
                }
                blankPending = false;
            }
            if (!attributePhase) {
                element.value += Narrow(c);
            } else if (c == L'=' && !inQuotes) {
                afterEquals = true;
                quoteClosed = false;
            } else {
                (afterEquals ? attributeValue : attributeName) += c;
            }
        }

        if (!attributeName.empty())
            storeAttribute();
        element.rawValue = element.value;
        element.value = DecodeXmlEntities(element.value);
        if (element.kind != XMLElement::COMMENT)
            return true;
    }
}

} // namespace Kova
