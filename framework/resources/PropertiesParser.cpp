#include "framework/resources/PropertiesParser.h"

#include "framework/app/TextUtils.h"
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
    if (mHasFailed)
        return false;
    mHasFailed = true;
    mError = text;
    if (mXMLParser) {
        if (mXMLParser->GetCurrentLineNum() > 0)
            mError += " on Line " + std::to_string(mXMLParser->GetCurrentLineNum());
        if (!mXMLParser->GetFileName().empty())
            mError += " in File '" + mXMLParser->GetFileName() + "'";
    }
    return false;
}

bool PropertiesParser::ParsePropertiesBuffer(const Buffer& buffer)
{
    mXMLParser = std::make_unique<XMLParser>();
    mXMLParser->SetStringSource(buffer.DecodeUtf8ToWide());
    return DoParse();
}

bool PropertiesParser::DoParse()
{
    if (!mXMLParser->HasFailed()) {
        XMLElement element;
        while (mXMLParser->NextElement(element)) {
            if (element.kind == XMLElement::START_TAG) {
                if (element.value != "Properties") {
                    Fail("Invalid Section '" + element.value + "'");
                    break;
                }
                if (!ParseProperties())
                    break;
            } else if (element.kind == XMLElement::TEXT) {
                Fail("Element Not Expected '" + element.value + "'");
                break;
            }
        }
    }
    if (mXMLParser->HasFailed())
        Fail(mXMLParser->GetErrorText());
    mXMLParser.reset();
    return !mHasFailed;
}

bool PropertiesParser::ParseProperties()
{
    XMLElement element;
    while (mXMLParser->NextElement(element)) {
        if (element.kind == XMLElement::START_TAG) {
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
                if (!ParseSingleElement(text))
                    return false;
                int value = 0;
                if (!StringToInt(text, value))
                    return Fail("Invalid Integer Value: '" + text + "'");
                mProperties.SetIntProperty(id, value);
            } else if (element.value == "Double") {
                if (!ParseSingleElement(text))
                    return false;
                double value = 0;
                if (!StringToDouble(text, value))
                    return Fail("Invalid Double Value: '" + text + "'");
                mProperties.SetDoubleProperty(id, value);
            } else {
                return Fail("Invalid Section '" + element.value + "'");
            }
        } else if (element.kind == XMLElement::TEXT) {
            return Fail("Element Not Expected '" + element.value + "'");
        } else if (element.kind == XMLElement::END_TAG) {
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ParseSingleElement(std::string& text)
{
    text.clear();
    XMLElement element;
    while (mXMLParser->NextElement(element)) {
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
    XMLElement element;
    while (mXMLParser->NextElement(element)) {
        if (element.kind == XMLElement::START_TAG) {
            if (element.value != "String")
                return Fail("Invalid Section '" + element.value + "'");
            std::string text;
            if (!ParseSingleElement(text))
                return false;
            list.push_back(std::move(text));
        } else if (element.kind == XMLElement::TEXT) {
            return Fail("Element Not Expected '" + element.value + "'");
        } else if (element.kind == XMLElement::END_TAG) {
            return true;
        }
    }
    return false;
}

} // namespace Kova
