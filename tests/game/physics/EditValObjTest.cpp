// Named properties: the text and number forms of a value, the transfer
// helpers in both directions, read-only counts, forwarding, and the reference
// count the objects stand on.

#include "game/physics/EditValObj.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Kova {
namespace {

TEST(EditValue, TextReadsAsScanfWouldAndIsParsedOnce)
{
    const struct {
        const char* text;
        double number;
    } cases[] = {
        {"abc", 0}, {"12abc", 12}, {" 3.5", 3.5}, {"\t-2e2x", -200}, {"", 0}, {"+7", 7}, {"0x10", 16},
    };
    for (const auto& c : cases) {
        EditValue value = EditValue::FromText(c.text);
        EXPECT_EQ(value.GetNumber(), c.number) << c.text;
        EXPECT_TRUE(value.mNumberValid);
        EXPECT_EQ(value.GetText(), c.text) << "the text form stays as given";
    }
    // Once parsed the number is kept, whatever the text says later.
    EditValue value = EditValue::FromText("abc");
    EXPECT_EQ(value.GetNumber(), 0);
    value.mText = "42";
    EXPECT_EQ(value.GetNumber(), 0);
}

struct NumberText {
    double number;
    const char* text;
};

constexpr NumberText NumberTexts[] = {
    {0.1, "0.1"}, {1234567, "1.23457e+06"}, {2, "2"}, {-0.5, "-0.5"}, {0.0001, "0.0001"}, {0.00001, "1e-05"},
    {4294967295.0, "4.29497e+09"},
};

void ExpectNumbersPrintAndParseInCLocale()
{
    for (const NumberText& c : NumberTexts) {
        EditValue value = EditValue::FromNumber(c.number);
        EXPECT_FALSE(value.mTextValid);
        EXPECT_EQ(value.GetText(), c.text);
        EXPECT_TRUE(value.mTextValid);
    }
    EXPECT_EQ(EditValue::FromText("3.5").GetNumber(), 3.5);
    EXPECT_EQ(EditValue::FromText("3,5").GetNumber(), 3);
}

TEST(EditValue, NumbersPrintAsPercentG)
{
    ExpectNumbersPrintAndParseInCLocale();
}

// A process locale with a decimal comma changes neither direction. The locale
// is compiled into a private folder, so no system locale is needed.
TEST(EditValue, ADecimalCommaLocaleChangesNothing)
{
    Kova::Test::TempFolder folder("kova-locale");
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8") + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "localedef (package locales) makes the test locale";
    Kova::Test::ScopedEnv localePath("LOCPATH", folder.Path().string());
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    ExpectNumbersPrintAndParseInCLocale();
    std::setlocale(LC_ALL, "C");
}

// An object with one setting of every kind.
class Settings : public EditValObj {
public:
    int integer = 0;
    int ranged = 50;
    std::uint32_t color = 0;
    float real = 0;
    float limited = 0;
    bool flag = false;
    std::string text;
    int derived = 9;
    int setCalls = 0;

    bool EditProperty(const std::string& name, bool setting) override
    {
        if (setting)
            ++setCalls;
        if (name == "s_int")
            return SyncInt(integer);
        if (name == "s_range")
            return SyncIntRange(ranged, 5, 100);
        if (name == "s_uint")
            return SyncUInt(color);
        if (name == "s_float")
            return SyncFloat(real);
        if (name == "s_frange")
            return SyncFloatRange(limited, -1, 1);
        if (name == "s_bool")
            return SyncBool(flag);
        if (name == "s_text")
            return SyncString(text);
        if (name == "count_things")
            return SyncInt(derived);
        if (name == "s_pending") {
            const double before = GetPendingNumber();
            return SetPendingNumber(before * 2);
        }
        return EditValObj::EditProperty(name, setting);
    }

    using EditValObj::GetPendingNumber;
    using EditValObj::SetPendingNumber;
    using EditValObj::SyncInt;
};

TEST(EditValObj, SettingStoresByTheFieldsRules)
{
    const struct {
        const char* name;
        EditValue value;
        double stored; // read back as a number
    } cases[] = {
        {"s_int", EditValue::FromNumber(7.9), 7},
        {"s_int", EditValue::FromNumber(-7.9), -7},
        {"s_int", EditValue::FromText("1e12"), 2147483647},
        {"s_range", EditValue::FromNumber(3), 5},
        {"s_range", EditValue::FromNumber(250), 100},
        {"s_range", EditValue::FromNumber(42.7), 42},
        {"s_uint", EditValue::FromNumber(-1), 4294967295.0},
        {"s_uint", EditValue::FromText("0xFF8800"), 0xFF8800},
        {"s_float", EditValue::FromText("0.25"), 0.25},
        {"s_frange", EditValue::FromNumber(-3), -1},
        {"s_frange", EditValue::FromNumber(3), 1},
        {"s_bool", EditValue::FromText("0.0"), 0},
        {"s_bool", EditValue::FromText("abc"), 0},
        {"s_bool", EditValue::FromNumber(0.5), 1},
    };
    for (const auto& c : cases) {
        Settings settings;
        EXPECT_TRUE(EditValObj::SetProperty(&settings, c.name, c.value)) << c.name;
        EditValue out = EditValue::FromText("stale");
        EXPECT_TRUE(EditValObj::GetProperty(&settings, c.name, out));
        EXPECT_TRUE(out.mNumberValid);
        EXPECT_FALSE(out.mTextValid) << "a get replaces the whole value";
        EXPECT_EQ(out.GetNumber(), c.stored) << c.name << " " << EditValue(c.value).GetText();
        EXPECT_EQ(settings.mPendingValue, nullptr);
    }
}

TEST(EditValObj, AllBitsSetReadBackUnsigned)
{
    Settings settings;
    EditValObj::SetProperty(&settings, "s_uint", EditValue::FromNumber(-1));
    EXPECT_EQ(settings.color, 0xFFFFFFFFu);
    EditValue out;
    EditValObj::GetProperty(&settings, "s_uint", out);
    EXPECT_EQ(out.GetText(), "4.29497e+09");
    EXPECT_EQ(out.GetNumber(), 4294967295.0);
}

TEST(EditValObj, TextsTravelAsTextAndUnknownNamesAnswerFalse)
{
    Settings settings;
    EXPECT_TRUE(EditValObj::SetProperty(&settings, "s_text", EditValue::FromNumber(2.5)));
    EXPECT_EQ(settings.text, "2.5");
    EditValue out;
    EXPECT_TRUE(EditValObj::GetProperty(&settings, "s_text", out));
    EXPECT_TRUE(out.mTextValid);
    EXPECT_FALSE(out.mNumberValid);
    EXPECT_EQ(out.GetText(), "2.5");

    EXPECT_FALSE(EditValObj::SetProperty(&settings, "S_INT", EditValue::FromNumber(1))) << "names compare exactly";
    EXPECT_FALSE(EditValObj::GetProperty(&settings, "nothing", out));
    EXPECT_FALSE(EditValObj::GetProperty(nullptr, "s_int", out));
}

TEST(EditValObj, CountNamesAreOnlyRead)
{
    Settings settings;
    EditValue out;
    EXPECT_TRUE(EditValObj::GetProperty(&settings, "count_things", out));
    EXPECT_EQ(out.GetNumber(), 9);
    EXPECT_FALSE(EditValObj::SetProperty(&settings, "count_things", EditValue::FromNumber(1)));
    EXPECT_EQ(settings.derived, 9);
    EXPECT_EQ(settings.setCalls, 0);
}

TEST(EditValObj, WithoutAPendingValueNothingChanges)
{
    Settings settings;
    settings.integer = 3;
    settings.mSetting = true;
    EXPECT_TRUE(settings.SyncInt(settings.integer));
    EXPECT_EQ(settings.integer, 3);
    EXPECT_FALSE(settings.SetPendingNumber(5));
    EXPECT_EQ(settings.GetPendingNumber(), 0);

    // Inside a transfer both work on the caller's value.
    EditValue value = EditValue::FromText("21");
    EXPECT_TRUE(EditValObj::SetProperty(&settings, "s_pending", value));
    EXPECT_EQ(value.GetNumber(), 21) << "SetProperty works on its own copy";
    EXPECT_TRUE(EditValObj::CallEditProperty(&settings, "s_pending", value, true, false));
    EXPECT_EQ(value.GetNumber(), 42);
}

// Hands every name beginning "sub_" to its sub-object.
class Outer : public EditValObj {
public:
    Settings sub;
    bool EditProperty(const std::string& name, bool setting) override
    {
        if (StartsWith(name, "sub_"))
            return ForwardProperty(this, &sub, name.substr(4));
        return EditValObj::EditProperty(name, setting);
    }
};

TEST(EditValObj, ForwardingCarriesDirectionAndFlag)
{
    Outer outer;
    EXPECT_TRUE(EditValObj::SetProperty(&outer, "sub_s_int", EditValue::FromNumber(12), true));
    EXPECT_EQ(outer.sub.integer, 12);
    EXPECT_TRUE(outer.sub.mTransferFlag);
    EXPECT_EQ(outer.sub.mPendingValue, nullptr);
    EditValue out;
    EXPECT_TRUE(EditValObj::GetProperty(&outer, "sub_s_int", out));
    EXPECT_EQ(out.GetNumber(), 12);
    EXPECT_FALSE(outer.sub.mTransferFlag);
    EXPECT_FALSE(EditValObj::GetProperty(&outer, "sub_none", out));
    EXPECT_FALSE(EditValObj::ForwardProperty(&outer, &outer.sub, "s_int")) << "no transfer under way";
    EXPECT_FALSE(EditValObj::ForwardProperty(&outer, nullptr, "s_int"));
}

TEST(EditValObj, StartsWithIsCaseSensitive)
{
    EXPECT_TRUE(StartsWith("peg_type", "peg_"));
    EXPECT_TRUE(StartsWith("peg_", "peg_"));
    EXPECT_FALSE(StartsWith("peg", "peg_"));
    EXPECT_FALSE(StartsWith("PEG_type", "peg_"));
    EXPECT_TRUE(StartsWith("anything", ""));
}

class Counted : public EditValObj {
public:
    explicit Counted(int* deaths) : mDeaths(deaths) {}
    ~Counted() override { ++*mDeaths; }
    int* mDeaths;
};

TEST(EditValObj, TheLastReleaseDeletesOnceAndSelfAssignmentCountsNothing)
{
    int deaths = 0;
    RefPtr<Counted> first(new Counted(&deaths));
    RefPtr<Counted> second = first;
    EXPECT_EQ(first->GetRefCount(), 2);
    const RefPtr<Counted>& alias = second;
    second = alias;
    EXPECT_EQ(first->GetRefCount(), 2);
    second = nullptr;
    EXPECT_EQ(deaths, 0);
    first = nullptr;
    EXPECT_EQ(deaths, 1);

    // A raw holder's release at a count of 1 or less deletes too.
    Counted* raw = new Counted(&deaths);
    raw->AddRef();
    raw->Release();
    EXPECT_EQ(deaths, 2);
}

} // namespace
} // namespace Kova
