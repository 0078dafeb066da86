#pragma once
// The level editor's configuration file: the value types of the properties
// ("num", "hex2".."hex8", "bool", "string"), the groups the property panels
// show ("Group" blocks of "Val" lines) and the choice lists ("Choice" blocks).
// The first error ends the reading; its text, with file and line, is what
// the panel shows in place of its fields.

#include <map>
#include <string>
#include <vector>

namespace Kova {

class ConfigParser;
class EditorWidget;

enum EditorValueType : int {
    EditorValueNone = 0,
    EditorValueNumber = 1,
    EditorValueHex2 = 2,
    EditorValueHex4 = 3,
    EditorValueHex6 = 4,
    EditorValueHex8 = 5,
    EditorValueBool = 6,
    EditorValueString = 7,
};

struct EditorEntry {
    int type = EditorValueNone;
    // Lower case, as the objects answer it.
    std::string property;
    std::string label;
    // Empty: the list named like the property, when there is one.
    std::string choiceList;
    bool global = false;
};

struct EditorGroup {
    std::string name;
    std::vector<EditorEntry> entries;
};

// A choice with an empty value is a separator: listed, never stepped onto.
struct EditorChoice {
    std::string value;
    std::string text;
};

struct EditorPropertyType {
    int type = EditorValueNone;
    bool global = false;
    std::string choiceList;
};

// What the file declares, in the order it declares it.
struct EditorConfig {
    static constexpr const char* BoolChoices = "choice_bool";

    void Clear();
    void BeginGroup(const std::string& name);
    // A list already defined is continued.
    void BeginChoiceList(const std::string& name);
    void AddChoice(const std::string& value, const std::string& text);
    // The text is the value, or the value, " - " and the label.
    void AddChoiceWithLabel(const std::string& value, const std::string& label);
    void AddGroupEntry(const std::string& label, const std::string& property, int type, bool global,
                       const std::string& choiceList);
    // False when the property was not declared.
    bool AddGroupEntryForProperty(const std::string& label, const std::string& property);
    void ParseGroupKey(ConfigParser& parser);
    void ParseChoiceKey(ConfigParser& parser);
    const std::vector<EditorChoice>* FindChoiceList(const std::string& name) const;

    std::map<std::string, EditorPropertyType> propertyTypes;
    std::vector<EditorGroup> groups;
    std::map<std::string, std::vector<EditorChoice>> choiceLists;
    // The list the choices read go to.
    std::string currentList;
};

// Reads the file into the tables, emptied first; answers the error (with file and line), or nothing.
std::string ReadLevelEditorConfig(EditorConfig& config, const std::string& fileName);

// Fills the panel from the file; false, with the panel's tables empty and its error text set, on an error.
bool LoadLevelEditorConfig(EditorWidget& panel, const std::string& fileName);
// One top-level declaration: "type: property [, global|local [, choice list]]".
void ParseEditorValueTypes(EditorConfig& config, ConfigParser& parser);

} // namespace Kova
