#pragma once

#include "framework/resources/EncodingParser.h"
#include "framework/resources/XMLElement.h"

#include <string>

namespace Kova {

// Pull reader of the framework's small XML dialect: each NextElement call
// delivers one start tag, end tag, text run or processing instruction and
// keeps the path of open elements, so end tags are checked. Comments are
// skipped; an empty-element tag reads as a start tag and then its end tag.
// Never throws: errors give false and keep their text.
class XMLParser : public EncodingParser {
public:
    // Elements may nest this deep; the path of open elements is copied into
    // every element read, so deeper nesting only costs time.
    static constexpr int kMaxDepth = 256;

    XMLParser() = default;
    ~XMLParser() override = default;

    bool OpenFile(const std::string& path) override;
    void SetStringSource(const std::wstring& source) override;

    // True with one element filled; false at a clean end of input (HasFailed
    // false) or after an error (HasFailed true).
    virtual bool NextElement(XMLElement& element);

    bool HasFailed() const { return mHasFailed; }
    const std::string& GetErrorText() const { return mErrorText; }
    int GetCurrentLineNum() const { return mLineNum; }
    const std::string& GetFileName() const { return mFileName; }
    const std::string& GetSection() const { return mSection; }

    void Reset();
    void Fail(const std::string& text);
    // Adds or replaces one attribute; true when the name was new. A name that
    // is just "/" is stored but kept out of the order list.
    static bool AddAttribute(const std::string& name, XMLElement& element, const std::string& value);
    static bool AddRawAttribute(const std::string& name, XMLElement& element, const std::string& value);

private:
    std::string mFileName;
    std::string mErrorText;
    int mLineNum = 0;
    bool mHasFailed = false;
    std::string mSection;
};

} // namespace Kova
