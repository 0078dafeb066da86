#pragma once

#include "framework/widgets/Widget.h"

namespace Kova {

class Image;
class SliderListener;

// A value from 0 to 1 shown as a thumb over an optional three-cell track,
// set by clicking the track or dragging the thumb. The listener hears every
// change while dragging and the final value on release.
class Slider : public Widget {
public:
    SliderListener* mListener = nullptr;
    double mValue = 0.0;
    int mId = 0;
    Image* mTrackImage = nullptr;  // start, repeated middle and end cells; not owned
    Image* mThumbImage = nullptr;  // not owned; none: the thumb takes no room and is not drawn
    bool mDragging = false;
    int mGrabOffsetX = 0;  // the pointer within the thumb when the drag began
    int mGrabOffsetY = 0;
    bool mHorizontal = true;

    // The thumb is the default one (see SetDefaultThumbImage).
    Slider(int id, SliderListener* listener);
    // The first game's form: both images from the caller.
    Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);

    // The thumb new sliders take. The application sets it once the shared
    // slider thumb image ("IMAGE_DLG_SLIDERORB") is loaded.
    static void SetDefaultThumbImage(Image* image);
    static Image* GetDefaultThumbImage();

    // Clamped to 0..1; the listener is not told.
    virtual void SetValue(double value);

    void Draw(Graphics& g) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseRelease(int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseLeave() override;

private:
    // Along the slider's axis.
    int Length() const;
    int ThumbLength() const;
    int ThumbPosition() const;
    bool OnThumb(int coordinate) const;
    void SetCursor(int cursorId) const;
};

} // namespace Kova
