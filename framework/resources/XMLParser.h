#pragma once

#include "framework/resources/EncodingParser.h"
#include "framework/resources/XMLElement.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

// Pull reader of the framework's small XML dialect: each NextElement call
// delivers one start tag, end tag, text run or processing instruction and
// keeps the path of open elements, so end tags are checked. Comments are
// skipped; an empty-element tag reads as a start tag and then its end tag.
// Never throws: errors give false and keep their text.
//
// The characters come from memory: a string source, or a file read whole
// when it is opened (8-bit and UTF-8 files are decoded here a run at a
// time; UTF-16 files are read through the base's character source).
class XMLParser : public EncodingParser {
public:
    // Elements may nest this deep; the path of open elements is copied into
    // every element read, so deeper nesting only costs time.
    static constexpr int kMaxDepth = 256;

    XMLParser();
    ~XMLParser() override;

    void SetEncoding(Encoding encoding) override;
    bool OpenFile(const std::string& path) override;
    bool CloseFile() override;
    bool EndOfFile() override;
    void SetStringSource(const std::wstring& source) override;
    GetCharReturnType GetNextChar(wchar_t* character) override;
    bool PutChar(wchar_t character) override;
    bool PutString(const std::wstring& text) override;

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
    bool ReadElement(XMLElement& element);

    GetCharReturnType ReadChar(wchar_t& c)
    {
        if (!mPutBack.empty()) {
            c = mPutBack.back();
            mPutBack.pop_back();
            return SUCCESSFUL;
        }
        if (mFileTextPos < mFileText.size()) {
            c = mFileText[mFileTextPos++];
            return SUCCESSFUL;
        }
        return ReadFromFile(c);
    }
    GetCharReturnType ReadFromFile(wchar_t& c);
    bool DecodeFileRun();

    void ClearElement(XMLElement& element);
    bool StoreAttribute(XMLElement& element, bool tagEnd);
    bool StartTagEnded(XMLElement& element);
    bool EndTagEnded(const XMLElement& element);

    std::string mFileName;
    std::string mErrorText;
    int mLineNum = 0;
    bool mHasFailed = false;
    std::string mSection;

    // What is read next, last character first: the string source and what was put back.
    std::vector<wchar_t> mPutBack;
    // An 8-bit or UTF-8 file, its bytes and the decoded run being read.
    bool mFileOpen = false;
    bool mFileUtf8 = false;
    bool mMarkPending = false; // the first U+FEFF of a UTF-8 file is dropped
    std::vector<unsigned char> mFileBytes;  // the first mFileSize bytes are the file's
    std::size_t mFileSize = 0;
    std::size_t mBytePos = 0;
    std::wstring mFileText;
    std::size_t mFileTextPos = 0;
    bool mBaseFile = false; // a UTF-16 file, read through the base
    Encoding mForcedEncoding = ASCII;
    bool mEncodingForced = false;

    // The attribute being collected and its narrow forms, kept to reuse their room.
    std::wstring mAttributeName;
    std::wstring mAttributeValue;
    std::string mRawName;
    std::string mDecodedName;
    // The end tag that an empty-element tag owes the next call, when its name
    // reads back as itself; put back as characters if they are asked for.
    bool mEndPending = false;
    std::string mPendingEnd;
    void PutBackPendingEnd();
};

// The state that the readers built on XMLParser share: the reader of the parse
// in progress and the first error, recorded with the reader's line and file.
class XMLDocumentReader {
public:
    // Records the first error: the text, then " on Line N" while a reader with
    // a line above 0 exists, then " in File '...'" when it has a file name.
    // Always false.
    bool Fail(const std::string& text);
    bool HasFailed() const { return mHasFailed; }
    const std::string& GetErrorText() const { return mErrorText; }
    void ClearError();

    // Reads elements: start tags go to onStartTag (false stops), text fails with
    // "Element Not Expected '...'", instructions are passed over. With
    // stopAtEndTag an end tag ends the reading with true; otherwise end tags are
    // passed over. False at the end of the input or after an error.
    bool ReadElements(bool stopAtEndTag, const std::function<bool(const XMLElement&)>& onStartTag);
    // Ends the parse: takes the reader's own error, deletes the reader and
    // returns true when no error is recorded.
    bool Finish();
    // Reads the rest of a document whose top level holds sections named
    // `section` (unless the reader has already failed): each goes to
    // parseSection (false ends the reading), another start tag fails with
    // "Invalid Section '...'". Then Finish.
    bool ReadDocument(const std::string& section, const std::function<bool(const XMLElement&)>& parseSection);

    std::unique_ptr<XMLParser> reader;

private:
    std::string mErrorText;
    bool mHasFailed = false;
};

} // namespace Kova
