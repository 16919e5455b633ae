#pragma once

#include <QString>

#include <optional>

namespace orbilume::domain {

/// The 25 product pictures, in order.
enum class ProductImages
{
    productImage01,
    productImage02,
    productImage03,
    productImage04,
    productImage05,
    productImage06,
    productImage07,
    productImage08,
    productImage09,
    productImage10,
    productImage11,
    productImage12,
    productImage13,
    productImage14,
    productImage15,
    productImage16,
    productImage17,
    productImage18,
    productImage19,
    productImage20,
    productImage21,
    productImage22,
    productImage23,
    productImage24,
    productImage25,
};

/// "PRODUCT_IMAGE_01" ... "PRODUCT_IMAGE_25".
QString fileName(ProductImages image);
/// "assets/images/product_images/" + the file name + ".png".
QString path(ProductImages image);

/// What the catalogue knows of a product. The empty information has empty
/// texts and no picture.
struct ProductInformation
{
    QString manufacturer;
    QString productName;
    /// Asset path of the product picture.
    std::optional<QString> imagePath;

    bool operator==(const ProductInformation &) const = default;
};

} // namespace orbilume::domain
