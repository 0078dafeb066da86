#pragma once

#include <map>
#include <string>
#include <vector>

namespace Kova {

// The application's named values by type, each map keyed by a byte-string id.
// One id may carry a value of each type.
class PropertyMaps {
public:
    // Each replaces an earlier value of the id.
    void SetStringProperty(const std::string& id, const std::wstring& value) { mStrings[id] = value; }
    void SetBoolProperty(const std::string& id, bool value) { mBools[id] = value; }
    void SetIntProperty(const std::string& id, int value) { mInts[id] = value; }
    void SetDoubleProperty(const std::string& id, double value) { mDoubles[id] = value; }
    // A list already stored under the id stays; false then.
    bool InsertStringList(const std::string& id, std::vector<std::string> list)
    {
        return mStringLists.try_emplace(id, std::move(list)).second;
    }

    const std::map<std::string, std::wstring>& GetStringProperties() const { return mStrings; }
    const std::map<std::string, bool>& GetBoolProperties() const { return mBools; }
    const std::map<std::string, int>& GetIntProperties() const { return mInts; }
    const std::map<std::string, double>& GetDoubleProperties() const { return mDoubles; }
    const std::map<std::string, std::vector<std::string>>& GetStringListProperties() const { return mStringLists; }

private:
    std::map<std::string, std::wstring> mStrings;
    std::map<std::string, bool> mBools;
    std::map<std::string, int> mInts;
    std::map<std::string, double> mDoubles;
    std::map<std::string, std::vector<std::string>> mStringLists;
};

} // namespace Kova
