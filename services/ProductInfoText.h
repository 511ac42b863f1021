#pragma once

// The product details a payment plugin reports: fields separated by ",", four per product. Google
// Play writes id, price, currency code, currency symbol; Apple writes id, price, currency symbol,
// currency code. A text whose field count is not a whole number of products (an empty text is one
// empty field) is refused as a whole, so a cut or garbled answer never replaces a good catalogue.

#include "services/IAProduct.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

enum class ProductFieldOrder {
    CodeThenSymbol, // Google Play
    SymbolThenCode, // Apple
};

struct ProductInfoText {
    static constexpr std::size_t kFieldsPerProduct = 4;

    // The products, in the text's order; empty when the fields do not form whole products.
    static std::optional<std::vector<IAProduct>> Parse(std::string_view text, ProductFieldOrder order);
    // The number of fields of the text (for the log line of a refused text).
    static std::size_t FieldCount(std::string_view text);
};
