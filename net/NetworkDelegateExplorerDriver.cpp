/*
 * Ties the relay probing to a component's life: Start launches the routine under a fresh owner,
 * and OnDestroy destroys that owner.
 */
#include "net/NetworkDelegateExplorerDriver.h"

#include "foundation/CSThreadCoroutine.h"
#include "net/NetworkDelegateExplorer.h"

void NetworkDelegateExplorerDriver::Start() {
    mCSObject = CSNew<CSObject>();
    CSThreadCoroutine::StartCoroutine(NetworkDelegateExplorer::Update(), mCSObject);
}

void NetworkDelegateExplorerDriver::OnDestroy() {
    if (mCSObject) {
        mCSObject->Destroy();
    }
    mCSObject = nullptr;
}
