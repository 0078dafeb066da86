#pragma once
// "WHO ARE YOU?": the roster of the profiles on this machine, the current one
// first, with the ways to rename, delete and create one.

#include "framework/widgets/WidgetListeners.h"
#include "game/controls/GlimoraDialog.h"

#include <array>
#include <memory>
#include <string>

namespace Kova {

class GlimoraButton;
class GlimoraFrame;
class ListWidget;
class OrbwrightApp;
class ScrollbarWidget;

class UserDialog : public GlimoraDialog, public ListListener {
public:
    enum ButtonId : int { RenameId = 0, DeleteId = 1, CreateId = 2 };
    static constexpr int ListHeight = 155;
    static constexpr int ExtraHeight = 255;

    explicit UserDialog(OrbwrightApp& app);
    ~UserDialog() override;

    // The current profile's name first and selected, then the others in the list's order.
    void RebuildList();
    // "" without a selection.
    std::string GetSelectedName() const;
    void SetSelectedName(const std::string& name);
    // The line before the removed one is selected, or the first.
    void RemoveSelected();
    ListWidget& GetList() const { return *mList; }
    bool IsScrollbarShown() const;

    int GetPreferredHeight(int width) override;
    void Resize(int x, int y, int width, int height) override;
    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void ZOrderChanged() override;
    void ButtonClicked(int id) override;

    void ListLineClicked(int id, int line, int clickCount) override;

protected:
    void SetTakesInput(bool on) override;

private:
    bool ScrollbarNeeded() const;
    void Layout();
    // In the root beside the dialog, back to front.
    std::array<Widget*, 6> Controls() const;

    OrbwrightApp& mApp;
    std::unique_ptr<GlimoraFrame> mFrame;
    std::unique_ptr<ListWidget> mList;
    std::unique_ptr<ScrollbarWidget> mScrollbar;
    std::unique_ptr<GlimoraButton> mRename;
    std::unique_ptr<GlimoraButton> mDelete;
    std::unique_ptr<GlimoraButton> mCreate;
    bool mLaidOutWithScrollbar = false;
};

} // namespace Kova
