#pragma once

#include "asset_bundle.h"

#include "application/platform_interfaces/firmware_licenses_adapter.h"

namespace orbilume::infrastructure {

/// The licence archive among the program's assets (the asset whose path
/// ends with "Firmware_Licenses.zip"), written to a folder of the user.
class DataAssetFirmwareLicensesAdapter final : public application::FirmwareLicensesAdapter
{
public:
    /// `folder` empty: the user's documents folder.
    DataAssetFirmwareLicensesAdapter(AssetBundle assets, QString folder = {});

    /// Replaces a file of the same name in the folder. Throws without the
    /// asset or when the file cannot be written.
    QCoro::Task<QString> getFirmwareLicensesFile() override;

private:
    AssetBundle m_assets;
    QString m_folder;
};

} // namespace orbilume::infrastructure
