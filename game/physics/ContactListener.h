#pragma once
// Hears the contacts the narrow phase resolves (the ball responses and the
// hole captures), with the two objects in the narrow phase's own order. The
// collision manager listens during its step; a look-ahead passes its own
// listener or none.

namespace Kova {

class PhysObj;

class ContactListener {
public:
    virtual void OnContact(PhysObj& a, PhysObj& b) = 0;

protected:
    ~ContactListener() = default;
};

// Tells the listener, when there is one.
inline void ReportContact(ContactListener* listener, PhysObj& a, PhysObj& b)
{
    if (listener != nullptr)
        listener->OnContact(a, b);
}

} // namespace Kova
