#include "framework/resources/XMLParser.h"

#include "framework/core/TextUtils.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/PakFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace Kova {

namespace {

// Characters decoded from a file per run (small enough for the heap).
constexpr std::size_t kFileRun = 1 << 14;
// The room of the last file read is kept for the next one: a file read again
// and again then takes no fresh memory, which the system would hand out
// zeroed a page at a time. Larger rooms are given back. (Never destroyed, so
// that parsers that outlive the statics can still give theirs back.)
constexpr std::size_t kKeptFileRoom = 8u << 20;

struct SpareFileRoom {
    std::mutex mutex;
    std::vector<unsigned char> bytes;
};

SpareFileRoom& Spare()
{
    static SpareFileRoom* const spare = new SpareFileRoom;
    return *spare;
}

std::vector<unsigned char> TakeFileRoom()
{
    std::vector<unsigned char> room;
    std::lock_guard lock(Spare().mutex);
    room.swap(Spare().bytes);
    return room;
}

void GiveBackFileRoom(std::vector<unsigned char>& room)
{
    if (room.empty())
        return;
    {
        std::lock_guard lock(Spare().mutex);
        if (room.size() <= kKeptFileRoom && room.size() > Spare().bytes.size())
            Spare().bytes.swap(room);
    }
    std::vector<unsigned char>().swap(room);
}

// A file read whole in binary, brought to what text mode reads: a CR that an
// LF follows is dropped, a lone CR is kept. (Reading through the text-mode
// stream a character at a time costs a good part of the parse.) The new size.
std::size_t DropCarriageReturns(unsigned char* bytes, std::size_t size)
{
    const unsigned char* const end = bytes + size;
    auto* const first = static_cast<unsigned char*>(std::memchr(bytes, '\r', size));
    if (first == nullptr)
        return size;
    unsigned char* out = first;
    const unsigned char* in = first;
    while (in != end) {
        // `in` is at a CR.
        if (in + 1 == end || in[1] != '\n')
            *out++ = '\r';
        ++in;
        const auto* next = static_cast<const unsigned char*>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
        const unsigned char* const stop = next != nullptr ? next : end;
        std::memmove(out, in, static_cast<std::size_t>(stop - in));
        out += stop - in;
        in = stop;
    }
    return static_cast<std::size_t>(out - bytes);
}

bool IsWideBlank(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

char Narrow(wchar_t c) { return static_cast<char>(static_cast<unsigned>(c) & 0xFF); }

void AppendNarrow(std::string& out, const wchar_t* begin, const wchar_t* end)
{
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(end - begin));
    for (char* o = out.data() + at; begin != end; ++begin, ++o)
        *o = Narrow(*begin);
}

// Outside quotes, a character that is ordinary wherever it comes in a tag or
// text: no blank or control character, and none of the characters that end
// or change a tag, an attribute or a tag kind.
bool IsPlainInTag(wchar_t c)
{
    return c > L' ' && c != L'"' && c != L'<' && c != L'>' && c != L'/' && c != L'?' && c != L'=';
}

// True when the narrowed text holds a '&'.
bool NarrowInto(const std::wstring& text, std::string& out)
{
    out.resize(text.size());
    bool ampersand = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = Narrow(text[i]);
        ampersand |= ch == '&';
        out[i] = ch;
    }
    return ampersand;
}

// Entities end at a ';', so nothing after the last ';' can be one: that tail is
// copied as it is instead of being searched again for every '&' in it.
template <class String, class Decode>
void DecodeEntitiesInto(const String& text, String& out, Decode decode)
{
    const std::size_t amp = text.find(typename String::value_type('&'));
    const std::size_t semicolon = text.rfind(typename String::value_type(';'));
    if (amp == String::npos || semicolon == String::npos || semicolon < amp) {
        out = text;
        return;
    }
    out = decode(text.substr(0, semicolon + 1));
    out.append(text, semicolon + 1, String::npos);
}

// How many bytes the character source consumes for an invalid UTF-8 sequence
// at `pos`: the lead byte and the bytes it read after it.
std::size_t InvalidUtf8Length(const unsigned char* bytes, std::size_t size, std::size_t pos)
{
    const unsigned lead = bytes[pos];
    if ((lead & 0xC0) != 0xC0 || lead >= 0xFC)
        return 1;
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 5;
    std::size_t used = 1;
    while (used < length && pos + used < size) {
        const unsigned byte = bytes[pos + used++];
        if ((byte & 0xC0) != 0x80)
            break;
    }
    return used;
}

// Attribute texts are decoded as 16-bit text, then cut to 8 bits. Only texts
// whose narrow form holds a '&' need it (a '&' in the text is one there too);
// the others decode to that form.
void DecodeAttributeText(const std::wstring& text, std::string& out)
{
    std::wstring decoded;
    DecodeEntitiesInto(text, decoded, [](const std::wstring& part) { return DecodeXmlEntitiesWide(part); });
    NarrowInto(decoded, out);
}

// The value as read becomes the raw value; the value is decoded in place
// (as it stands when it holds no '&').
void DecodeElementValue(XMLElement& element)
{
    element.rawValue = element.value;
    if (element.value.find('&') != std::string::npos)
        DecodeEntitiesInto(element.rawValue, element.value,
                           [](const std::string& text) { return DecodeXmlEntities(text); });
}

bool InsertAttribute(XMLAttributes& attributes, XMLNameList& order, std::string_view name, std::string_view value)
{
    const bool inserted = attributes.Assign(name, value);
    if (inserted && name != "/")
        order.push_back(name);
    return inserted;
}

} // namespace

XMLParser::XMLParser() = default;
XMLParser::~XMLParser()
{
    GiveBackFileRoom(mFileBytes);
}

void XMLParser::SetEncoding(Encoding encoding)
{
    EncodingParser::SetEncoding(encoding);
    if (encoding < ASCII || encoding > UTF_16_BE)
        return;
    mForcedEncoding = encoding;
    mEncodingForced = true;
}

bool XMLParser::OpenFile(const std::string& path)
{
    CloseFile();
    bool opened = false;
    if (PakFileHandle* file = PakFileOpen(path, "rb")) {
        // The whole file at once: reading it a character at a time through
        // the file functions costs several times the parse. The room grows
        // as it fills and is never cut to the size read.
        std::vector<unsigned char> bytes = TakeFileRoom();
        std::size_t size = 0;
        for (;;) {
            if (bytes.size() - size < (1 << 14))
                bytes.resize(std::max<std::size_t>(bytes.size() * 2, 1 << 16));
            const std::size_t got = PakFileRead(bytes.data() + size, 1, bytes.size() - size, file);
            if (got == 0)
                break;
            size += got;
        }
        // An archive's entries read the same in both modes; a file on disk
        // is read as text.
        if (!file->IsEntry())
            size = DropCarriageReturns(bytes.data(), size);
        PakFileClose(file);

        Encoding encoding = mForcedEncoding;
        if (!mEncodingForced) {
            encoding = ASCII;
            if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
                encoding = UTF_16;
            else if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
                encoding = UTF_8;
        }
        if (encoding == UTF_16 || encoding == UTF_16_LE || encoding == UTF_16_BE) {
            GiveBackFileRoom(bytes);
            mBaseFile = EncodingParser::OpenFile(path);
            opened = mBaseFile;
        } else {
            mFileBytes = std::move(bytes);
            mFileSize = size;
            mFileUtf8 = encoding == UTF_8;
            mMarkPending = true;
            mFileOpen = true;
            opened = true;
        }
    }
    if (!opened) {
        mLineNum = 0;
        Fail("Unable to open file " + path);
        return false;
    }
    mFileName = path;
    Reset();
    return true;
}

bool XMLParser::CloseFile()
{
    const bool wasOpen = mFileOpen || mBaseFile;
    mFileOpen = false;
    mBaseFile = false;
    GiveBackFileRoom(mFileBytes);
    mFileSize = 0;
    mBytePos = 0;
    mFileText.clear();
    mFileTextPos = 0;
    EncodingParser::CloseFile();
    return wasOpen;
}

void XMLParser::PutBackPendingEnd()
{
    if (!mEndPending)
        return;
    mEndPending = false;
    mPutBack.push_back(L'>');
    for (auto it = mPendingEnd.rbegin(); it != mPendingEnd.rend(); ++it)
        mPutBack.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*it)));
    mPutBack.push_back(L'/');
    mPutBack.push_back(L'<');
}

bool XMLParser::EndOfFile()
{
    PutBackPendingEnd();
    if (!mPutBack.empty() || mFileTextPos < mFileText.size())
        return false;
    if (mBaseFile)
        return EncodingParser::EndOfFile();
    return mBytePos >= mFileSize;
}

void XMLParser::SetStringSource(const std::wstring& source)
{
    Reset();
    mEndPending = false;
    if (mFileOpen || mBaseFile || mFileTextPos < mFileText.size()) {
        // Read before what is left of the open file.
        mPutBack.assign(source.rbegin(), source.rend());
        return;
    }
    mPutBack.clear();
    mFileText = source;
    mFileTextPos = 0;
}

EncodingParser::GetCharReturnType XMLParser::GetNextChar(wchar_t* character)
{
    if (!character)
        return FAILURE;
    PutBackPendingEnd();
    return ReadChar(*character);
}

bool XMLParser::PutChar(wchar_t character)
{
    PutBackPendingEnd();
    mPutBack.push_back(character);
    return true;
}

bool XMLParser::PutString(const std::wstring& text)
{
    PutBackPendingEnd();
    mPutBack.insert(mPutBack.end(), text.rbegin(), text.rend());
    return true;
}

EncodingParser::GetCharReturnType XMLParser::ReadFromFile(wchar_t& c)
{
    if (mBaseFile)
        return EncodingParser::GetNextChar(&c);
    if (!mFileOpen)
        return END_OF_FILE;
    mFileText.clear();
    mFileTextPos = 0;
    while (mFileText.empty()) {
        if (mBytePos >= mFileSize)
            return END_OF_FILE;
        if (!DecodeFileRun())
            return INVALID_CHARACTER;
    }
    c = mFileText[mFileTextPos++];
    return SUCCESSFUL;
}

// Decodes the next run of the file into mFileText. False when the run starts
// with an invalid sequence (which is then stepped over); a run ends before one.
bool XMLParser::DecodeFileRun()
{
    const std::size_t size = mFileSize;
    if (!mFileUtf8) {
        const std::size_t end = std::min(size, mBytePos + kFileRun);
        mFileText.assign(mFileBytes.begin() + static_cast<std::ptrdiff_t>(mBytePos),
                         mFileBytes.begin() + static_cast<std::ptrdiff_t>(end));
        mBytePos = end;
        return true;
    }
    while (mFileText.size() < kFileRun && mBytePos < size) {
        const unsigned char byte = mFileBytes[mBytePos];
        if (byte < 0x80) {
            mFileText += static_cast<wchar_t>(byte);
            ++mBytePos;
            continue;
        }
        const std::uint8_t* p = mFileBytes.data() + mBytePos;
        wchar_t decoded = 0;
        const std::size_t used = DecodeUtf8Char(&p, size - mBytePos, &decoded);
        if (used == 0) {
            if (!mFileText.empty())
                return true;
            mBytePos += InvalidUtf8Length(mFileBytes.data(), size, mBytePos);
            return false;
        }
        mBytePos += used;
        // Only a three-byte sequence is U+FEFF itself; longer ones merely end in it.
        if (decoded == 0xFEFF && used == 3 && mMarkPending) {
            mMarkPending = false;
            continue;
        }
        mFileText += decoded;
    }
    return true;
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

void XMLParser::ClearElement(XMLElement& element)
{
    element.kind = XMLElement::NONE;
    element.section = mSection;
    element.value.clear();
    element.rawValue.clear();
    element.instruction.clear();
    element.attributes.clear();
    element.attributeOrder.clear();
    element.rawAttributes.clear();
    element.rawAttributeOrder.clear();
}

// The attribute collected, narrowed and decoded, into both maps. At the '>'
// of a start tag a '/' that ends the value (in either form) is cut off and
// makes the tag an empty-element tag: true then.
bool XMLParser::StoreAttribute(XMLElement& element, bool tagEnd)
{
    const bool nameHasEntity = NarrowInto(mAttributeName, mRawName);
    if (nameHasEntity)
        DecodeAttributeText(mAttributeName, mDecodedName);
    const std::string& name = nameHasEntity ? mDecodedName : mRawName;

    // The values are narrowed and decoded straight into their entries.
    bool added = false;
    std::string& raw = element.rawAttributes.ValueOf(mRawName, added);
    if (added && mRawName != "/")
        element.rawAttributeOrder.push_back(mRawName);
    std::string& decoded = element.attributes.ValueOf(name, added);
    if (added && name != "/")
        element.attributeOrder.push_back(name);

    bool empty = false;
    const bool valueHasEntity = NarrowInto(mAttributeValue, raw);
    if (tagEnd && !raw.empty() && raw.back() == '/') {
        raw.pop_back();
        empty = true;
    }
    if (valueHasEntity) {
        DecodeAttributeText(mAttributeValue, decoded);
        if (tagEnd && !decoded.empty() && decoded.back() == '/') {
            decoded.pop_back();
            empty = true;
        }
    } else {
        decoded.assign(raw);
    }
    return empty;
}

// The '>' of a start tag; false after an error.
bool XMLParser::StartTagEnded(XMLElement& element)
{
    bool empty = false;
    if (mAttributeName == L"/") {
        empty = true;
    } else if (!mAttributeName.empty()) {
        empty = StoreAttribute(element, true);
    } else if (!element.value.empty() && element.value.back() == '/') {
        element.value.pop_back();
        empty = true;
    }
    if (empty) {
        // The next call returns the matching end tag: made there directly when
        // its characters would read back as the same name, else read from
        // characters put back.
        mPendingEnd = element.value;
        mEndPending = true;
        if (!std::all_of(mPendingEnd.begin(), mPendingEnd.end(),
                         [](char ch) { return IsPlainInTag(static_cast<unsigned char>(ch)); }))
            PutBackPendingEnd();
    }
    mAttributeName.clear(); // stored
    const auto depth = mSection.empty() ? 0 : std::count(mSection.begin(), mSection.end(), '/') + 1;
    if (depth >= kMaxDepth) {
        Fail("Elements Nested Too Deeply");
        return false;
    }
    if (!mSection.empty())
        mSection += '/';
    mSection += element.value;
    return true;
}

// The '>' of an end tag; false after an error.
bool XMLParser::EndTagEnded(const XMLElement& element)
{
    if (mSection.empty()) {
        Fail("Unexpected End");
        return false;
    }
    const std::size_t slash = mSection.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (mSection.compare(start, std::string::npos, element.value) != 0) {
        Fail("End '" + element.value + "' Doesn't Match Start '" + mSection.substr(start) + "'");
        return false;
    }
    mSection.resize(slash == std::string::npos ? 0 : slash);
    return true;
}

bool XMLParser::NextElement(XMLElement& element)
{
    return ReadElement(element);
}

bool XMLParser::ReadElement(XMLElement& element)
{
    for (;;) { // once more after each skipped comment
        ClearElement(element);
        if (mEndPending) {
            // The end tag of an empty-element tag, as its characters would read.
            mEndPending = false;
            element.kind = XMLElement::END_TAG;
            element.value.swap(mPendingEnd);
            if (!EndTagEnded(element))
                return false;
            DecodeElementValue(element);
            return true;
        }

        bool inQuotes = false;
        bool quoteClosed = false;
        bool blankPending = false;
        bool attributePhase = false;
        bool afterEquals = false;
        mAttributeName.clear();
        mAttributeValue.clear();

        bool complete = false;
        while (!complete) {
            // Runs of characters that only extend the text being collected,
            // and runs of blanks, are taken whole from the buffer; each
            // character would go the same way below.
            if (mPutBack.empty() && mFileTextPos < mFileText.size() && element.kind <= XMLElement::TEXT) {
                const wchar_t* const begin = mFileText.data() + mFileTextPos;
                const wchar_t* const end = mFileText.data() + mFileText.size();
                const wchar_t* at = begin;
                // The quotes of a tag, and the '=' between an attribute's name
                // and value, as the character loop below takes them.
                if (*at == L'"' && (element.kind == XMLElement::START_TAG || element.kind == XMLElement::END_TAG)) {
                    inQuotes = !inQuotes;
                    quoteClosed = quoteClosed || !inQuotes;
                    ++mFileTextPos;
                    continue;
                }
                if (*at == L'=' && !inQuotes && element.kind == XMLElement::START_TAG && attributePhase &&
                    !afterEquals) {
                    blankPending = false;
                    afterEquals = true;
                    quoteClosed = false;
                    ++mFileTextPos;
                    continue;
                }
                if (!inQuotes && IsWideBlank(*at) &&
                    !(element.kind == XMLElement::START_TAG && element.value == "!--")) {
                    // A run of blanks counts as one; it only marks a pending blank.
                    int lines = 0;
                    for (; at != end && IsWideBlank(*at); ++at)
                        lines += *at == L'\n';
                    mLineNum += lines;
                    blankPending = blankPending || !element.value.empty();
                    mFileTextPos += static_cast<std::size_t>(at - begin);
                    continue;
                }
                if (inQuotes) {
                    if (!blankPending) {
                        int lines = 0;
                        for (; at != end && *at != L'"'; ++at)
                            lines += *at == L'\n';
                        mLineNum += lines;
                    }
                } else {
                    while (at != end && IsPlainInTag(*at))
                        ++at;
                }
                if (at != begin && element.kind != XMLElement::NONE) {
                    if (blankPending) {
                        // The blank before a plain character outside quotes.
                        if (element.kind != XMLElement::START_TAG) {
                            element.value += ' ';
                        } else if (!attributePhase) {
                            attributePhase = true; // the tag name is complete
                            afterEquals = false;
                        } else {
                            // A blank between attributes (the character is not '=').
                            if (!afterEquals || !mAttributeValue.empty() || quoteClosed) {
                                StoreAttribute(element, false);
                                mAttributeName.clear();
                                mAttributeValue.clear();
                                afterEquals = false;
                            }
                        }
                        blankPending = false;
                    }
                    if (element.kind == XMLElement::START_TAG && attributePhase)
                        (afterEquals ? mAttributeValue : mAttributeName).append(begin, static_cast<std::size_t>(at - begin));
                    else
                        AppendNarrow(element.value, begin, at);
                    mFileTextPos += static_cast<std::size_t>(at - begin);
                    continue;
                }
            }

            wchar_t c = 0;
            const GetCharReturnType result = ReadChar(c);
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
                const std::string& text = element.instruction;
                if (c == L'>' && text.size() >= 3 && text[text.size() - 3] == '-' && text[text.size() - 2] == '-') {
                    element.instruction.resize(text.size() - 3);
                    complete = true;
                }
                continue;
            }

            if (element.kind == XMLElement::INSTRUCTION) {
                std::string& target =
                    (!element.instruction.empty() || IsWideBlank(c)) ? element.instruction : element.value;
                target += Narrow(c);
                if (c == L'>' && target.size() >= 2 && target[target.size() - 2] == '?') {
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
                    mPutBack.push_back(c);
                    complete = true;
                } else if (element.kind == XMLElement::NONE) {
                    element.kind = XMLElement::START_TAG;
                } else {
                    Fail("Unexpected '<'");
                    return false;
                }
            } else if (c == L'>') {
                if (element.kind == XMLElement::START_TAG) {
                    if (!StartTagEnded(element))
                        return false;
                } else if (element.kind == XMLElement::END_TAG) {
                    if (!EndTagEnded(element))
                        return false;
                } else {
                    Fail("Unexpected '>'");
                    return false;
                }
                complete = true;
            } else if (c == L'/' && element.kind == XMLElement::START_TAG && element.value.empty()) {
                element.kind = XMLElement::END_TAG;
            } else if (c == L'?' && element.kind == XMLElement::START_TAG && element.value.empty()) {
                element.kind = XMLElement::INSTRUCTION;
            } else if (IsWideBlank(c)) {
                if (!element.value.empty())
                    blankPending = true;
                if (element.kind == XMLElement::START_TAG && element.value.size() == 3 &&
                    element.value.compare(0, 3, "!--", 3) == 0)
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
                } else if ((afterEquals && (!mAttributeValue.empty() || quoteClosed)) ||
                           (!afterEquals && c != L'=')) {
                    StoreAttribute(element, false);
                    mAttributeName.clear();
                    mAttributeValue.clear();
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
                (afterEquals ? mAttributeValue : mAttributeName) += c;
            }
        }

        DecodeElementValue(element);
        if (element.kind != XMLElement::COMMENT)
            return true;
    }
}

bool XMLDocumentReader::Fail(const std::string& text)
{
    if (mHasFailed)
        return false;
    mHasFailed = true;
    mErrorText = text;
    if (reader) {
        if (reader->GetCurrentLineNum() > 0)
            mErrorText += " on Line " + std::to_string(reader->GetCurrentLineNum());
        if (!reader->GetFileName().empty())
            mErrorText += " in File '" + reader->GetFileName() + "'";
    }
    return false;
}

void XMLDocumentReader::ClearError()
{
    mHasFailed = false;
    mErrorText.clear();
}

bool XMLDocumentReader::ReadElements(bool stopAtEndTag, const std::function<bool(const XMLElement&)>& onStartTag)
{
    XMLElement element;
    while (reader->NextElement(element)) {
        if (element.kind == XMLElement::START_TAG) {
            if (!onStartTag(element))
                return false;
        } else if (element.kind == XMLElement::TEXT) {
            return Fail("Element Not Expected '" + element.value + "'");
        } else if (element.kind == XMLElement::END_TAG && stopAtEndTag) {
            return true;
        }
    }
    return false;
}

bool XMLDocumentReader::Finish()
{
    if (reader->HasFailed())
        Fail(reader->GetErrorText());
    reader.reset();
    return !mHasFailed;
}

bool XMLDocumentReader::ReadDocument(const std::string& section,
                                     const std::function<bool(const XMLElement&)>& parseSection)
{
    if (!reader->HasFailed()) {
        // End tags at the top level are passed over, so sections after the
        // root's end are still read.
        ReadElements(false, [&](const XMLElement& element) {
            if (element.value != section)
                return Fail("Invalid Section '" + element.value + "'");
            return parseSection(element);
        });
    }
    return Finish();
}

} // namespace Kova
