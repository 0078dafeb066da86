// Properties files: what each element stores, the errors that stop a file,
// which of two files wins, the signature test of the base (which trusts no
// file) and texts cut to 8 bits.

#include "framework/app/KovaAppBase.h"

#include "platform/MessageBox.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Kova {
namespace {

class AppPropertiesTest : public ::testing::Test {
protected:
    AppPropertiesTest()
    {
        Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
            popups.push_back(request.text);
            return IDOK;
        });
    }
    ~AppPropertiesTest() override { Platform::SetMessageBoxResponder({}); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folders.root / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    AppTest::UserFolders folders;
    KovaAppBase app;
    std::vector<std::string> popups;
};

TEST_F(AppPropertiesTest, EachElementStoresItsValue)
{
    const std::string path = Write("a.xml", "\xEF\xBB\xBF<Properties>\n"
                                            "  <String id=\"GREETING\">Hello &amp; welcome</String>\n"
                                            "  <String id=\"EMPTY\"></String>\n"
                                            "  <String id=\"WIDE\">&#x263A;&#xE9;</String>\n"
                                            "  <Boolean id=\"Flag\">yes</Boolean>\n"
                                            "  <Boolean id=\"Off\">Off</Boolean>\n"
                                            "  <Integer id=\"Count\">0x1F</Integer>\n"
                                            "  <Double id=\"Ratio\">-2.5</Double>\n"
                                            "  <StringArray id=\"Names\"><String>one</String><String>two</String>"
                                            "</StringArray>\n"
                                            "</Properties>\n");
    EXPECT_TRUE(app.LoadPropertiesFile(path, false));
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(app.GetStringProperty("GREETING"), "Hello & welcome");
    EXPECT_EQ(app.GetStringPropertyOrDefault("EMPTY", "default"), "") << "an empty value is a value";
    EXPECT_EQ(app.GetStringPropertyOrDefault("ABSENT", "default"), "default");
    EXPECT_EQ(app.GetStringProperty("WIDE"), ":\xE9") << "each character keeps its low 8 bits";
    EXPECT_TRUE(app.GetBoolProperty("Flag", false));
    EXPECT_FALSE(app.GetBoolProperty("Off", true));
    EXPECT_EQ(app.properties.GetIntProperties().at("Count"), 31);
    EXPECT_EQ(app.properties.GetDoubleProperties().at("Ratio"), -2.5);
    EXPECT_EQ(app.properties.GetStringListProperties().at("Names"), (std::vector<std::string>{"one", "two"}));
}

TEST_F(AppPropertiesTest, AMissingFileChangesNothingAndShowsNothing)
{
    EXPECT_TRUE(app.LoadPropertiesFile(folders.root / "none.xml", true));
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(app.GetStringProperty("UPDATE_CHECK_TITLE"), "Update Check");
}

TEST_F(AppPropertiesTest, TheFirstErrorStopsTheFileWithItsTextAndKeepsWhatCameBefore)
{
    struct Case {
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"<Properties>\n<String id=\"KEPT\">kept</String>\n<Boolean id=\"B\">maybe</Boolean>\n</Properties>",
         "Invalid Boolean Value: 'MAYBE' on Line 3"},
        {"<Properties>\n<String id=\"KEPT\">kept</String>\n<Integer id=\"I\">12a</Integer>\n</Properties>",
         "Invalid Integer Value: '12a' on Line 3"},
        {"<Properties>\n<String id=\"KEPT\">kept</String>\n<Double id=\"D\">1.5e3</Double>\n</Properties>",
         "Invalid Double Value: '1.5e3' on Line 3"},
        {"<Properties>\n<String id=\"KEPT\">kept</String>\n<Colour id=\"C\">red</Colour>\n</Properties>",
         "Invalid Section 'Colour' on Line 3"},
        {"<Settings>\n</Settings>", "Invalid Section 'Settings' on Line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        popups.clear();
        KovaAppBase fresh;
        EXPECT_FALSE(fresh.LoadPropertiesFile(Write("bad.xml", c.body), false));
        EXPECT_EQ(popups, std::vector<std::string>{c.error});
        if (std::string(c.body).find("KEPT") != std::string::npos) {
            EXPECT_EQ(fresh.GetStringProperty("KEPT"), "kept");
        }
    }
}

TEST_F(AppPropertiesTest, ALaterFileReplacesTextsButNotLists)
{
    const std::string first = Write("1.xml", "<Properties><String id=\"T\">first</String>"
                                             "<StringArray id=\"L\"><String>a</String></StringArray></Properties>");
    const std::string second = Write("2.xml", "<Properties><String id=\"T\">second</String>"
                                              "<StringArray id=\"L\"><String>b</String></StringArray></Properties>");
    EXPECT_TRUE(app.LoadPropertiesFile(first, false));
    EXPECT_TRUE(app.LoadPropertiesFile(second, false));
    EXPECT_EQ(app.GetStringProperty("T"), "second");
    EXPECT_EQ(app.properties.GetStringListProperties().at("L"), std::vector<std::string>{"a"});
}

TEST_F(AppPropertiesTest, TheBaseTrustsNoSignatureAndTakesNothingFromAFileThatNeedsOne)
{
    const std::string path = Write("signed.xml", "<Properties><String id=\"T\">taken?</String></Properties>");
    Write("signed.xml.sig", "0123456789ABCDEF01234567");
    EXPECT_FALSE(app.LoadPropertiesFile(path, true));
    EXPECT_EQ(popups, std::vector<std::string>{"Signature check failed on " + path + "'"});
    EXPECT_EQ(app.GetStringPropertyOrDefault("T", "none"), "none");

    popups.clear();
    app.SetStringProperty("PROPERTIES_SIG_FAILED", L"Bad signature: ");
    EXPECT_FALSE(app.LoadPropertiesFile(path, true));
    EXPECT_EQ(popups, std::vector<std::string>{"Bad signature: " + path + "'"});
}

} // namespace
} // namespace Kova
