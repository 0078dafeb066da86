#include "game/board/BoardHost.h"

#include "framework/app/KovaAppBase.h"
#include "game/presentation/ImageMgr.h"

namespace Kova {

void BoardHost::ShowMessageDialog(int id, const std::string& header, const std::string& text,
                                  const std::string& footer, int buttonMode)
{
    if (AppInstance != nullptr)
        AppInstance->ShowDialogById(id, true, header, text, footer, buttonMode);
}

ImageMgr* BoardHost::GetImageMgr()
{
    return Kova::GetImageMgr();
}

} // namespace Kova
