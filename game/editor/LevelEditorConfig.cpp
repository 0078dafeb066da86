#include "game/editor/LevelEditorConfig.h"

#include "framework/core/TextUtils.h"
#include "framework/resources/ConfigParser.h"
#include "framework/resources/ParserException.h"
#include "game/editor/EditorWidget.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Kova {

namespace {

constexpr int SeparatorMax = 100;

constexpr std::array<std::pair<const char*, int>, 7> TypeKeys{{
    {"num", EditorValueNumber},
    {"hex2", EditorValueHex2},
    {"hex4", EditorValueHex4},
    {"hex6", EditorValueHex6},
    {"hex8", EditorValueHex8},
    {"bool", EditorValueBool},
    {"string", EditorValueString},
}};

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    return CompareNoCase(a, b) == 0;
}

} // namespace

// ---- Tables -----------------------------------------------------------------------------

void EditorConfig::Clear()
{
    propertyTypes.clear();
    groups.clear();
    choiceLists.clear();
    currentList.clear();
}

void EditorConfig::BeginGroup(const std::string& name)
{
    groups.push_back(EditorGroup{name, {}});
}

void EditorConfig::BeginChoiceList(const std::string& name)
{
    currentList = name;
    choiceLists[name];
}

void EditorConfig::AddChoice(const std::string& value, const std::string& text)
{
    choiceLists[currentList].push_back(EditorChoice{value, text});
}

void EditorConfig::AddChoiceWithLabel(const std::string& value, const std::string& label)
{
    AddChoice(value, label.empty() ? value : value + " - " + label);
}

void EditorConfig::AddGroupEntry(const std::string& label, const std::string& property, int type, bool global,
                                 const std::string& choiceList)
{
    if (groups.empty())
        return;
    groups.back().entries.push_back(EditorEntry{type, StringToLower(property), label, choiceList, global});
}

bool EditorConfig::AddGroupEntryForProperty(const std::string& label, const std::string& property)
{
    const auto found = propertyTypes.find(property);
    if (found == propertyTypes.end())
        return false;
    AddGroupEntry(label, property, found->second.type, found->second.global, found->second.choiceList);
    return true;
}

const std::vector<EditorChoice>* EditorConfig::FindChoiceList(const std::string& name) const
{
    const auto found = choiceLists.find(name);
    return found == choiceLists.end() ? nullptr : &found->second;
}

// ---- Reading ----------------------------------------------------------------------------

void ParseEditorValueTypes(EditorConfig& config, ConfigParser& parser)
{
    int type = EditorValueNone;
    for (const auto& [key, value] : TypeKeys)
        if (parser.IsKey(key))
            type = value;
    if (type == EditorValueNone) {
        parser.UnexpectedKey();
        return;
    }
    ConfigValueReader& value = parser.GetValueReader();
    EditorPropertyType declared;
    declared.type = type;
    const std::string property = value.GetString(false, true);
    if (value.SkipChar(',')) {
        const std::string scope = value.GetString(false, true);
        if (EqualsIgnoringCase(scope, "global"))
            declared.global = true;
        else if (!EqualsIgnoringCase(scope, "local"))
            parser.Error("Expection local or global", true);
        if (value.SkipChar(',')) {
            declared.choiceList = value.GetString(false, true);
            if (config.FindChoiceList(declared.choiceList) == nullptr)
                parser.Error("Choice undefinded: " + declared.choiceList, true);
        }
    }
    if (declared.type == EditorValueBool && declared.choiceList.empty())
        declared.choiceList = EditorConfig::BoolChoices;
    if (!config.propertyTypes.emplace(property, declared).second)
        parser.Error("Type already defined above: " + property, true);
}

void EditorConfig::ParseGroupKey(ConfigParser& parser)
{
    if (!parser.IsKey("Val")) {
        parser.UnexpectedKey();
        return;
    }
    ConfigValueReader& value = parser.GetValueReader();
    const std::string label = value.GetString(false, true);
    value.ExpectChar(',');
    const std::string property = value.GetString(false, true);
    if (!AddGroupEntryForProperty(label, property))
        parser.Error("Undefined val - " + property, true);
}

void EditorConfig::ParseChoiceKey(ConfigParser& parser)
{
    ConfigValueReader& value = parser.GetValueReader();
    if (parser.IsKey("Val") || parser.IsKey("Val1")) {
        const std::string choice = value.GetString(false, true);
        std::string label;
        const bool labelled = value.SkipChar(',');
        if (labelled)
            label = value.GetString(false, true);
        if (parser.IsKey("Val1"))
            AddChoice(choice, label);
        else
            AddChoiceWithLabel(choice, label);
    } else if (parser.IsKey("Vals")) {
        value.SkipBlanks();
        while (!value.AtEnd()) {
            const std::string choice = value.GetString(false, true);
            AddChoice(choice, choice);
            if (!value.SkipChar(','))
                break;
        }
    } else if (parser.IsKey("Sep")) {
        value.SkipBlanks();
        const int count = value.AtEnd() ? 0 : std::clamp(value.ReadInt(), 0, SeparatorMax);
        AddChoice("", std::string(static_cast<std::size_t>(count), '-'));
    } else if (parser.IsKey("SepName")) {
        std::string text;
        value.ReadText(text);
        AddChoice("", text);
    } else {
        parser.UnexpectedKey();
    }
}

std::string ReadLevelEditorConfig(EditorConfig& config, const std::string& fileName)
{
    enum class Mode { Top, Group, Choice };
    config.Clear();
    config.BeginChoiceList(EditorConfig::BoolChoices);
    config.AddChoice("y", "y");
    config.AddChoice("n", "n");
    ConfigParser parser(true);
    try {
        parser.OpenFile(fileName, true);
        Mode mode = Mode::Top;
        while (parser.Next()) {
            switch (parser.GetElementKind()) {
            case ConfigParser::ELEMENT_GROUP_START: {
                // The parser keeps the blanks before the brace.
                const std::string name = Trim(parser.GetGroupName());
                if (parser.IsGroup("Group", 1))
                    mode = Mode::Group;
                else if (parser.IsGroup("Choice", 1))
                    mode = Mode::Choice;
                else
                    parser.UnexpectedGroup();
                if (name.empty())
                    parser.Error("Need Group Name");
                if (mode == Mode::Group)
                    config.BeginGroup(name);
                else
                    config.BeginChoiceList(name);
                break;
            }
            case ConfigParser::ELEMENT_KEY:
                if (mode == Mode::Group)
                    config.ParseGroupKey(parser);
                else if (mode == Mode::Choice)
                    config.ParseChoiceKey(parser);
                else
                    ParseEditorValueTypes(config, parser);
                break;
            default:
                mode = Mode::Top;
                break;
            }
        }
    } catch (const ParserException&) {
        // The parser keeps the error's text.
    }
    std::string error = parser.GetErrorText();
    if (!error.empty())
        config.Clear();
    return error;
}

bool LoadLevelEditorConfig(EditorWidget& panel, const std::string& fileName)
{
    panel.mErrorText = ReadLevelEditorConfig(panel.GetConfig(), fileName);
    panel.SelectGroup(panel.GetGroupIndex());
    return panel.mErrorText.empty();
}

} // namespace Kova
