#pragma once

// NetworkDelegateExplorerDriver: the engine component whose presence runs the relay probing. When the
// engine starts it, it starts the explorer's probing routine on the main thread's scheduler with an
// owner object of its own; destroying the component destroys the owner, which stops the routine. A
// scene that should probe relays carries it; without it every link connects directly.

#include "engine/Component.h"
#include "foundation/CSObject.h"
#include "foundation/CSRef.h"

class NetworkDelegateExplorerDriver final : public engine::Component {
public:
    // The probing routine's owner (null before Start and after the component is destroyed).
    const CSRef<CSObject>& owner() const { return mCSObject; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    CSRef<CSObject> mCSObject;
};
