#pragma once

#include "logical_device.h"

#include "core/ordered_map.h"
#include "core/ordered_set.h"

namespace orbilume::domain {

/// Pressed, long pressed, clicked or double clicked: a button being used.
bool isPressed(ButtonState state);

/// The readable name of an input of the maker's DALI pushbutton coupler,
/// whose gateway name is the coupler's model, ";" and "Instance n":
/// `inputWord` n + 1 (`terminalWord` n + 4), as "Input 1 (Terminal 4)". Any
/// other name, and a coupler name without a number, comes back unchanged.
QString couplerInputName(const QString &name, const QString &inputWord,
                         const QString &terminalWord);

/// One pushbutton input with what it is assigned to. Assignments must fit
/// the switch function: groups for (colour) touch dimming, scenes for
/// `scene`, output scenes for `toggleScene`.
class BasicSwitch : public ObservableObject
{
public:
    using OutputScenes = core::OrderedMap<OutputSceneSetting, std::optional<QString>>;

    static constexpr ShortButtonPressAction defaultShortPressAction = ShortButtonPressAction::onOff;
    static constexpr LongButtonPressAction defaultLongPressAction = LongButtonPressAction::both;

    BasicSwitch(QString id, Name name, ButtonState state, SwitchFunction switchFunction,
                core::OrderedSet<QString> sceneIds, core::OrderedSet<QString> groupIds,
                OutputScenes outputScenes, LongButtonPressAction longButtonPressAction,
                ShortButtonPressAction shortButtonPressAction);

    ButtonState state() const { return m_state; }
    SwitchFunction switchFunction() const { return m_switchFunction; }
    const core::OrderedSet<QString> &sceneIds() const { return m_sceneIds; }
    const core::OrderedSet<QString> &groupIds() const { return m_groupIds; }
    const OutputScenes &outputScenes() const { return m_outputScenes; }
    LongButtonPressAction longButtonPressAction() const { return m_longButtonPressAction; }
    ShortButtonPressAction shortButtonPressAction() const { return m_shortButtonPressAction; }

    /// Another function clears the assigned groups and scenes (output scenes
    /// and press actions stay); the same function changes nothing.
    BasicSwitch setSwitchFunction(SwitchFunction function) const;
    /// The ids of the given groups; only for `touchDim` and `colorTouchDim`,
    /// otherwise throws `DomainErrorException(wrongConfiguration)`.
    template<typename Groups>
    BasicSwitch setGroups(const Groups &groups) const
    {
        return setGroupIds(idsOf(groups));
    }
    /// The ids of the given scenes; only for `scene`, otherwise throws
    /// `DomainErrorException(wrongConfiguration)`.
    template<typename Scenes>
    BasicSwitch setScenes(const Scenes &scenes) const
    {
        return setSceneIds(idsOf(scenes));
    }
    /// Only for `toggleScene`, otherwise throws
    /// `DomainErrorException(wrongConfiguration)`.
    BasicSwitch setOutputScenes(OutputScenes outputScenes) const;
    BasicSwitch withShortButtonPressAction(ShortButtonPressAction action) const;
    BasicSwitch withLongButtonPressAction(LongButtonPressAction action) const;

    /// Pressed, long pressed, clicked or double clicked.
    bool isCurrentlyPressed() const;

    bool equals(const LogicalDevice &other) const override { return sameAs(*this, other); }
    bool operator==(const BasicSwitch &other) const;

private:
    template<typename Range>
    static core::OrderedSet<QString> idsOf(const Range &entities)
    {
        core::OrderedSet<QString> result;
        for (const auto &entity : entities) {
            result.insert(entity.id());
        }
        return result;
    }
    BasicSwitch setGroupIds(core::OrderedSet<QString> groupIds) const;
    BasicSwitch setSceneIds(core::OrderedSet<QString> sceneIds) const;

    ButtonState m_state;
    SwitchFunction m_switchFunction;
    core::OrderedSet<QString> m_sceneIds;
    core::OrderedSet<QString> m_groupIds;
    OutputScenes m_outputScenes;
    LongButtonPressAction m_longButtonPressAction;
    ShortButtonPressAction m_shortButtonPressAction;
};

} // namespace orbilume::domain
