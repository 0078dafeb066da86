#include "platform/Registry.h"

#include "platform/KeptFiles.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kMaxValueSize = std::size_t(1) << 20;
constexpr std::size_t kMaxFileSize = std::size_t(64) << 20;
constexpr std::size_t kMaxFileNameLength = 200;

struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string bytes;
};

struct Section {
    std::string path; // sub-key names joined by '\'; empty for the product key itself
    std::vector<Value> values;
};

struct Store {
    bool exists = false;
    bool unusable = false; // something other than a file is in the way
    bool damaged = false;
    std::string original; // the file's bytes when it was damaged
    std::vector<Section> sections;
};

struct KeyPath {
    HKEY root = nullptr;
    std::vector<std::string> names; // every key name after the root
};

struct OpenKey {
    KeyPath path;
    REGSAM access = 0;
};

std::mutex gMutex;
std::map<std::uintptr_t, OpenKey> gKeys;
std::uintptr_t gNextKey = 0x1000;

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool IsRoot(HKEY key)
{
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

std::vector<std::string> SplitKeyPath(const std::string& text)
{
    std::vector<std::string> names;
    std::string current;
    for (const char c : text) {
        if (c == '\\') {
            if (!current.empty())
                names.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        names.push_back(current);
    return names;
}

// The product key (maker and product) and the deeper sub-key of a path.
void SplitProduct(const std::vector<std::string>& names, std::vector<std::string>* product, std::string* sub)
{
    std::size_t first = 0;
    if (!names.empty() && EqualNoCase(names[0], "SOFTWARE"))
        first = 1;
    product->clear();
    sub->clear();
    for (std::size_t i = first; i < names.size(); ++i) {
        if (product->size() < 2) {
            product->push_back(names[i]);
        } else {
            if (!sub->empty())
                *sub += '\\';
            *sub += names[i];
        }
    }
}

std::string ConfigFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config";
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return std::string(found->pw_dir) + "/.config";
    return {};
}

std::string EncodeName(const std::string& name)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char raw : name) {
        const char c = LowerAscii(raw);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string FileFor(HKEY root, const std::vector<std::string>& product)
{
    if (product.empty() || !IsRoot(root))
        return {};
    const std::string folder = ConfigFolder();
    if (folder.empty())
        return {};
    std::string name;
    for (const std::string& part : product) {
        if (!name.empty())
            name += '-';
        name += EncodeName(part);
    }
    if (name.size() > kMaxFileNameLength) {
        // Keep long names distinct without passing the file-name limit.
        std::uint64_t hash = 1469598103934665603ull;
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "~%016llx", static_cast<unsigned long long>(hash));
        name = name.substr(0, kMaxFileNameLength - 20) + suffix;
    }
    name += root == HKEY_LOCAL_MACHINE ? ".machine.reg" : ".reg";
    return folder + "/" + name;
}

// ---- The text format -------------------------------------------------------
// [""]                       the product key itself
// ["Test3D"]                 a sub-key (names joined by '\')
// "Name"=dword:0000002a      a REG_DWORD of 4 bytes
// "Name"=sz:"text"           a REG_SZ, its bytes exactly
// "Name"=hex:01,02           a REG_BINARY
// "Name"=hex(7):00           any other type or size
// Quoted text escapes '"', '\' and every byte outside ' '..'~' as \xHH.

std::string Quote(const std::string& bytes)
{
    static const char* const kHex = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte <= 0x7E) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    out += '"';
    return out;
}

// Exactly `count` hexadecimal digits at text[at]; false when any is missing or not a digit.
bool ReadHexDigits(const std::string& text, std::size_t at, std::size_t count, std::uint32_t* value)
{
    if (at > text.size() || text.size() - at < count)
        return false;
    const char* const first = text.data() + at;
    const char* const last = first + count;
    const auto [end, error] = std::from_chars(first, last, *value, 16);
    return error == std::errc() && end == last;
}

bool Unquote(const std::string& line, std::size_t* pos, std::string* out)
{
    std::size_t i = *pos;
    if (i >= line.size() || line[i] != '"')
        return false;
    ++i;
    out->clear();
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
            *pos = i + 1;
            return true;
        }
        if (c != '\\') {
            *out += c;
            ++i;
            continue;
        }
        if (i + 1 >= line.size())
            return false;
        const char e = line[i + 1];
        if (e == '"' || e == '\\') {
            *out += e;
            i += 2;
        } else if (std::uint32_t byte = 0; e == 'x' && i + 3 < line.size() && ReadHexDigits(line, i + 2, 2, &byte)) {
            *out += static_cast<char>(byte);
            i += 4;
        } else {
            return false;
        }
    }
    return false;
}

bool ParseHexBytes(const std::string& text, std::string* out)
{
    out->clear();
    if (text.empty())
        return true;
    std::size_t i = 0;
    for (;;) {
        std::uint32_t byte = 0;
        if (!ReadHexDigits(text, i, 2, &byte))
            return false;
        *out += static_cast<char>(byte);
        i += 2;
        if (i == text.size())
            return true;
        if (text[i] != ',')
            return false;
        ++i;
    }
}

bool ParseValue(const std::string& line, Value* value)
{
    std::size_t pos = 0;
    if (!Unquote(line, &pos, &value->name) || pos >= line.size() || line[pos] != '=')
        return false;
    const std::string rest = line.substr(pos + 1);
    if (rest.rfind("dword:", 0) == 0) {
        const std::string digits = rest.substr(6);
        if (digits.size() != 8)
            return false;
        std::uint32_t number = 0;
        if (!ReadHexDigits(digits, 0, digits.size(), &number))
            return false;
        value->type = REG_DWORD;
        value->bytes.assign(4, '\0');
        for (int i = 0; i < 4; ++i)
            value->bytes[static_cast<std::size_t>(i)] = static_cast<char>((number >> (8 * i)) & 0xFF);
        return true;
    }
    if (rest.rfind("sz:", 0) == 0) {
        std::size_t p = 3;
        if (!Unquote(rest, &p, &value->bytes) || p != rest.size())
            return false;
        value->type = REG_SZ;
        return true;
    }
    if (rest.rfind("hex:", 0) == 0) {
        value->type = REG_BINARY;
        return ParseHexBytes(rest.substr(4), &value->bytes);
    }
    if (rest.rfind("hex(", 0) == 0) {
        const std::size_t close = rest.find("):");
        if (close == std::string::npos || close == 4 || close > 14)
            return false;
        unsigned long long type = 0;
        for (std::size_t i = 4; i < close; ++i) {
            if (rest[i] < '0' || rest[i] > '9')
                return false;
            type = type * 10 + static_cast<unsigned>(rest[i] - '0');
        }
        if (type > 0xFFFFFFFFull)
            return false;
        value->type = static_cast<DWORD>(type);
        return ParseHexBytes(rest.substr(close + 2), &value->bytes);
    }
    return false;
}

std::string FormatValue(const Value& value)
{
    static const char* const kHex = "0123456789abcdef";
    std::string line = Quote(value.name) + "=";
    if (value.type == REG_DWORD && value.bytes.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | static_cast<unsigned char>(value.bytes[static_cast<std::size_t>(i)]);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08x", number);
        return line + "dword:" + digits;
    }
    if (value.type == REG_SZ)
        return line + "sz:" + Quote(value.bytes);
    line += value.type == REG_BINARY ? "hex:" : "hex(" + std::to_string(value.type) + "):";
    for (std::size_t i = 0; i < value.bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value.bytes[i]);
        if (i != 0)
            line += ',';
        line += kHex[byte >> 4];
        line += kHex[byte & 15];
    }
    return line;
}

Section* FindSection(Store& store, const std::string& path)
{
    for (Section& section : store.sections)
        if (EqualNoCase(section.path, path))
            return &section;
    return nullptr;
}

Section& EnsureSection(Store& store, const std::string& path)
{
    if (Section* section = FindSection(store, path))
        return *section;
    store.sections.push_back(Section{path, {}});
    return store.sections.back();
}

Value* FindValue(Section& section, const std::string& name)
{
    for (Value& value : section.values)
        if (EqualNoCase(value.name, name))
            return &value;
    return nullptr;
}

bool KeyExists(Store& store, const std::string& sub)
{
    if (!store.exists)
        return false;
    if (sub.empty())
        return true;
    for (const Section& section : store.sections) {
        if (EqualNoCase(section.path, sub))
            return true;
        if (section.path.size() > sub.size() && section.path[sub.size()] == '\\' &&
            EqualNoCase(section.path.substr(0, sub.size()), sub))
            return true;
    }
    return false;
}

Store Load(const std::string& file)
{
    Store store;
    FILE* in = std::fopen(file.c_str(), "rbe");
    if (in == nullptr) {
        struct stat info;
        store.unusable = ::stat(file.c_str(), &info) == 0;
        return store;
    }
    struct stat info;
    if (::fstat(::fileno(in), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(in);
        store.unusable = true;
        return store;
    }
    store.exists = true;
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        bytes.append(buffer, n);
        if (bytes.size() > kMaxFileSize)
            break;
    }
    const bool readError = std::ferror(in) != 0;
    std::fclose(in);
    if (readError || bytes.size() > kMaxFileSize) {
        store.damaged = true;
        store.original = bytes.size() > kMaxFileSize ? std::string() : bytes;
        EnsureSection(store, "");
        return store;
    }

    Section* current = &EnsureSection(store, "");
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            std::size_t pos = 1;
            std::string path;
            if (Unquote(line, &pos, &path) && pos + 1 == line.size() && line[pos] == ']') {
                current = &EnsureSection(store, path);
                continue;
            }
            store.damaged = true;
            continue;
        }
        Value value;
        if (!ParseValue(line, &value)) {
            store.damaged = true;
            continue;
        }
        if (Value* existing = FindValue(*current, value.name))
            *existing = value;
        else
            current->values.push_back(value);
    }
    if (store.damaged)
        store.original = bytes;
    return store;
}

LSTATUS ErrorFromErrno(int error)
{
    return error == EACCES || error == EPERM || error == EROFS ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
}

LSTATUS MakeFolders(const std::string& folder)
{
    std::string path;
    std::size_t pos = 0;
    while (pos <= folder.size()) {
        std::size_t next = folder.find('/', pos);
        if (next == std::string::npos)
            next = folder.size();
        path = folder.substr(0, next);
        pos = next + 1;
        if (path.empty())
            continue;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return ErrorFromErrno(errno);
    }
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return ERROR_PATH_NOT_FOUND;
    return ERROR_SUCCESS;
}

LSTATUS WriteAtomically(const std::string& file, const std::string& bytes)
{
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash);
    if (const LSTATUS status = MakeFolders(folder); status != ERROR_SUCCESS)
        return status;
    std::string temp = file + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return ErrorFromErrno(errno);
    int error = 0;
    std::size_t done = 0;
    while (error == 0 && done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            error = written < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(written);
    }
    if (error == 0 && ::fchmod(fd, 0600) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return ErrorFromErrno(error);
    }
    return ERROR_SUCCESS;
}

LSTATUS Save(const std::string& file, Store& store)
{
    if (store.damaged && !store.original.empty()) {
        // Keep what could not be read before it is overwritten.
        if (Platform::KeepFileAside(file, store.original.data(), store.original.size(), ".damaged").empty())
            return ERROR_WRITE_FAULT;
        store.original.clear();
    }
    std::string text = "# Settings store. Values: \"name\"=dword:|sz:|hex:|hex(type):\n";
    Section* root = FindSection(store, "");
    auto emit = [&text](const Section& section) {
        text += "[" + Quote(section.path) + "]\n";
        for (const Value& value : section.values)
            text += FormatValue(value) + "\n";
    };
    if (root != nullptr)
        emit(*root);
    else
        text += "[\"\"]\n";
    for (const Section& section : store.sections)
        if (&section != root)
            emit(section);
    const LSTATUS status = WriteAtomically(file, text);
    if (status == ERROR_SUCCESS) {
        store.damaged = false;
        store.original.clear();
        store.exists = true;
    }
    return status;
}

// What a store file was when it was read: one stat tells whether the kept
// store still holds, instead of reading and parsing the file again.
struct FileIdentity {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileIdentity Of(const std::string& file)
    {
        FileIdentity identity;
        struct stat info;
        if (::stat(file.c_str(), &info) != 0)
            return identity;
        identity.present = true;
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
        identity.size = info.st_size;
        identity.modified = info.st_mtim;
        return identity;
    }

    bool operator==(const FileIdentity& other) const
    {
        return present == other.present && device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }

    // A file changed in place within the time stamps' granularity (a clock
    // tick) keeps its stamp: one modified just now is read again next time.
    // A tenth of a second is many ticks, and short enough that a program
    // started right after the last one closed keeps what it read.
    bool Settled() const
    {
        if (!present)
            return true;
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const long long ageNs = (static_cast<long long>(now.tv_sec) - modified.tv_sec) * 1000000000LL +
                                (now.tv_nsec - modified.tv_nsec);
        return ageNs > 100000000LL;
    }
};

struct KeptStore {
    FileIdentity identity;
    bool trusted = false;
    Store store;
};

// Every store file read, kept and written through (under gMutex).
std::map<std::string, KeptStore> gStores;

// The store of a file, read only when it is new or changed since it was kept.
Store& Kept(const std::string& file)
{
    const FileIdentity identity = FileIdentity::Of(file);
    KeptStore& kept = gStores[file];
    if (!kept.trusted || !(kept.identity == identity)) {
        kept.store = Load(file);
        kept.identity = identity;
        kept.trusted = identity.Settled();
    }
    return kept.store;
}

// Saves a changed copy of the kept store and keeps it when the file was written.
LSTATUS SaveKept(const std::string& file, Store& store)
{
    const LSTATUS status = Save(file, store);
    if (status != ERROR_SUCCESS) {
        gStores.erase(file);
        return status;
    }
    // Our own rename made this file: what it holds is known.
    KeptStore& kept = gStores[file];
    kept.identity = FileIdentity::Of(file);
    kept.trusted = kept.identity.present;
    kept.store = std::move(store);
    return status;
}

// Resolves a handle (a root or an open key) plus a sub-key into a full path.
bool Resolve(HKEY key, const char* subKey, KeyPath* path, REGSAM* access)
{
    if (IsRoot(key)) {
        path->root = key;
        path->names.clear();
        *access = KEY_ALL_ACCESS;
    } else {
        const auto it = gKeys.find(reinterpret_cast<std::uintptr_t>(key));
        if (it == gKeys.end())
            return false;
        *path = it->second.path;
        *access = it->second.access;
    }
    if (subKey != nullptr)
        for (std::string& name : SplitKeyPath(subKey))
            path->names.push_back(std::move(name));
    return true;
}

HKEY AddHandle(const KeyPath& path, REGSAM access)
{
    const std::uintptr_t id = gNextKey;
    gNextKey += 2;
    gKeys[id] = OpenKey{path, access};
    return reinterpret_cast<HKEY>(id);
}

LSTATUS OpenOrCreate(HKEY key, const char* subKey, REGSAM access, bool create, HKEY* result, DWORD* disposition)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(gMutex);
    KeyPath path;
    REGSAM parentAccess = 0;
    if (!Resolve(key, subKey, &path, &parentAccess))
        return ERROR_INVALID_HANDLE;
    std::vector<std::string> product;
    std::string sub;
    SplitProduct(path.names, &product, &sub);
    if (product.empty()) {
        // The root or "SOFTWARE" itself: always there, holds no values of ours.
        *result = AddHandle(path, access);
        if (disposition != nullptr)
            *disposition = REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    }
    const std::string file = FileFor(path.root, product);
    if (file.empty())
        return ERROR_ACCESS_DENIED;
    Store store = Kept(file);
    if (store.unusable)
        return ERROR_ACCESS_DENIED;
    if (KeyExists(store, sub)) {
        *result = AddHandle(path, access);
        if (disposition != nullptr)
            *disposition = REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    }
    if (!create)
        return ERROR_FILE_NOT_FOUND;
    EnsureSection(store, "");
    EnsureSection(store, sub);
    if (const LSTATUS status = SaveKept(file, store); status != ERROR_SUCCESS)
        return status;
    *result = AddHandle(path, access);
    if (disposition != nullptr)
        *disposition = REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
}

// The file and section of an open key, checked for the access asked. A key
// above the product keys holds no values: noProduct is answered then.
LSTATUS Locate(HKEY key, REGSAM needed, LSTATUS noProduct, std::string* file, std::string* sub)
{
    KeyPath path;
    REGSAM access = 0;
    if (!Resolve(key, nullptr, &path, &access))
        return ERROR_INVALID_HANDLE;
    if ((access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    std::vector<std::string> product;
    SplitProduct(path.names, &product, sub);
    *file = FileFor(path.root, product);
    return file->empty() ? noProduct : ERROR_SUCCESS;
}

} // namespace

LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM access, HKEY* result)
{
    return OpenOrCreate(key, subKey, access, false, result, nullptr);
}

LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM access, void*, HKEY* result,
                        DWORD* disposition)
{
    return OpenOrCreate(key, subKey, access, true, result, disposition);
}

LSTATUS RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize)
{
    if (data != nullptr && dataSize == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(gMutex);
    std::string file;
    std::string sub;
    if (const LSTATUS located = Locate(key, KEY_QUERY_VALUE, ERROR_FILE_NOT_FOUND, &file, &sub);
        located != ERROR_SUCCESS)
        return located;
    Store& store = Kept(file);
    Section* section = FindSection(store, sub);
    Value* value = section != nullptr ? FindValue(*section, valueName != nullptr ? valueName : "") : nullptr;
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (type != nullptr)
        *type = value->type;
    const auto size = static_cast<DWORD>(value->bytes.size());
    if (data == nullptr) {
        if (dataSize != nullptr)
            *dataSize = size;
        return ERROR_SUCCESS;
    }
    if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (size != 0)
        std::memcpy(data, value->bytes.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    if ((data == nullptr && dataSize != 0) || dataSize > kMaxValueSize)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(gMutex);
    std::string file;
    std::string sub;
    if (const LSTATUS located = Locate(key, KEY_SET_VALUE, ERROR_ACCESS_DENIED, &file, &sub); located != ERROR_SUCCESS)
        return located;
    Store store = Kept(file);
    if (store.unusable)
        return ERROR_ACCESS_DENIED; // never write over what could not be read
    EnsureSection(store, "");
    Section& section = EnsureSection(store, sub);
    const std::string name = valueName != nullptr ? valueName : "";
    const std::string bytes(reinterpret_cast<const char*>(data), dataSize);
    if (Value* value = FindValue(section, name)) {
        // Setting what is stored already changes nothing: no rewrite.
        if (value->type == type && value->bytes == bytes && store.exists && !store.damaged)
            return ERROR_SUCCESS;
        value->type = type;
        value->bytes = bytes;
    } else {
        section.values.push_back(Value{name, type, bytes});
    }
    return SaveKept(file, store);
}

LSTATUS RegDeleteValueA(HKEY key, const char* valueName)
{
    std::lock_guard lock(gMutex);
    std::string file;
    std::string sub;
    if (const LSTATUS located = Locate(key, KEY_SET_VALUE, ERROR_ACCESS_DENIED, &file, &sub); located != ERROR_SUCCESS)
        return located;
    Store store = Kept(file);
    Section* section = FindSection(store, sub);
    const std::string name = valueName != nullptr ? valueName : "";
    if (store.unusable)
        return ERROR_ACCESS_DENIED;
    if (section == nullptr)
        return ERROR_FILE_NOT_FOUND;
    for (auto it = section->values.begin(); it != section->values.end(); ++it) {
        if (EqualNoCase(it->name, name)) {
            section->values.erase(it);
            return SaveKept(file, store);
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

LSTATUS RegCloseKey(HKEY key)
{
    if (IsRoot(key))
        return ERROR_SUCCESS;
    std::lock_guard lock(gMutex);
    return gKeys.erase(reinterpret_cast<std::uintptr_t>(key)) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace Platform {

std::string RegistryFilePath(HKEY root, const std::string& keyPath)
{
    std::vector<std::string> product;
    std::string sub;
    SplitProduct(SplitKeyPath(keyPath), &product, &sub);
    return FileFor(root, product);
}

} // namespace Platform
