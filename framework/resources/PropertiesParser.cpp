#include "framework/resources/PropertiesParser.h"

#include "framework/core/TextUtils.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/PropertyMaps.h"
#include "framework/resources/XMLParser.h"

namespace Kova {

namespace {

std::string IdOf(const XMLElement& element)
{
    const std::string* id = element.FindAttribute("id");
    return id ? *id : std::string();
}

} // namespace

PropertiesParser::PropertiesParser(PropertyMaps& properties) : mProperties(properties) {}

PropertiesParser::~PropertiesParser() = default;

bool PropertiesParser::Fail(const std::string& text)
{
    return mDocument.Fail(text);
}

bool PropertiesParser::ParsePropertiesBuffer(const Buffer& buffer)
{
    mDocument.reader = std::make_unique<XMLParser>();
    mDocument.reader->SetStringSource(buffer.DecodeUtf8ToWide());
    return DoParse();
}

bool PropertiesParser::DoParse()
{
    return mDocument.ReadDocument("Properties", [this](const XMLElement&) { return ParseProperties(); });
}

bool PropertiesParser::ParseProperties()
{
    return mDocument.ReadElements(true, [this](const XMLElement& element) { return ParseProperty(element); });
}

// One property element, its start tag just read; each value is stored at once.
bool PropertiesParser::ParseProperty(const XMLElement& element)
{
    const std::string id = IdOf(element);
    std::string text;
    if (element.value == "String") {
        if (!ParseSingleElement(text))
            return false;
        mProperties.SetStringProperty(id, NarrowToWide(text));
    } else if (element.value == "StringArray") {
        std::vector<std::string> list;
        if (!ParseStringArray(list))
            return false;
        mProperties.InsertStringList(id, std::move(list));
    } else if (element.value == "Boolean") {
        if (!ParseSingleElement(text))
            return false;
        text = ToUpperCase(text);
        if (text == "1" || text == "YES" || text == "ON" || text == "TRUE")
            mProperties.SetBoolProperty(id, true);
        else if (text == "0" || text == "NO" || text == "OFF" || text == "FALSE")
            mProperties.SetBoolProperty(id, false);
        else
            return Fail("Invalid Boolean Value: '" + text + "'");
    } else if (element.value == "Integer") {
        int value = 0;
        if (!ParseSingleElement(text))
            return false;
        if (!StringToInt(text, value))
            return Fail("Invalid Integer Value: '" + text + "'");
        mProperties.SetIntProperty(id, value);
    } else if (element.value == "Double") {
        double value = 0;
        if (!ParseSingleElement(text))
            return false;
        if (!StringToDouble(text, value))
            return Fail("Invalid Double Value: '" + text + "'");
        mProperties.SetDoubleProperty(id, value);
    } else {
        return Fail("Invalid Section '" + element.value + "'");
    }
    return true;
}

bool PropertiesParser::ParseSingleElement(std::string& text)
{
    text.clear();
    XMLElement element;
    while (mDocument.reader->NextElement(element)) {
        if (element.kind == XMLElement::TEXT)
            text = element.value;
        else if (element.kind == XMLElement::END_TAG)
            return true;
        else if (element.kind == XMLElement::START_TAG)
            return Fail("Unexpected Section: '" + element.value + "'");
    }
    return false;
}

bool PropertiesParser::ParseStringArray(std::vector<std::string>& list)
{
    list.clear();
    return mDocument.ReadElements(true, [this, &list](const XMLElement& element) {
        if (element.value != "String")
            return Fail("Invalid Section '" + element.value + "'");
        std::string text;
        if (!ParseSingleElement(text))
            return false;
        list.push_back(std::move(text));
        return true;
    });
}

} // namespace Kova
