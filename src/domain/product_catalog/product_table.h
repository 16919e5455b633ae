#pragma once

#include "product_information.h"

#include <optional>
#include <span>

namespace orbilume::domain::detail {

/// One row of the built-in DALI product table.
struct ProductRow
{
    const char *gtin;
    const char *manufacturer;
    const char *productName;
    std::optional<ProductImages> image;
};

/// The rows in table order.
std::span<const ProductRow> productRows();

} // namespace orbilume::domain::detail
