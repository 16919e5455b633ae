#pragma once

#include "core/ordered_map.h"
#include "core/ordered_set.h"
#include "domain/entity.h"
#include "domain/light_management/light_function.h"

#include <optional>
#include <vector>

namespace orbilume::domain {

class Group;

/// What owns a scene: `scenegroup` marks a `SceneGroup`, `threshold` and
/// `schedule` scenes belong to threshold switches and schedules.
enum class LightSceneType
{
    regular,
    scenegroup,
    threshold,
    schedule,
};

/// "LightSceneType.<member>".
QString toString(LightSceneType type);

/// The light functions of one group's scenario, compared by value.
using LightFunctions = std::vector<LightFunctionPtr>;
bool sameFunctions(const LightFunctions &a, const LightFunctions &b);

/// A stored lighting situation: per covered group, the light functions the
/// scene applies when it is called. The id is "emptyId" until the gateway
/// created it. Equality leaves out the type.
class LightScene : public Entity
{
public:
    using Scenarios = core::OrderedMap<QString, LightFunctions>;

    LightScene(QString iconTag, QString id, Name name, Scenarios scenarios, bool isDefault = false,
               LightSceneType type = LightSceneType::regular);

    /// Throws `DomainErrorException(nameValidation)` for an invalid name.
    static LightScene createNew(const QString &iconTag, const QString &name);
    /// The placeholder shown while scenes load.
    static LightScene createForLoading(const QString &name);

    bool isDefault() const { return m_isDefault; }
    const QString &iconTag() const { return m_iconTag; }
    LightSceneType type() const { return m_type; }
    const Scenarios &scenarios() const { return m_scenarios; }
    /// The scenes a scene group bundles; always empty for other scenes.
    const core::OrderedSet<QString> &sceneIds() const { return m_sceneIds; }

    core::OrderedSet<QString> groupIds() const { return m_scenarios.keys(); }
    /// A new list of the group's functions, only those of `types` when given.
    LightFunctions
    functions(const QString &groupId,
              const std::optional<core::OrderedSet<LightFunctionType>> &types = std::nullopt) const;

    /// Throws `DomainErrorException(nameValidation)` for an invalid name.
    LightScene rename(const QString &text) const;
    /// Copies that keep everything else, the type and a scene group's scenes included.
    LightScene withIconTag(const QString &iconTag) const;
    LightScene withDefault(bool isDefault) const;
    LightScene copySettingsFromTemplate(const LightScene &templateScene) const;
    /// Each group's scenario becomes a fresh list built from its current
    /// light parameter and features.
    LightScene addGroups(const std::vector<Group> &groups) const;
    LightScene removeGroups(const std::vector<Group> &groups) const;
    /// Adds the functions the group supports to its scenario, each replacing
    /// the functions that control the same brightness or colour temperature,
    /// or else those of its own kind.
    LightScene addOrUpdateScenario(const Group &group, const LightFunctions &functions) const;
    LightScene removeAutomaticBrightness(const Group &group) const;
    LightScene updateNominalValueForAutomaticBrightness(int value) const;

    bool operator==(const LightScene &other) const;

protected:
    LightScene(QString iconTag, QString id, Name name, bool isDefault,
               core::OrderedSet<QString> sceneIds);
    LightScene copyWith(std::optional<Scenarios> scenarios,
                        std::optional<Name> name = std::nullopt) const;

private:
    QString m_iconTag;
    bool m_isDefault;
    LightSceneType m_type;
    Scenarios m_scenarios;
    core::OrderedSet<QString> m_sceneIds;
};

size_t qHash(const LightScene &scene, size_t seed = 0);

/// A bundle of scenes called together. It adds no member to `LightScene`,
/// so it may travel as a `LightScene` and be told apart by its type.
class SceneGroup : public LightScene
{
public:
    SceneGroup(QString iconTag, QString id, bool isDefault, Name name,
               core::OrderedSet<QString> sceneIds);

    /// A new scene group carries the empty text as id, not "emptyId".
    static SceneGroup createNew(const QString &iconTag, const Name &name,
                                core::OrderedSet<QString> sceneIds, const QString &id = QString(),
                                bool isDefault = false);

    SceneGroup copyWith(std::optional<Name> name = std::nullopt,
                        std::optional<core::OrderedSet<QString>> newSceneIds = std::nullopt) const;

    /// Scene groups first, then by `Name::compareTo`: negative, 0 or positive.
    static int sortSceneGroupsBeforeLightScenes(const LightScene &a, const LightScene &b);
};

} // namespace orbilume::domain
