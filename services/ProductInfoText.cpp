#include "services/ProductInfoText.h"

#include <string>

namespace {

std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

} // namespace

std::size_t ProductInfoText::FieldCount(std::string_view text) {
    return Split(text).size();
}

std::optional<std::vector<IAProduct>> ProductInfoText::Parse(std::string_view text, ProductFieldOrder order) {
    const std::vector<std::string_view> fields = Split(text);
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
