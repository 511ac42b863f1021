/*
 * Splits a comma-separated product text and copies each run of four fields into an IAProduct, or
 * gives nothing when the fields do not divide evenly.
 */
#include "services/ProductInfoText.h"

#include "foundation/TextSplit.h"

#include <string>

std::size_t ProductInfoText::FieldCount(std::string_view text) {
    return SplitText(text, ',').size();
}

std::optional<std::vector<IAProduct>> ProductInfoText::Parse(std::string_view text, ProductFieldOrder order) {
    const std::vector<std::string_view> fields = SplitText(text, ',');
    // Eight fields make two products, nine are refused; this also keeps the reads up to `i + 3`
    // below in range.
    if (text.empty() || fields.size() % kFieldsPerProduct != 0) {
        return std::nullopt;
    }
    std::vector<IAProduct> products;
    for (std::size_t i = 0; i < fields.size(); i += kFieldsPerProduct) {
        IAProduct product;
        product.id = std::string(fields[i]);
        product.price = std::string(fields[i + 1]);
        const bool codeFirst = order == ProductFieldOrder::CodeThenSymbol;
        product.priceCode = std::string(fields[i + (codeFirst ? 2 : 3)]);
        product.priceSymbol = std::string(fields[i + (codeFirst ? 3 : 2)]);
        products.push_back(std::move(product));
    }
    return products;
}
