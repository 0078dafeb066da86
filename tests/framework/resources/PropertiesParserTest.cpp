#include "framework/resources/PropertiesParser.h"

#include "framework/resources/Buffer.h"
#include "framework/resources/PropertyMaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kova;

namespace {

bool Parse(const std::string& bytes, PropertyMaps& maps, std::string* error = nullptr)
{
    Buffer buffer;
    buffer.SetData(bytes.data(), bytes.size());
    PropertiesParser parser(maps);
    const bool ok = parser.ParsePropertiesBuffer(buffer);
    if (error != nullptr)
        *error = parser.GetErrorText();
    return ok;
}

} // namespace

TEST(PropertiesParser, StoresEveryKindById)
{
    const std::string file = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<!-- product texts -->\n"
                             "<Properties>\n"
                             "  <String id=\"ProdName\">  Brisko   \"Velmar  Deluxe\" </String>\n"
                             "  <String id=\"Empty\"></String>\n"
                             "  <String id=\"Slash\"/>\n"
                             "  <String>no id</String>\n"
                             "  <String id=\"Dup\">first</String>\n"
                             "  <String id=\"Dup\">second</String>\n"
                             "  <String id=\"Wide\">\xC3\xA9\xE2\x98\xBA &amp; &#x263A;</String>\n"
                             "  <StringArray id=\"List\"><String>a</String><?pi?><String> b  c </String></StringArray>\n"
                             "  <StringArray id=\"List\"><String>other</String></StringArray>\n"
                             "  <StringArray id=\"None\"/>\n"
                             "  <Boolean id=\"Win\">yes</Boolean>\n"
                             "  <Boolean id=\"Off\">Off</Boolean>\n"
                             "  <Boolean id=\"Dup\">1</Boolean>\n"
                             "  <Integer id=\"Hex\">0x1F</Integer>\n"
                             "  <Integer id=\"Neg\">-12</Integer>\n"
                             "  <Double id=\"D\">-0.25</Double>\n"
                             "</Properties>\n"
                             "<Properties><Integer id=\"Second\">7</Integer></Properties>\n";
    PropertyMaps maps;
    std::string error;
    ASSERT_TRUE(Parse(file, maps, &error)) << error;
    EXPECT_EQ(error, "");

    const auto& strings = maps.GetStringProperties();
    EXPECT_EQ(strings.at("ProdName"), L"Brisko \"Velmar  Deluxe\"");
    EXPECT_EQ(strings.at("Empty"), L"");
    EXPECT_EQ(strings.at("Slash"), L"");
    EXPECT_EQ(strings.at(""), L"no id");
    EXPECT_EQ(strings.at("Dup"), L"second");
    EXPECT_EQ(strings.at("Wide"), std::wstring(L"\xE9:") + L" & :"); // cut to 8 bits, then widened
    EXPECT_EQ(strings.size(), 6u);

    const auto& lists = maps.GetStringListProperties();
    EXPECT_EQ(lists.at("List"), (std::vector<std::string>{"a", "b c"}));
    EXPECT_TRUE(lists.at("None").empty());

    EXPECT_TRUE(maps.GetBoolProperties().at("Win"));
    EXPECT_FALSE(maps.GetBoolProperties().at("Off"));
    EXPECT_TRUE(maps.GetBoolProperties().at("Dup"));
    EXPECT_EQ(maps.GetIntProperties().at("Hex"), 31);
    EXPECT_EQ(maps.GetIntProperties().at("Neg"), -12);
    EXPECT_EQ(maps.GetIntProperties().at("Second"), 7);
    EXPECT_DOUBLE_EQ(maps.GetDoubleProperties().at("D"), -0.25);
}

TEST(PropertiesParser, EmptyOrRootlessInputStoresNothing)
{
    for (const std::string text : {"", "  \n", "<?xml version=\"1.0\"?>", "<Properties>",
                                   "<Properties><String id=\"a\">x</String>\xC0\x80<junk"}) {
        PropertyMaps maps;
        std::string error;
        EXPECT_TRUE(Parse(text, maps, &error)) << text;
        EXPECT_EQ(error, "") << text;
        EXPECT_TRUE(maps.GetIntProperties().empty());
    }
}

TEST(PropertiesParser, Errors)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"<Properties>\n<Boolean id=\"b\">maybe</Boolean>", "Invalid Boolean Value: 'MAYBE' on Line 2"},
        {"<Properties><Integer id=\"i\">1.5</Integer>", "Invalid Integer Value: '1.5' on Line 1"},
        {"<Properties><Integer id=\"i\"></Integer>", "Invalid Integer Value: '' on Line 1"},
        {"<Properties><Integer id=\"i\">+5</Integer>", "Invalid Integer Value: '+5' on Line 1"},
        {"<Properties><Double id=\"d\">1e3</Double>", "Invalid Double Value: '1e3' on Line 1"},
        {"<Properties><StringArray id=\"l\">\n<Boolean>1</Boolean>", "Invalid Section 'Boolean' on Line 2"},
        {"<Properties><StringArray id=\"l\">stray</StringArray>", "Element Not Expected 'stray' on Line 1"},
        {"<Properties><String id=\"s\">a <b>c</b></String>", "Unexpected Section: 'b' on Line 1"},
        {"<Properties><Color id=\"c\">1</Color>", "Invalid Section 'Color' on Line 1"},
        {"<Properties> stray </Properties>", "Element Not Expected 'stray' on Line 1"},
        {"<Settings/>", "Invalid Section 'Settings' on Line 1"},
        {"hello <Properties/>", "Element Not Expected 'hello' on Line 1"},
        {"<Properties><String id=\"a\">x</Strin>", "End 'Strin' Doesn't Match Start 'String' on Line 1"},
        {"<Properties><String id=\"a\">x", "Unexpected End of File on Line 1"},
    };
    for (const auto& c : cases) {
        PropertyMaps maps;
        std::string error;
        EXPECT_FALSE(Parse(c.text, maps, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(PropertiesParser, ValuesBeforeAnErrorStay)
{
    const std::string file = "<Properties>\n"
                             "<String id=\"a\">1</String>\n"
                             "<Integer id=\"b\">2</Integer>\n"
                             "<Boolean id=\"c\">on</Boolean>\n"
                             "<Double id=\"d\">4.5</Double>\n"
                             "<StringArray id=\"e\"><String>5</String></StringArray>\n"
                             "<Integer id=\"f\">six</Integer>\n"
                             "<Integer id=\"g\">7</Integer>\n"
                             "</Properties>\n";
    PropertyMaps maps;
    std::string error;
    EXPECT_FALSE(Parse(file, maps, &error));
    EXPECT_EQ(error, "Invalid Integer Value: 'six' on Line 7");
    EXPECT_EQ(maps.GetStringProperties().at("a"), L"1");
    EXPECT_EQ(maps.GetIntProperties().at("b"), 2);
    EXPECT_TRUE(maps.GetBoolProperties().at("c"));
    EXPECT_DOUBLE_EQ(maps.GetDoubleProperties().at("d"), 4.5);
    EXPECT_EQ(maps.GetStringListProperties().at("e"), std::vector<std::string>{"5"});
    EXPECT_EQ(maps.GetIntProperties().count("g"), 0u);
}
