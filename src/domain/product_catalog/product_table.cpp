/*
 * Holds the built-in DALI products as a constant array and hands it out as a read-only view. A row
 * ties a key text to a maker, a product name and, where there is one, a picture. The rows consist
 * of plain character pointers and enumerators, so the array is a compile-time constant; turning
 * them into QString values and asset paths is left to the reader of the rows. The product database
 * walks the view once and builds a keyed map from it, so single look-ups do not scan this array.
 */
#include "product_table.h"

// The DALI products the catalogue knows, keyed by the GTIN text the gateway
// reports. The two Quenta keys are the system's own choice: the maker's
// EnOcean gateway and DALI pushbutton coupler.

namespace orbilume::domain::detail {

namespace {

using enum ProductImages;

// Keys are compared as exact text, so a new row needs "0x" and twelve lower-case hexadecimal
// digits with the leading zeros kept: "0x03A525F09035" or "0x3a525f09035" would not be found for a
// product reported as "0x03a525f09035". Keep each key unique, because the rows end up in a map
// with one entry per key. Products may share a picture, as "IS 3360" and "IS 3360 MX Highbay" do
// with productImage06. std::nullopt means that there is no picture, and the resulting information
// then has no image path.
constexpr ProductRow kRows[] = {
    {"0x03a525f09035", "Steinel", "IR Quattro HD", productImage13},
    {"0x03a525f09024", "Steinel", "Dual HF", productImage12},
    {"0x03a525f0903c", "Steinel", "IS 3360 MX Highbay", productImage06},
    {"0x03a525f09043", "Steinel", "IS 345 MX Highbay", productImage05},
    {"0x03a525f09062", "Steinel", "Light Sensor Dual", productImage11},
    {"0x03a525f0905b", "Steinel", "HF Micro", std::nullopt},
    {"0x03a525f09054", "Steinel", "IR Micro", productImage17},
    {"0x03a525f12b12", "Steinel", "IS 3180", std::nullopt},
    {"0x03a525f12b23", "Steinel", "IS 3360", productImage06},
    {"0x03a525f12b48", "Steinel", "IS 345", productImage05},
    {"0x03a525f12b6e", "Steinel", "HF 3360", std::nullopt},
    {"0x03a525f0eef4", "Steinel", "HF 360", productImage03},
    {"0x03a525f0eb50", "Steinel", "Slim XS", std::nullopt},
    {"0x03a525f08b3c", "Steinel", "US 360", productImage08},
    {"0x03a525f08b35", "Steinel", "Single US", productImage07},
    {"0x03a525f08b24", "Steinel", "Dual US", productImage01},
    {"0x03a525f08b43", "Steinel", "DualTech", std::nullopt},
    {"0x03a525f14bc4", "Steinel", "IR Micro Sensor", productImage04},
    {"0x03a525f13caf", "Steinel", "IR Quattro Micro", productImage17},
    {"0x03a525f1684a", "Steinel", "IR Quattro Slim XS", std::nullopt},
    {"0x03a525f14ac8", "Steinel", "Control Pro HF360", productImage03},
    {"0x03a525f14ab3", "Steinel", "Control Pro Dual HF", productImage12},
    {"0x03a525f14ad9", "Steinel", "Control Pro IR Quattro HD", productImage13},
    {"0x03a525f14adf", "Steinel", "Control Pro US Aisle Single", std::nullopt},
    {"0x03a525f14aba", "Steinel", "Control Pro US Aisle Dual", std::nullopt},
    {"0x03a525f14ac1", "Steinel", "Control Pro US DualTech", std::nullopt},
    {"0x03a525f14afe", "Steinel", "Control Pro US 360", productImage08},
    {"0x03a525f16cff", "Steinel", "Generation 3000 IS 3360 AP", productImage06},
    {"0x03a525f16d06", "Steinel", "Generation 3000 IS 3360 MX AP", productImage06},
    {"0x03a525f16d0d", "Steinel", "Generation 3000 IS 345 AP", productImage05},
    {"0x03a525f16d14", "Steinel", "Generation 3000 IS 345 MX AP", productImage05},
    {"0x03a525f16d25", "Steinel", "Generation 3000 IS 3180 AP", std::nullopt},
    {"0x03a525f16d2c", "Steinel", "Generation 3000 HF 3360 AP", std::nullopt},
    {"0x03a525f16d33", "Steinel", "Generation 3000 Dual Light Sensor AP", std::nullopt},
    {"0x03a525f16d43", "Steinel", "Generation 3000 IS 3360 UP", productImage06},
    {"0x03a525f16d4a", "Steinel", "Generation 3000 IS 3360 MX UP", productImage06},
    {"0x03a525f16d51", "Steinel", "Generation 3000 IS 345 UP", productImage05},
    {"0x03a525f16d62", "Steinel", "Generation 3000 IS 345 MX UP", productImage05},
    {"0x03a525f16d69", "Steinel", "Generation 3000 IS 3180 UP", std::nullopt},
    {"0x03a525f16d70", "Steinel", "Generation 3000 HF 3360 UP", std::nullopt},
    {"0x03a525f16d81", "Steinel", "Generation 3000 Dual Light Sensor UP", productImage11},
    {"0x03a525f1747e", "Steinel", "Control Pro IR Quattro", productImage13},
    {"0x03a525f16654", "Steinel", "Hallway DALI-2 IPD UP", std::nullopt},
    {"0x03a525f16665", "Steinel", "Hallway DALI-2 IPD AP", std::nullopt},
    {"0x03a525f19f08", "Steinel", "Hallway DALI-2 IPD ECO UP", std::nullopt},
    {"0x03a525f19ef7", "Steinel", "Hallway DALI-2 IPD ECO AP", std::nullopt},
    {"0x03a525f171c9", "Steinel", "HF 360 II DALI-2 IPD ECO UP", productImage03},
    {"0x03a525f171c2", "Steinel", "HF 360 II DALI-2 IPD ECO AP", productImage03},
    {"0x03a525f16558", "Steinel", "HF 360 II DALI-2 IPD UP", productImage03},
    {"0x03a525f16569", "Steinel", "HF 360 II DALI-2 IPD AP", productImage03},
    {"0x03a525f165b4", "Steinel", "IR Quattro HD-2 IPD UP", productImage13},
    {"0x03a525f165c5", "Steinel", "IR Quattro HD-2 IPD AP", productImage13},
    {"0x03a525f1718b", "Steinel", "IR Quattro HD-2 IPD ECO UP", productImage13},
    {"0x03a525f17185", "Steinel", "IR Quattro HD-2 IPD ECO AP", productImage13},
    {"0x03b1cc52c907", "Osram", "DALI COUPLER HF G2", std::nullopt},
    {"0x03a51365ed12", "BEG", "PD4-BMS-GH", std::nullopt},
    {"0x281d69016b61", "BEG", "PD4-BMS-GH-SM", std::nullopt},
    {"0x03a51365f25b", "BEG", "PD4-BMS-GH-SM DALI-2", std::nullopt},
    {"0x0448d79fccc9", "Loytec", "LDALI-MS2", std::nullopt},
    {"0x0448d79fccd0", "Loytec", "LDALI-BM2", std::nullopt},
    {"0x535443303031", "Seitec", "SLM-C-DALI/EO-018-A", std::nullopt},
    {"0x4f524249e0ce", "Quenta", "OrbiLume EnOcean Gateway", std::nullopt},
    {"0x4f524249da17", "Quenta", "LMS OrbiLume DALI KT7", productImage10},
    {"0x0830ebfd2c4c", "Tridonic", "PSensor SSI 31 2xPIR 8DP DG", std::nullopt},
};

} // namespace

// The span points into kRows, which has static storage duration, so the view and the texts its
// rows point to stay valid for the whole run and need not be copied by the caller. Its length is
// taken from the array, so a row can be added or removed without adjusting a count.
std::span<const ProductRow> productRows()
{
    return kRows;
}

} // namespace orbilume::domain::detail
