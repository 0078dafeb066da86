#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Kova {

// A descriptor argument: one text (SingleDataElement) or a parenthesised
// list (ListDataElement).
class DataElement {
public:
    explicit DataElement(bool isList) : mIsList(isList) {}
    virtual ~DataElement() = default;
    DataElement(const DataElement&) = delete;
    DataElement& operator=(const DataElement&) = delete;

    // A deep copy.
    virtual std::unique_ptr<DataElement> Duplicate() const = 0;

    const bool mIsList;
};

class SingleDataElement : public DataElement {
public:
    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::string text) : DataElement(false), mString(std::move(text)) {}

    std::unique_ptr<DataElement> Duplicate() const override;

    // The token as written: quotes, escapes and define names unchanged.
    std::string mString;
    // The element after an "=", when the token was written as a named value.
    std::unique_ptr<DataElement> mValue;
};

class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}

    std::unique_ptr<DataElement> Duplicate() const override;
    // Replaces the items with copies of the given ones.
    void AssignCopies(const std::vector<std::unique_ptr<DataElement>>& items);

    std::vector<std::unique_ptr<DataElement>> mElementVector;
};

} // namespace Kova
