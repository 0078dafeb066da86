#include "game/physics/EditValObj.h"

#include "framework/core/Conversions.h"

#include <cstdint>

namespace Kova {

bool EditValObj::EditProperty(const std::string&, bool)
{
    return false;
}

bool EditValObj::SetProperty(EditValObj* target, const std::string& name, EditValue value, bool flag)
{
    return CallEditProperty(target, name, value, true, flag);
}

bool EditValObj::GetProperty(EditValObj* target, const std::string& name, EditValue& value)
{
    return CallEditProperty(target, name, value, false, false);
}

bool EditValObj::CallEditProperty(EditValObj* target, const std::string& name, EditValue& value, bool setting,
                                  bool flag)
{
    if (target == nullptr)
        return false;
    if (setting && StartsWith(name, "count_"))
        return false;
    target->mPendingValue = &value;
    target->mSetting = setting;
    target->mTransferFlag = flag;
    const bool known = target->EditProperty(name, setting);
    target->mPendingValue = nullptr;
    return known;
}

bool EditValObj::ForwardProperty(EditValObj* from, EditValObj* to, const std::string& name)
{
    if (to == nullptr || from == nullptr || from->mPendingValue == nullptr)
        return false;
    return CallEditProperty(to, name, *from->mPendingValue, from->mSetting, from->mTransferFlag);
}

bool EditValObj::SyncInt(int& field)
{
    if (mPendingValue == nullptr)
        return true;
    if (mSetting)
        field = TruncSaturate<int>(mPendingValue->GetNumber());
    else
        *mPendingValue = EditValue::FromNumber(field);
    return true;
}

bool EditValObj::SyncIntRange(int& field, int low, int high)
{
    if (mPendingValue == nullptr)
        return true;
    if (mSetting) {
        const int value = TruncSaturate<int>(mPendingValue->GetNumber());
        field = value < low ? low : (value > high ? high : value);
    } else {
        *mPendingValue = EditValue::FromNumber(field);
    }
    return true;
}

bool EditValObj::SyncUInt(std::uint32_t& field)
{
    if (mPendingValue == nullptr)
        return true;
    if (mSetting)
        field = static_cast<std::uint32_t>(TruncSaturate<long long>(mPendingValue->GetNumber()));
    else
        *mPendingValue = EditValue::FromNumber(field);
    return true;
}

bool EditValObj::SyncFloat(float& field)
{
    if (mPendingValue == nullptr)
        return true;
    if (mSetting)
        field = static_cast<float>(mPendingValue->GetNumber());
    else
        *mPendingValue = EditValue::FromNumber(field);
    return true;
}

bool EditValObj::SyncFloatRange(float& field, float low, float high)
{
    if (mPendingValue == nullptr)
        return true;
    if (mSetting) {
        const float value = static_cast<float>(mPendingValue->GetNumber());
        field = value < low ? low : (value > high ? high : value);
    } else {
        *mPendingValue = EditValue::FromNumber(field);
    }
    return true;
}

bool EditValObj::SyncBool(bool& field)
{
    if (mPendingValue == nullptr)
        return true;
    if (mSetting)
        field = mPendingValue->GetNumber() != 0;
    else
        *mPendingValue = EditValue::FromNumber(field ? 1 : 0);
    return true;
}

bool EditValObj::SyncString(std::string& field)
{
    if (mPendingValue == nullptr)
        return true;
    if (mSetting)
        field = mPendingValue->GetText();
    else
        *mPendingValue = EditValue::FromText(field);
    return true;
}

double EditValObj::GetPendingNumber()
{
    return mPendingValue != nullptr ? mPendingValue->GetNumber() : 0;
}

bool EditValObj::SetPendingNumber(double number)
{
    if (mPendingValue == nullptr)
        return false;
    *mPendingValue = EditValue::FromNumber(number);
    return true;
}

bool StartsWith(std::string_view name, std::string_view prefix)
{
    return name.substr(0, prefix.size()) == prefix;
}

} // namespace Kova
