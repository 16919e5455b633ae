#include "firmware_copy_cubit.h"

#include "domain/orbilume_system/firmware_ports.h"

namespace orbilume::application {

FirmwareCopyCubit::FirmwareCopyCubit(std::shared_ptr<domain::OrbilumeFirmwareUpdateAdapter> adapter)
    : StateHolder({})
    , m_adapter(std::move(adapter))
{}

QCoro::Task<> FirmwareCopyCubit::copyAssetsToDocuments()
{
    // The adapter is kept by the frame: the holder may go while it copies.
    std::shared_ptr<domain::OrbilumeFirmwareUpdateAdapter> adapter = m_adapter;
    auto copying = adapter->copyFirmwareAssetsToDocuments();
    co_await copying;
}

} // namespace orbilume::application
