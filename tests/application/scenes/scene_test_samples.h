/*
 * Builds domain objects from a few plain values, turns scenes and scene updates into short text
 * that a test can compare as one string, and puts gates in front of the fake scene repository. A
 * test sets a gate, starts an operation, looks at the state while the operation waits, and then
 * completes the gate to let it run on.
 */
#pragma once

// Scenes, scene groups and groups for the scene state holder tests, and a
// scene repository whose reads and writes a test can hold back.

#include "application/scenes/scene_management_cubit.h"
#include "application/utils/update_state.h"
#include "core/completer.h"
#include "domain/groups/group.h"
#include "domain/scenes/light_scene.h"
#include "support/domain/fake_light_scene_repository.h"

#include <QStringList>

#include <memory>

namespace orbilume::test {

inline domain::LightScene sampleScene(const QString &id, const QString &name,
                                      bool isDefault = false,
                                      domain::LightScene::Scenarios scenarios = {})
{
    // The name skips validation, so a test may use texts that the checked constructor would judge
    // first.
    return domain::LightScene(QStringLiteral("defaultIcon"), id,
                              domain::Name::withoutValidation(name), std::move(scenarios),
                              isDefault);
}

inline domain::SceneGroup sampleSceneGroup(const QString &id, const QString &name,
                                           core::OrderedSet<QString> sceneIds,
                                           bool isDefault = false)
{
    return domain::SceneGroup(QStringLiteral("sceneGroupIcon"), id, isDefault,
                              domain::Name::withoutValidation(name), std::move(sceneIds));
}

inline domain::Group sampleGroup(const QString &id, domain::FeatureSet features = {})
{
    // The id doubles as the name, so one argument is enough to recognise a group.
    return domain::Group(domain::Group::Fields{
        .id = id,
        .name = domain::GroupName::withoutValidation(id),
        .supportedFeatures = std::move(features),
    });
}

/// "Name" per scene, "!" after a default scene.
template<typename Range>
QString sceneNames(const Range &scenes)
{
    QStringList names;
    for (const domain::LightScene &scene : scenes) {
        // A scene "A" and a default scene "B" give "[A, B!]"; an empty range gives "[]".
        names.append(scene.name().text() + (scene.isDefault() ? QStringLiteral("!") : QString()));
    }
    return u'[' + names.join(QStringLiteral(", ")) + u']';
}

/// The scene update states as one line each: "inProgress [A, B]",
/// "inProgress all", "finished [A]", "deleteFinished", "failure DomainError.x".
inline QString describeSceneUpdate(const application::UpdateState<domain::LightScene> &update)
{
    using namespace application;
    using domain::LightScene;
    // The first matching type wins, so a type that derives from another one tested here has to
    // come before it.
    if (dynamic_cast<const DeleteLightSceneFinished *>(&update) != nullptr) {
        return QStringLiteral("deleteFinished");
    }
    if (const auto *inProgress = dynamic_cast<const UpdateInProgress<LightScene> *>(&update)) {
        return inProgress->areAllDataAffected
                   ? QStringLiteral("inProgress all")
                   : QStringLiteral("inProgress ") + sceneNames(inProgress->updatingData);
    }
    if (const auto *finished = dynamic_cast<const UpdateFinished<LightScene> *>(&update)) {
        return finished->areAllDataAffected
                   ? QStringLiteral("finished all")
                   : QStringLiteral("finished ") + sceneNames(finished->updatedData);
    }
    if (const auto *failure = dynamic_cast<const UpdateFailure<LightScene> *>(&update)) {
        return QStringLiteral("failure ") + domain::toString(failure->error);
    }
    // Any update that matched none of the casts above ends here.
    return QStringLiteral("initial");
}

/// The fake scene repository with gates: while a gate is set and open, the
/// reads (`findAll`) or the writes wait for it.
class GatedSceneRepository : public FakeLightSceneRepository
{
public:
    // A null gate lets the operation pass at once.
    std::shared_ptr<core::Completer<>> readGate;
    std::shared_ptr<core::Completer<>> writeGate;
    int fullReads = 0;

    QCoro::Task<std::vector<domain::LightScene>> findAll() override
    {
        // Counted before the wait, so a test sees a read that is still held back.
        ++fullReads;
        // The local copy keeps the completer alive if the test replaces or clears the gate during
        // the wait.
        if (auto gate = readGate) {
            auto waiting = gate->wait();
            co_await waiting;
        }
        // Copied after the wait: a held read returns the scenes as they are when the gate opens.
        auto copy = scenes;
        co_return copy;
    }
    QCoro::Task<domain::LightScene> applyChangedAttributes(domain::LightScene stored,
                                                           domain::LightScene changed) override
    {
        if (auto gate = writeGate) {
            auto waiting = gate->wait();
            co_await waiting;
        }
        // The base class does its part only after the gate, so a held write has not changed the
        // stored scenes yet.
        auto writing =
            FakeLightSceneRepository::applyChangedAttributes(std::move(stored), std::move(changed));
        domain::LightScene written = co_await writing;
        co_return written;
    }
};

} // namespace orbilume::test
