#include "framework/resources/DataElement.h"

namespace Kova {

std::unique_ptr<DataElement> SingleDataElement::Duplicate() const
{
    auto copy = std::make_unique<SingleDataElement>(mString);
    if (mValue)
        copy->mValue = mValue->Duplicate();
    return copy;
}

std::unique_ptr<DataElement> ListDataElement::Duplicate() const
{
    auto copy = std::make_unique<ListDataElement>();
    copy->AssignCopies(mElementVector);
    return copy;
}

void ListDataElement::AssignCopies(const std::vector<std::unique_ptr<DataElement>>& items)
{
    std::vector<std::unique_ptr<DataElement>> copies;
    copies.reserve(items.size());
    for (const auto& item : items)
        copies.push_back(item->Duplicate());
    mElementVector = std::move(copies);
}

} // namespace Kova
