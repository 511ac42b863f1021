#pragma once

// IAProduct: one real-money product as the phone's payment service describes it, and the catalogue
// of them. The payment bridges replace the catalogue whenever the service reports its products; the
// game server maps the recharge store's shelves to product ids (CmdAppleProductIds). The map is only
// ever added to; a later pair for the same shelf overwrites.
//
// Static state living for the process. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Msg;

class IAProduct {
public:
    std::string id;
    // The localised price text.
    std::string price;
    std::string priceSymbol;
    std::string priceCode;

    static const std::vector<IAProduct>& products();
    static void SetProducts(std::vector<IAProduct> products);
    // The first product with this id.
    static std::optional<IAProduct> GetIAProductById(const std::string& id);
    // The product the server mapped to this recharge shelf, when the service reported it.
    static std::optional<IAProduct> GetIAProductByDiamondStoreShelvesIndex(int shelvesIndex);
    static const std::map<int, std::string>& mShelvesIndexMapProductId();

    static void BindHandlers();
    static void HandleCmdAppleProductIds(const std::shared_ptr<Msg>& msg);

    // Tests and tools: forgets the products and the shelf map.
    static void ResetForTests();
};
