#pragma once

#include "core/completer.h"
#include "domain/groups/group_adapter.h"

#include <QStringList>

namespace orbilume::test {

/// A group adapter answering fixed values and recording which groups'
/// light-sensor values were read. With `holdLightSensorReads` a read waits
/// until the test completes `lightSensorRelease`.
class FakeGroupAdapter : public domain::GroupAdapter
{
public:
    std::pair<int, int> currentSensorValue{0, 0};
    std::optional<int> lightSensorGroupValue;
    QStringList lightSensorReads;
    bool holdLightSensorReads = false;
    core::Completer<> lightSensorRelease;

    QCoro::Task<std::pair<int, int>> getCurrentSensorValueForGroup(domain::Group group) override
    {
        Q_UNUSED(group);
        co_return currentSensorValue;
    }
    QCoro::Task<std::optional<int>> lightSensorGroupValueForGroup(domain::Group group) override
    {
        lightSensorReads.append(group.id());
        if (holdLightSensorReads) {
            auto released = lightSensorRelease.wait();
            co_await released;
        }
        co_return lightSensorGroupValue;
    }
};

} // namespace orbilume::test
