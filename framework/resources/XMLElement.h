#pragma once

#include <map>
#include <string>
#include <vector>

namespace Kova {

// One item read by XMLParser: a start tag, an end tag, a text run or a
// processing instruction. Owned by the caller and reused from call to call.
struct XMLElement {
    enum Kind { NONE = 0, START_TAG = 1, END_TAG = 2, TEXT = 3, INSTRUCTION = 4, COMMENT = 5 };

    int kind = NONE;
    // The open elements when this one began, "/"-joined, outermost first: for a
    // start tag its parent's path, for an end tag the path still holding it.
    std::string section;
    std::string value;       // tag name, instruction name or text, entities decoded
    std::string rawValue;    // the same as written
    std::string instruction; // for an instruction, what follows its name

    std::map<std::string, std::string> attributes; // decoded name -> decoded value
    std::vector<std::string> attributeOrder;       // names in first-seen order
    std::map<std::string, std::string> rawAttributes;
    std::vector<std::string> rawAttributeOrder;

    void Clear()
    {
        kind = NONE;
        section.clear();
        value.clear();
        rawValue.clear();
        instruction.clear();
        attributes.clear();
        attributeOrder.clear();
        rawAttributes.clear();
        rawAttributeOrder.clear();
    }

    // The decoded value of an attribute, or null when it is absent.
    const std::string* FindAttribute(const std::string& name) const
    {
        const auto it = attributes.find(name);
        return it == attributes.end() ? nullptr : &it->second;
    }
};

} // namespace Kova
