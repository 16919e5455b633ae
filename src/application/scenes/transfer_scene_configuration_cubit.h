#pragma once

#include "core/event_bus.h"
#include "core/factory_params.h"
#include "core/state_holder.h"
#include "domain/groups/group_repository.h"
#include "domain/scene_configuration/scene_configuration_service.h"

#include <memory>
#include <optional>

namespace orbilume::application {

/// The transfer page: the values the last save changed, the scene as
/// written, and the groups chosen to take the values too. `isTransferring`
/// is set while the transfer writes; a refused write leaves its error in
/// `transferFailure` until the next transfer.
struct TransferSceneConfigurationState
{
    domain::LightScene scene;
    /// The group whose configuration was saved (the source).
    domain::Group group;
    std::optional<core::OrderedSet<domain::Group>> selectedGroups = std::nullopt;
    std::optional<domain::TransferSceneConfiguration> transferSceneConfiguration = std::nullopt;
    bool isTransferring = false;
    std::optional<domain::DomainError> transferFailure = std::nullopt;

    bool operator==(const TransferSceneConfigurationState &) const = default;
};

class TransferSceneConfigurationCubit : public core::StateHolder<TransferSceneConfigurationState>
{
public:
    using FactoryParams = core::FactoryParams<domain::LightScene, domain::Group>;

    /// Made with the configuration page, so that it hears the page's saves.
    TransferSceneConfigurationCubit(std::shared_ptr<domain::SceneConfigurationService> service,
                                    std::shared_ptr<domain::GroupRepository> groupRepository,
                                    const core::EventBus &bus, domain::LightScene scene,
                                    domain::Group currentGroup);

    /// The chosen groups, read again from the gateway. A failed read reaches
    /// the caller and leaves the choice as it was.
    QCoro::Task<> groupSelectionChanged(core::OrderedSet<QString> groupIds);
    /// The groups without the current one, in their order.
    core::OrderedSet<domain::Group>
    getOnlyTargetGroups(const core::OrderedSet<domain::Group> &groups) const;
    /// Copies the changed values to the chosen groups except the current one
    /// and waits for the write; a refused write becomes `transferFailure`.
    QCoro::Task<> transferSettings();
    /// Forgets the changed values (leaving the page without a transfer).
    void clearTemporaryConfiguration();

private:
    std::shared_ptr<domain::SceneConfigurationService> m_service;
    std::shared_ptr<domain::GroupRepository> m_groupRepository;
    domain::Group m_currentGroup;
};

} // namespace orbilume::application
