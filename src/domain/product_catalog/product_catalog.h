#pragma once

#include "static_product_database.h"

namespace orbilume::domain {

/// Catalogue look-ups for screens; unknown keys answer the empty information.
class ProductCatalog
{
public:
    ProductInformation getProductInformation(const QString &gtin) const
    {
        return StaticProductDatabase::fromProductId(gtin).value_or(ProductInformation{});
    }
    ProductInformation getInternalProductInformation(OrbilumeFeature variant) const
    {
        return StaticProductDatabase::internalDeviceByType(variant).value_or(ProductInformation{});
    }
};

} // namespace orbilume::domain
