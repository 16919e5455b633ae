#pragma once

#include "product_information.h"

#include "domain/orbilume_system/orbilume.h"

#include <optional>

namespace orbilume::domain {

/// The product tables built into the program: DALI products by the GTIN text
/// the gateway reports ("0x" and twelve lower-case hexadecimal digits, exact
/// match), and the gateway's own variants. Built on first use.
class StaticProductDatabase
{
public:
    static std::optional<ProductInformation> fromProductId(const QString &gtin);
    static std::optional<ProductInformation> internalDeviceByType(OrbilumeFeature variant);
};

} // namespace orbilume::domain
