/*
 * Holds threshold switches in the repository state, seeded by store or createByName. Changes pass
 * through applyChangedAttributes, which logs each one and stores it, while delete_ removes from
 * the state without a log entry. reload only counts and perhaps fails; it fetches nothing, so the
 * state stays as it is.
 */
#pragma once

#include "domain/threshold_switches/threshold_switch_repository.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <vector>

namespace orbilume::test {

/// A threshold-switch repository whose gateway stores at once; it records
/// writes and reloads, and `reloadError` makes the reload fail.
class FakeThresholdSwitchRepository : public domain::ThresholdSwitchRepository
{
public:
    void store(const std::vector<domain::ThresholdSwitch> &switches)
    {
        setRepositoryState(mergeState(switches));
    }

    std::vector<domain::ThresholdSwitch> writes;
    int reloads = 0;
    std::exception_ptr reloadError;

    QCoro::Task<domain::ThresholdSwitch> createByName(QString name) override
    {
        // The id follows from the name: "Wind" becomes "threshold-Wind", so creating the same name
        // twice gives the same id.
        const domain::ThresholdSwitch created(domain::Name::withoutValidation(name),
                                              QStringLiteral("threshold-") + name, 0, 0, {}, {},
                                              false);
        store({created});
        co_return created;
    }
    QCoro::Task<core::OrderedSet<QString>> getStartStopSceneIds(QString id) override
    {
        Q_UNUSED(id);
        co_return {};
    }
    QCoro::Task<> reload() override
    {
        // Counted before the failure check, so failed reloads are included.
        ++reloads;
        if (reloadError) {
            std::rethrow_exception(reloadError);
        }
        co_return;
    }
    QCoro::Task<> delete_(QString id) override
    {
        remove(id);
        co_return;
    }

protected:
    QCoro::Task<domain::ThresholdSwitch>
    applyChangedAttributes(domain::ThresholdSwitch stored, domain::ThresholdSwitch changed) override
    {
        Q_UNUSED(stored);
        writes.push_back(changed);
        store({changed});
        co_return changed;
    }
};

} // namespace orbilume::test
