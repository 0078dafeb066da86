#include "game/physics/EditValue.h"

#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <system_error>

namespace Kova {

namespace {

// The "C" numeric locale, made once and kept for the life of the process.
locale_t CNumericLocale()
{
    static const locale_t locale = ::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

EditValue EditValue::FromNumber(double number)
{
    EditValue value;
    value.mNumber = number;
    value.mNumberValid = true;
    value.mTextValid = false;
    return value;
}

EditValue EditValue::FromText(std::string text)
{
    EditValue value;
    value.mText = std::move(text);
    value.mTextValid = true;
    value.mNumberValid = false;
    value.mNumber = 0;
    return value;
}

double EditValue::GetNumber()
{
    if (!mNumberValid) {
        ReadsAsNumber(mNumber);
        mNumberValid = true;
    }
    return mNumber;
}

bool EditValue::ReadsAsNumber(double& number) const
{
    if (mNumberValid) {
        number = mNumber;
        return true;
    }
    const char* start = mText.c_str();
    char* end = nullptr;
    number = ::strtod_l(start, &end, CNumericLocale());
    if (end == start)
        number = 0;
    return end != start;
}

const std::string& EditValue::GetText()
{
    if (!mTextValid) {
        // Six significant digits, as "%g"; to_chars ignores the locale.
        char buffer[64];
        const std::to_chars_result result =
            std::to_chars(buffer, buffer + sizeof(buffer), mNumber, std::chars_format::general, 6);
        mText.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
        mTextValid = true;
    }
    return mText;
}

} // namespace Kova
