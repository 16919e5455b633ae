/*
 * Answers product information either by product key, from a map built out of the product table, or
 * by gateway variant, from a fixed switch. Both ways use toInformation, so texts and picture paths
 * take the same form. A product that is not known gives std::nullopt.
 */
#include "static_product_database.h"

#include "product_table.h"

#include "core/ordered_map.h"

namespace orbilume::domain {

namespace {

ProductInformation toInformation(const char *manufacturer, const char *productName,
                                 std::optional<ProductImages> image)
{
    return ProductInformation{QString::fromUtf8(manufacturer), QString::fromUtf8(productName),
                              image ? std::optional<QString>(path(*image)) : std::nullopt};
}

const core::OrderedMap<QString, ProductInformation> &products()
{
    // The map is built during the first call and reused afterwards; C++ makes concurrent first
    // callers wait until it is complete.
    static const core::OrderedMap<QString, ProductInformation> table = [] {
        core::OrderedMap<QString, ProductInformation> result;
        for (const detail::ProductRow &row : detail::productRows()) {
            result.set(QString::fromLatin1(row.gtin),
                       toInformation(row.manufacturer, row.productName, row.image));
        }
        return result;
    }();
    return table;
}

} // namespace

std::optional<ProductInformation> StaticProductDatabase::fromProductId(const QString &gtin)
{
    return products().value(gtin);
}

std::optional<ProductInformation>
StaticProductDatabase::internalDeviceByType(OrbilumeFeature variant)
{
    switch (variant) {
    case OrbilumeFeature::wifi:
        return toInformation("Quenta", "LMS OrbiLume WiFi", ProductImages::productImage15);
    case OrbilumeFeature::ethernet:
        return toInformation("Quenta", "LMS OrbiLume REG", ProductImages::productImage19);
    case OrbilumeFeature::premium:
        return toInformation("Quenta", "LMS OrbiLume Premium", ProductImages::productImage24);
    }
    // Reached for a value that matches none of the cases above.
    return std::nullopt;
}

} // namespace orbilume::domain
