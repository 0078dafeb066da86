#include "game/controls/WidgetMover.h"

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetFlags.h"

#include <algorithm>

namespace Kova {

namespace {

// A leaving widget neither updates nor takes input.
constexpr int LeavingRemovedFlags = UpdateFlag | MouseFlag | FocusFlag;

} // namespace

WidgetMover::WidgetMover(WidgetContainer* manager, int windowWidth, int windowHeight, Deleter deleter)
    : mManager(manager), mWindowWidth(windowWidth), mWindowHeight(windowHeight), mDeleter(std::move(deleter))
{
}

void WidgetMover::SlideIn(Widget* widget, int direction)
{
    Entry& entry = *FindEntry(widget, true);
    entry.stepsLeft = SlideSteps;
    entry.removeWhenDone = false;
    entry.direction = direction;
    entry.endX = static_cast<float>(widget->mX);
    entry.endY = static_cast<float>(widget->mY);
    switch (direction) {
    case Left:
        entry.startX = static_cast<float>(mWindowWidth);
        entry.startY = static_cast<float>(widget->mY);
        break;
    case Right:
        entry.startX = static_cast<float>(-widget->mWidth);
        entry.startY = static_cast<float>(widget->mY);
        break;
    case Down:
        entry.startX = static_cast<float>(widget->mX);
        entry.startY = static_cast<float>(-widget->mHeight);
        break;
    case Up:
        entry.startX = static_cast<float>(widget->mX);
        entry.startY = static_cast<float>(mWindowHeight);
        break;
    case InPlace:
    case HeldOnTop:
        entry.startX = entry.endX;
        entry.startY = entry.endY;
        break;
    default:
        break;
    }
    widget->mFlagModifier.removeFlags = 0;
    widget->mMouseVisible = true;
}

void WidgetMover::SlideOut(Widget* widget, int direction)
{
    Entry& entry = *FindEntry(widget, true);
    entry.stepsLeft = SlideSteps;
    entry.removeWhenDone = true;
    entry.direction = direction;
    entry.startX = static_cast<float>(widget->mX);
    entry.startY = static_cast<float>(widget->mY);
    switch (direction) {
    case Left:
        entry.endX = static_cast<float>(-widget->mWidth);
        entry.endY = static_cast<float>(widget->mY);
        break;
    case Right:
        entry.endX = static_cast<float>(mWindowWidth);
        entry.endY = static_cast<float>(widget->mY);
        break;
    case Down:
        entry.endX = static_cast<float>(widget->mX);
        entry.endY = static_cast<float>(mWindowHeight);
        break;
    case Up:
        entry.endX = static_cast<float>(widget->mX);
        entry.endY = static_cast<float>(-widget->mHeight);
        break;
    case InPlace:
        entry.endX = entry.startX;
        entry.endY = entry.startY;
        break;
    default:
        break;
    }
    widget->mFlagModifier.removeFlags |= LeavingRemovedFlags;
    widget->mMouseVisible = false;
}

void WidgetMover::Update()
{
    if (std::any_of(mEntries.begin(), mEntries.end(), [](const Entry& entry) { return !entry.ready; }))
        return;
    // A widget's deletion may reach back here (a screen asking the mover as it
    // goes), so the list is settled before anything is deleted.
    std::vector<Entry> stepping;
    stepping.swap(mEntries);
    std::vector<Widget*> finished;
    std::vector<Entry> kept;
    for (Entry& entry : stepping) {
        const bool disposes = entry.removeWhenDone;
        if (StepEntry(entry))
            kept.push_back(entry);
        else if (disposes)
            finished.push_back(entry.widget);
    }
    // Slides started while stepping (none today) come after the old ones.
    kept.insert(kept.end(), mEntries.begin(), mEntries.end());
    mEntries.swap(kept);
    for (Widget* widget : finished)
        Dispose(widget);
}

bool WidgetMover::StepEntry(Entry& entry)
{
    --entry.stepsLeft;
    ++entry.stepCount;
    Widget* widget = entry.widget;
    if (entry.direction == HeldOnTop) {
        if (mManager != nullptr && mManager->HasChild(widget))
            mManager->BringChildToFront(widget);
        widget->MarkDirty();
        if (entry.stepCount < HoldSteps)
            return true;
        if (entry.removeWhenDone && mManager != nullptr && mManager->HasChild(widget))
            mManager->RemoveChild(widget);
        return false;
    }
    const float t = static_cast<float>(entry.stepsLeft) / static_cast<float>(SlideSteps);
    const float u = 1.0f - t;
    // Separate products and sums: no contraction into fused operations.
    const float startXPart = entry.startX * t;
    const float endXPart = entry.endX * u;
    const float startYPart = entry.startY * t;
    const float endYPart = entry.endY * u;
    widget->Move(static_cast<int>(startXPart + endXPart), static_cast<int>(startYPart + endYPart));
    if (entry.stepsLeft > 0)
        return true;
    if (entry.removeWhenDone && mManager != nullptr && mManager->HasChild(widget))
        mManager->RemoveChild(widget);
    return false;
}

void WidgetMover::SetReady(Widget* widget, bool ready)
{
    if (Entry* entry = FindEntry(widget, false))
        entry->ready = ready;
}

bool WidgetMover::Contains(const Widget* widget) const
{
    return FindEntry(widget) != nullptr;
}

bool WidgetMover::IsRemoving(const Widget* widget) const
{
    const Entry* entry = FindEntry(widget);
    return entry != nullptr && entry->removeWhenDone;
}

void WidgetMover::Remove(const Widget* widget)
{
    std::erase_if(mEntries, [widget](const Entry& entry) { return entry.widget == widget; });
}

void WidgetMover::Clear()
{
    std::vector<Entry> entries;
    entries.swap(mEntries);
    for (const Entry& entry : entries) {
        if (!entry.removeWhenDone)
            continue;
        if (mManager != nullptr && mManager->HasChild(entry.widget))
            mManager->RemoveChild(entry.widget);
        Dispose(entry.widget);
    }
}

WidgetMover::Entry* WidgetMover::FindEntry(Widget* widget, bool create)
{
    for (Entry& entry : mEntries) {
        if (entry.widget == widget)
            return &entry;
    }
    if (!create)
        return nullptr;
    Entry& made = mEntries.emplace_back();
    made.widget = widget;
    return &made;
}

const WidgetMover::Entry* WidgetMover::FindEntry(const Widget* widget) const
{
    for (const Entry& entry : mEntries) {
        if (entry.widget == widget)
            return &entry;
    }
    return nullptr;
}

void WidgetMover::Dispose(Widget* widget)
{
    if (mDeleter)
        mDeleter(widget);
    else
        delete widget;
}

} // namespace Kova
