#pragma once

#include "core/state_holder.h"

#include <QRect>

#include <memory>
#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

class FirmwareLicensesAdapter;
class Share;

/// The only state of `FirmwareLicensesCubit`.
struct FirmwareLicensesInitial
{
    bool operator==(const FirmwareLicensesInitial &) const = default;
};

/// Hands the licence archive to the platform's share offer.
class FirmwareLicensesCubit : public core::StateHolder<FirmwareLicensesInitial>
{
public:
    FirmwareLicensesCubit(std::shared_ptr<FirmwareLicensesAdapter> adapter,
                          std::shared_ptr<Share> share);

    /// Writes the archive again and offers it, anchored at `origin`. A
    /// missing archive or a failed write reaches the caller; nothing is offered.
    QCoro::Task<> shareFirmwareLicensesFile(std::optional<QRect> origin);

private:
    std::shared_ptr<FirmwareLicensesAdapter> m_adapter;
    std::shared_ptr<Share> m_share;
};

} // namespace orbilume::application
