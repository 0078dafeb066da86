#include "tools/resgen/ResourceList.h"

#include <fstream>
#include <utility>
#include <set>
#include <sstream>

namespace Kova::ResGen {

namespace {

// Images larger than this are no placeholder anyone wants.
constexpr int MaxImageSide = 4096;
constexpr int MaxPointSize = 200;

bool ParsePositive(const std::string& text, int limit, int& value)
{
    if (text.empty() || text.size() > 5)
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= limit;
}

// "WxH"
bool ParsePair(const std::string& text, int limit, int& first, int& second)
{
    const std::size_t x = text.find('x');
    return x != std::string::npos && ParsePositive(text.substr(0, x), limit, first) &&
           ParsePositive(text.substr(x + 1), limit, second);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool IsIdText(const std::string& id)
{
    for (const char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return !id.empty();
}

} // namespace

namespace {

constexpr std::pair<FontKind, const char*> FontKindNames[] = {
    {FontKind::System, "system"},     {FontKind::Image, "image"}, {FontKind::Outline, "outline"},
    {FontKind::Gradient, "gradient"}, {FontKind::Pixel, "pixel"}, {FontKind::Button, "button"},
};

bool ParseFontKind(const std::string& text, FontKind& kind)
{
    for (const auto& [value, name] : FontKindNames)
        if (text == name) {
            kind = value;
            return true;
        }
    return false;
}

} // namespace

const char* FontKindName(FontKind kind)
{
    for (const auto& [value, name] : FontKindNames)
        if (value == kind)
            return name;
    return "";
}

const char* KindPrefix(Kind kind)
{
    switch (kind) {
    case Kind::Image: return "IMAGE_";
    case Kind::Sound: return "SOUND_";
    case Kind::Font: return "FONT_";
    }
    return "";
}

std::string Entry::Name() const
{
    return id.substr(std::char_traits<char>::length(KindPrefix(kind)));
}

std::vector<const Entry*> Edition::Ids() const
{
    std::vector<const Entry*> ids;
    for (const Group& group : groups)
        for (const Entry& entry : group.entries)
            ids.push_back(&entry);
    return ids;
}

const Edition* ResourceList::Find(const std::string& name) const
{
    for (const Edition& edition : editions)
        if (edition.name == name)
            return &edition;
    return nullptr;
}

bool ParseResourceList(const std::string& text, ResourceList& list, std::string& error)
{
    list.editions.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::set<std::string> idsOfEdition;
    std::set<std::string> groupsOfEdition;
    const auto fail = [&](const std::string& message) {
        error = "line " + std::to_string(number) + ": " + message;
        return false;
    };

    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> word;
        for (std::string w; words >> w;)
            word.push_back(w);
        if (word.empty() || word[0][0] == '#')
            continue;

        if (word[0] == "edition") {
            if (word.size() != 2 || list.Find(word[1]) != nullptr)
                return fail("an edition needs one new name");
            list.editions.push_back({word[1], {}});
            idsOfEdition.clear();
            groupsOfEdition.clear();
            continue;
        }
        if (list.editions.empty())
            return fail("'" + word[0] + "' before the first edition");
        Edition& edition = list.editions.back();
        if (word[0] == "group") {
            if (word.size() != 2 || !groupsOfEdition.insert(word[1]).second)
                return fail("a group needs one new name");
            edition.groups.push_back({word[1], {}});
            continue;
        }
        if (edition.groups.empty())
            return fail("'" + word[0] + "' outside a group");

        Entry entry;
        entry.id = word[0];
        entry.line = number;
        if (StartsWith(entry.id, "IMAGE_"))
            entry.kind = Kind::Image;
        else if (StartsWith(entry.id, "SOUND_"))
            entry.kind = Kind::Sound;
        else if (StartsWith(entry.id, "FONT_"))
            entry.kind = Kind::Font;
        else
            return fail("unknown kind of '" + entry.id + "'");
        if (!IsIdText(entry.id) || entry.Name().empty())
            return fail("bad id '" + entry.id + "'");
        if (!idsOfEdition.insert(entry.id).second)
            return fail("'" + entry.id + "' is listed twice");

        switch (entry.kind) {
        case Kind::Image: {
            if (word.size() < 2 || word.size() > 4 || !ParsePair(word[1], MaxImageSide, entry.width, entry.height))
                return fail("an image needs a size WxH");
            std::size_t next = 2;
            if (word.size() > next && StartsWith(word[next], "cels=")) {
                if (!ParsePair(word[next].substr(5), MaxImageSide, entry.cols, entry.rows))
                    return fail("bad cel grid '" + word[next] + "'");
                if (entry.cols > entry.width || entry.rows > entry.height)
                    return fail("more cels than pixels");
                ++next;
            }
            if (word.size() != next + 1 || (word[next] != "fixed" && word[next] != "free"))
                return fail("an image's size is 'fixed' or 'free'");
            entry.fixedSize = word[next] == "fixed";
            break;
        }
        case Kind::Sound:
            if (word.size() != 1)
                return fail("a sound takes nothing more");
            break;
        case Kind::Font:
            if (word.size() < 2 || !ParsePositive(word[1], MaxPointSize, entry.pointSize))
                return fail("a font needs a point size");
            for (std::size_t i = 2; i < word.size(); ++i) {
                if (word[i] == "bold")
                    entry.bold = true;
                else if (word[i] == "mono")
                    entry.mono = true;
                else if (word[i] == "narrow")
                    entry.narrow = true;
                else if (StartsWith(word[i], "kind=") && ParseFontKind(word[i].substr(5), entry.fontKind))
                    continue;
                else
                    return fail("unknown font option '" + word[i] + "'");
            }
            break;
        }
        edition.groups.back().entries.push_back(std::move(entry));
    }
    if (list.editions.empty()) {
        error = "no edition";
        return false;
    }
    return true;
}

bool ReadResourceList(const std::string& path, ResourceList& list, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ParseResourceList(text.str(), list, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace Kova::ResGen
