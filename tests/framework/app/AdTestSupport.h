#pragma once
// An ad manager that records the pages it is asked to open instead of
// starting a browser.

#include "framework/app/InternetManager.h"

#include <string>
#include <vector>

namespace Kova::AppTest {

class RecordingManager : public InternetManager {
public:
    std::vector<std::string> opened;

protected:
    bool OpenPopupPage(const std::string& page, int, int) override
    {
        opened.push_back(page);
        return true;
    }
};

} // namespace Kova::AppTest
