/*
 * Shares the firmware licence archive: the adapter writes the file first, and only the path it
 * answers goes on to the share offer.
 */
#include "firmware_licenses_cubit.h"

#include "application/platform_interfaces/firmware_licenses_adapter.h"
#include "application/platform_interfaces/share.h"

namespace orbilume::application {

FirmwareLicensesCubit::FirmwareLicensesCubit(std::shared_ptr<FirmwareLicensesAdapter> adapter,
                                             std::shared_ptr<Share> share)
    : StateHolder({})
    , m_adapter(std::move(adapter))
    , m_share(std::move(share))
{}

QCoro::Task<> FirmwareLicensesCubit::shareFirmwareLicensesFile(std::optional<QRect> origin)
{
    auto alive = lifetime().token();
    auto writing = m_adapter->getFirmwareLicensesFile();
    QString path = co_await writing;
    // `m_share` belongs to the holder, which may have gone while the archive was being written.
    alive.ensure();
    auto sharing = m_share->shareFiles({std::move(path)}, origin);
    co_await sharing;
}

} // namespace orbilume::application
