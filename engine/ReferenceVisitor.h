#pragma once

// ReferenceVisitor: walks the handles a component holds to other engine objects. The engine calls a
// component's VisitReferences with one of these to point a fresh clone at the cloned objects, to clear
// the handles of a destroyed component (so that two destroyed components that hold each other are freed),
// and to check that no clone of a prefab template still points into the template.
//
//     void VisitReferences(engine::ReferenceVisitor& visit) override {
//         visit(mFill);
//         visit(mHandles);
//     }

#include "engine/Handle.h"
#include "engine/Object.h"

#include <memory>
#include <vector>

namespace engine {

class ReferenceVisitor {
public:
    virtual ~ReferenceVisitor() = default;

    template <class T>
    void operator()(Handle<T>& reference) {
        const Object* target = reference.Get();
        if (target == nullptr) {
            return;
        }
        Decision decision = Decide(*target);
        switch (decision.action) {
        case Action::Keep:
            return;
        case Action::Clear:
            reference.Reset();
            return;
        case Action::Replace:
            // A replacement of another type (a mismatched copy) leaves the reference as it was.
            if (auto typed = std::dynamic_pointer_cast<T>(std::move(decision.replacement))) {
                reference = Handle<T>(std::move(typed));
            }
            return;
        }
    }

    template <class T>
    void operator()(std::vector<Handle<T>>& references) {
        for (auto& reference : references) {
            (*this)(reference);
        }
    }

protected:
    enum class Action { Keep, Clear, Replace };
    struct Decision {
        Action action = Action::Keep;
        std::shared_ptr<Object> replacement;
    };

    // What becomes of a reference to `target`.
    virtual Decision Decide(const Object& target) = 0;
};

} // namespace engine
