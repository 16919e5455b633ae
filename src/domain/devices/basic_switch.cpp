/*
 * Holds a pushbutton's assignments as a value: each setter copies the switch, changes the copy and
 * returns it, so the original stays as it was. The function has to be chosen first, because
 * changing it empties the group and scene ids, and the setters for groups, scenes and output
 * scenes throw when it does not fit. Free functions classify a button state and turn a coupler's
 * gateway name into a readable one.
 */
#include "basic_switch.h"

#include "domain/domain_error.h"

#include <tuple>

namespace orbilume::domain {

BasicSwitch::BasicSwitch(QString id, Name name, ButtonState state, SwitchFunction switchFunction,
                         core::OrderedSet<QString> sceneIds, core::OrderedSet<QString> groupIds,
                         OutputScenes outputScenes, LongButtonPressAction longButtonPressAction,
                         ShortButtonPressAction shortButtonPressAction)
    : ObservableObject(std::move(id), std::move(name), FeatureSet())
    , m_state(state)
    , m_switchFunction(switchFunction)
    , m_sceneIds(std::move(sceneIds))
    , m_groupIds(std::move(groupIds))
    , m_outputScenes(std::move(outputScenes))
    , m_longButtonPressAction(longButtonPressAction)
    , m_shortButtonPressAction(shortButtonPressAction)
{}

BasicSwitch BasicSwitch::setSwitchFunction(SwitchFunction function) const
{
    // Returning early keeps the assigned ids; without it, setting the same function again would
    // clear them.
    if (function == m_switchFunction) {
        return *this;
    }
    BasicSwitch copy = *this;
    copy.m_switchFunction = function;
    copy.m_groupIds.clear();
    copy.m_sceneIds.clear();
    return copy;
}

BasicSwitch BasicSwitch::setGroupIds(core::OrderedSet<QString> groupIds) const
{
    // An empty set is accepted for these two functions and unassigns the groups.
    if (m_switchFunction != SwitchFunction::touchDim
        && m_switchFunction != SwitchFunction::colorTouchDim) {
        throw DomainErrorException(DomainError::wrongConfiguration);
    }
    BasicSwitch copy = *this;
    copy.m_groupIds = std::move(groupIds);
    return copy;
}

BasicSwitch BasicSwitch::setSceneIds(core::OrderedSet<QString> sceneIds) const
{
    // `toggleScene` is refused here too, since its scenes are kept per output in `m_outputScenes`.
    if (!isSceneSwitchFunction(m_switchFunction)) {
        throw DomainErrorException(DomainError::wrongConfiguration);
    }
    BasicSwitch copy = *this;
    copy.m_sceneIds = std::move(sceneIds);
    return copy;
}

BasicSwitch BasicSwitch::setOutputScenes(OutputScenes outputScenes) const
{
    if (m_switchFunction != SwitchFunction::toggleScene) {
        throw DomainErrorException(DomainError::wrongConfiguration);
    }
    BasicSwitch copy = *this;
    copy.m_outputScenes = std::move(outputScenes);
    return copy;
}

BasicSwitch BasicSwitch::withShortButtonPressAction(ShortButtonPressAction action) const
{
    BasicSwitch copy = *this;
    copy.m_shortButtonPressAction = action;
    return copy;
}

BasicSwitch BasicSwitch::withLongButtonPressAction(LongButtonPressAction action) const
{
    BasicSwitch copy = *this;
    copy.m_longButtonPressAction = action;
    return copy;
}

bool BasicSwitch::isCurrentlyPressed() const
{
    return isPressed(m_state);
}

QString couplerInputName(const QString &name, const QString &inputWord, const QString &terminalWord)
{
    if (!name.contains(QStringLiteral("LMS OrbiLume DALI KT7"))) {
        return name;
    }
    // The part after the last semicolon, or the whole name when there is none, which then fails
    // the number check below.
    QString tail = name.section(u';', -1);
    tail.remove(QStringLiteral("Instance "));
    bool isNumber = false;
    const int instance = tail.trimmed().toInt(&isNumber);
    if (!isNumber) {
        return name;
    }
    // The instance counts from 0: "Instance 2" with the words "Input" and "Terminal" gives "Input
    // 3 (Terminal 6)".
    return inputWord + u' ' + QString::number(instance + 1) + QStringLiteral(" (") + terminalWord
           + u' ' + QString::number(instance + 4) + u')';
}

bool isPressed(ButtonState state)
{
    switch (state) {
    case ButtonState::pressed:
    case ButtonState::longPressed:
    case ButtonState::clicked:
    case ButtonState::doubleClicked: return true;
    // `released`, `stuck` and `unknown` end here.
    default: return false;
    }
}

bool BasicSwitch::operator==(const BasicSwitch &other) const
{
    // The ties hold references, so no set is copied. A new field has to be added to both sides at
    // the same position.
    return Entity::operator==(other)
           && std::tie(m_state, m_switchFunction, m_sceneIds, m_groupIds, m_outputScenes,
                       m_shortButtonPressAction, m_longButtonPressAction)
                  == std::tie(other.m_state, other.m_switchFunction, other.m_sceneIds,
                              other.m_groupIds, other.m_outputScenes,
                              other.m_shortButtonPressAction, other.m_longButtonPressAction);
}

} // namespace orbilume::domain
