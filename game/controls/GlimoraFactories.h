#pragma once
// Makers of the game's skinned controls and the helpers that size and place
// its dialogs. Every maker returns a new control at (0, 0) that the caller
// owns, places and adds to its container.

#include <memory>
#include <string>

namespace Kova {

class ButtonListener;
class CheckboxListener;
class Dialog;
class DialogButton;
class EditListener;
class EditWidget;
class GlimoraButton;
class GlimoraCheckbox;
class Graphics;
class Image;
class ListListener;
class ListWidget;
class SimpleButton;
class Widget;

// A button of three stacked cells (IMAGE_DLG_BUTTON3 when no image is given).
std::unique_ptr<GlimoraButton> CreateGlimoraButton(Image* image, int id, ButtonListener* listener,
                                                   const std::string& label);
void InitGlimoraButtonLook(GlimoraButton& button);
std::unique_ptr<GlimoraButton> CreateGlimoraPurpleButton(const std::string& label, int id, ButtonListener* listener);
std::unique_ptr<GlimoraButton> CreateGlimoraPlayButton(const std::string& label, ButtonListener* listener);
// A hot spot over a background that already shows the object: nothing drawn
// until hovered (first cell), the second cell while pressed. Two cel columns
// lie side by side, else the cells are stacked; `whole` on a one-cel image
// shows that cel hovered and pressed, with a glow while pressed.
std::unique_ptr<GlimoraButton> CreateGlimoraImageButton(int id, ButtonListener* listener, Image* image, bool whole);
std::unique_ptr<SimpleButton> CreateSimpleButton(int id, ButtonListener* listener, Image* image, int extraWidth,
                                                 int extraHeight);
// Style 0 tick box, 1 toggle button; any other style gives none.
std::unique_ptr<GlimoraCheckbox> MakeGlimoraCheckbox(int id, CheckboxListener* listener, int style);
std::unique_ptr<GlimoraCheckbox> CreateGlimoraCheckbox(int id, CheckboxListener* listener, int style,
                                                       const std::string& label);
// A check box that a click does not uncheck.
std::unique_ptr<GlimoraCheckbox> CreateGlimoraRadioCheckbox(int id, CheckboxListener* listener, int style,
                                                            const std::string& label);
std::unique_ptr<ListWidget> CreateGlimoraListWidget(ListListener* listener);
std::unique_ptr<EditWidget> CreateGlimoraEditWidget(EditListener* listener);
void InitGlimoraEditWidget(EditWidget& edit);
// At most 12 characters, fitting 190 pixels of FONT_OVERLOAD24.
void ConfigureNameEdit(EditWidget& edit);
// The text box 8 pixels outside the widget, whose rectangle is in the root's coordinates.
void DrawTextBoxFrame(Graphics& g, const Widget& widget);
// Sizes the dialog for at least the width and places it: under another open
// dialog, beside the main menu, or centred. A negative y takes the default.
void PositionDialog(Dialog* dialog, int width, bool keepCentred = false, int y = -1);
// A skinned button in the old one's place; none for none.
std::unique_ptr<GlimoraButton> ReplaceWithGlimoraButton(std::unique_ptr<DialogButton> old);

} // namespace Kova
