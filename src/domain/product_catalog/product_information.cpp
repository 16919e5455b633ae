/*
 * Turns a picture's position in the enumeration into its file name and asset path.
 */
#include "product_information.h"

namespace orbilume::domain {

QString fileName(ProductImages image)
{
    // Positions count from 0 but names from 1, so productImage07 has position 6 and gives "07".
    return QStringLiteral("PRODUCT_IMAGE_%1").arg(int(image) + 1, 2, 10, QLatin1Char('0'));
}

QString path(ProductImages image)
{
    return QStringLiteral("assets/images/product_images/") + fileName(image)
           + QStringLiteral(".png");
}

} // namespace orbilume::domain
