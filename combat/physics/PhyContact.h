#pragma once

// PhyContact: one side of a contact report, handed to a scene object's OnCollisionEnter and
// OnCollisionLeave. Each side of a contact gets its own record.
//
// A contact-begin record carries the engine's normal (from fixture A's side towards fixture B's, the
// same for both sides: it is not turned round for side B) and the contact points, both on the
// ground plane and floored to the 0.001 grid. A contact-end record has a zero normal and no points.

#include "foundation/CSRef.h"
#include "math/Fix64Vector2.h"

#include <array>
#include <cstddef>
#include <optional>

class PhyBody;

// The points of one contact: the engine reports at most two, so they are held in place.
class ContactPoints {
public:
    static constexpr std::size_t kCapacity = 2;

    std::size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    // Extra points past the capacity are dropped.
    void push_back(const Fix64Vector2& point) {
        if (mCount < kCapacity) {
            mPoints[mCount++] = point;
        }
    }
    const Fix64Vector2& front() const { return mPoints[0]; }
    const Fix64Vector2& operator[](std::size_t i) const { return mPoints[i]; }
    const Fix64Vector2* begin() const { return mPoints.data(); }
    const Fix64Vector2* end() const { return mPoints.data() + mCount; }

private:
    std::array<Fix64Vector2, kCapacity> mPoints{};
    std::size_t mCount = 0;
};

class PhyContact {
public:
    CSRef<PhyBody> thisOne;  // the body of the object that receives the record
    CSRef<PhyBody> otherOne; // the body it touches; null when that body stands for no scene object
    Fix64Vector2 normal;
    std::optional<ContactPoints> points; // 0 to 2 points; none in an end record
};
