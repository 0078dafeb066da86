#pragma once

#include "framework/resources/XMLParser.h"

#include <string>
#include <vector>

namespace Kova {

class Buffer;
class PropertyMaps;

// Reads a properties file (UTF-8 XML of typed values by id) that is already
// in memory and hands every value to the property maps at once, so values read
// before an error stay set.
class PropertiesParser {
public:
    explicit PropertiesParser(PropertyMaps& properties);
    virtual ~PropertiesParser();
    PropertiesParser(const PropertiesParser&) = delete;
    PropertiesParser& operator=(const PropertiesParser&) = delete;

    bool ParsePropertiesBuffer(const Buffer& buffer);
    // The first error, with " on Line N" (and " in File '...'" for a file).
    std::string GetErrorText() const { return mDocument.GetErrorText(); }

private:
    bool DoParse();
    bool ParseProperties();
    bool ParseProperty(const XMLElement& element);
    bool ParseStringArray(std::vector<std::string>& list);
    bool ParseSingleElement(std::string& text);
    bool Fail(const std::string& text);

    PropertyMaps& mProperties;
    XMLDocumentReader mDocument; // the reader of the parse in progress and the first error
};

} // namespace Kova
