/*
 * Serves logical devices from the repository state that the test seeds through store. A change
 * reaching applyChangedAttributes is logged in `writes` and then fed back through the same store,
 * so later reads answer from the updated state.
 */
#pragma once

#include "domain/devices/logical_device_repository.h"

#include <vector>

namespace orbilume::test {

/// A logical-device repository over a state the test sets; writes store at once.
class FakeLogicalDeviceRepository : public domain::LogicalDeviceRepository
{
public:
    void store(const std::vector<domain::AnyLogicalDevice> &devices)
    {
        setRepositoryState(mergeState(devices));
    }

    std::vector<domain::AnyLogicalDevice> writes;

    QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>> findAll() override
    {
        co_return state();
    }
    QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>>
    findByIds(core::OrderedSet<QString> ids) override
    {
        co_return getByIds(ids);
    }

protected:
    QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>>
    findByKind(domain::LogicalDeviceKind kind) override
    {
        // The kind is not applied: the whole state comes back, so a test that depends on the kind
        // must seed matching devices only.
        Q_UNUSED(kind);
        co_return state();
    }
    QCoro::Task<domain::AnyLogicalDevice>
    applyChangedAttributes(domain::AnyLogicalDevice stored,
                           domain::AnyLogicalDevice changed) override
    {
        Q_UNUSED(stored);
        writes.push_back(changed);
        store({changed});
        co_return changed;
    }
};

} // namespace orbilume::test
