/*
 * Keeps the reported products and the shelf-to-id map together in one function-local static,
 * filled from two independent sources. A shelf lookup needs both: the map gives the id, then the
 * product list is searched for it, so the result is empty until both have arrived. Lookups return
 * copies, while the plain accessors return references to the live state.
 */
#include "services/IAProduct.h"

#include "net/messages/MsgHandle.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/HandlerMessage.h"

#include <algorithm>
#include <utility>

namespace {

struct Catalogue {
    std::vector<IAProduct> products;
    std::map<int, std::string> shelfToProductId;
};

Catalogue& catalogue() {
    static Catalogue instance;
    return instance;
}

} // namespace

const std::vector<IAProduct>& IAProduct::products() {
    // The reference stays valid, but a later SetProducts replaces the elements, so iterators and
    // element pointers taken from it do not survive that.
    return catalogue().products;
}

void IAProduct::SetProducts(std::vector<IAProduct> products) {
    catalogue().products = std::move(products);
}

std::optional<IAProduct> IAProduct::GetIAProductById(const std::string& id) {
    const auto& list = catalogue().products;
    const auto found = std::find_if(list.begin(), list.end(), [&](const IAProduct& p) { return p.id == id; });
    if (found == list.end()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<IAProduct> IAProduct::GetIAProductByDiamondStoreShelvesIndex(int shelvesIndex) {
    const auto& map = catalogue().shelfToProductId;
    const auto mapped = map.find(shelvesIndex);
    if (mapped == map.end()) {
        return std::nullopt;
    }
    return GetIAProductById(mapped->second);
}

const std::map<int, std::string>& IAProduct::mShelvesIndexMapProductId() {
    return catalogue().shelfToProductId;
}

void IAProduct::BindHandlers() {
    MsgHandle::Bind("IAProduct.HandleCmdAppleProductIds", &IAProduct::HandleCmdAppleProductIds);
}

void IAProduct::HandleCmdAppleProductIds(const std::shared_ptr<Msg>& msg) {
    const auto cmd = HandlerMessage<Msgs::CmdAppleProductIds>(msg, "IAProduct.HandleCmdAppleProductIds");
    // A message without a map changes nothing; it does not clear the pairs already known.
    if (!cmd || !cmd->productIds) {
        return;
    }
    for (const auto& [shelvesIndex, productId] : *cmd->productIds) {
        catalogue().shelfToProductId[shelvesIndex] = productId;
    }
}

void IAProduct::ResetForTests() {
    catalogue() = {};
}
