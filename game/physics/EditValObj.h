#pragma once
// The named-property base of the level objects: the level editor reads and
// writes every setting by name ("physobj_xpos", "mover_type", ...). A class
// answers its names in its EditProperty handler, transferring each field with
// one of the Sync* helpers below in the direction of the transfer under way.

#include "framework/core/RefCount.h"
#include "game/physics/EditValue.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Kova {

class EditValObj : public RefCount {
public:
    EditValObj() = default;
    EditValObj(const EditValObj&) = delete;
    EditValObj& operator=(const EditValObj&) = delete;
    ~EditValObj() override = default;

    // Transfers the named setting in the direction given by `setting`; true
    // when the name is known. The base knows no name.
    virtual bool EditProperty(const std::string& name, bool setting);

    // Writes the value into the named setting of the target (the flag travels
    // with the transfer). Names beginning "count_" are derived counts: they
    // are never set and answer false.
    static bool SetProperty(EditValObj* target, const std::string& name, EditValue value, bool flag = false);
    // Reads the named setting of the target into the value.
    static bool GetProperty(EditValObj* target, const std::string& name, EditValue& value);
    static bool CallEditProperty(EditValObj* target, const std::string& name, EditValue& value, bool setting,
                                 bool flag);
    // Hands the transfer under way in `from` on to the sub-object `to`.
    static bool ForwardProperty(EditValObj* from, EditValObj* to, const std::string& name);

    // Null outside a transfer; the caller owns the value.
    EditValue* mPendingValue = nullptr;
    bool mSetting = false;
    bool mTransferFlag = false;

protected:
    // Each transfers the field in the current direction and answers true;
    // without a pending value nothing changes.
    bool SyncInt(int& field);
    bool SyncIntRange(int& field, int low, int high);
    bool SyncUInt(std::uint32_t& field);
    bool SyncFloat(float& field);
    bool SyncFloatRange(float& field, float low, float high);
    bool SyncBool(bool& field);
    bool SyncString(std::string& field);

    double GetPendingNumber();
    bool SetPendingNumber(double number);
};

// Whether the name begins with the prefix, case-sensitively.
bool StartsWith(std::string_view name, std::string_view prefix);

} // namespace Kova
