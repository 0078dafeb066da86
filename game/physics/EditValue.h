#pragma once
// A setting exchanged with the level editor, as text or as a number. One form
// is always valid; the other is made on first demand and kept. Both
// conversions use the "C" numeric locale, whatever the process locale.

#include <string>

namespace Kova {

class EditValue {
public:
    EditValue() = default;

    static EditValue FromNumber(double number);
    static EditValue FromText(std::string text);

    // The text read as by "%lf" (leading blanks skipped, trailing text
    // ignored); 0 when it holds no number. Kept, so a text is parsed once.
    double GetNumber();
    // Whether the value is a number or a text that reads as one (as by
    // "%lf"); the number goes to `number`. Changes nothing.
    bool ReadsAsNumber(double& number) const;
    // The number printed as by "%g".
    const std::string& GetText();

    bool mTextValid = false;
    bool mNumberValid = true;
    std::string mText;
    double mNumber = 0;
};

} // namespace Kova
