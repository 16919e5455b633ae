/*
 * Turns update notices into lines of text, so a test can compare both the order and the content of
 * the calls against plain strings.
 */
#pragma once

#include "domain/scene_configuration/update_announcer.h"

#include <vector>

namespace orbilume::test {

/// Records every announcement in order, as "scenes" or "groups" with the ids.
class FakeUpdateAnnouncer : public domain::UpdateAnnouncer
{
public:
    QStringList announcements;

    void scenesUpdated(core::OrderedSet<domain::LightScene> scenes) override
    {
        announcements.append(QStringLiteral("scenes") + idsOf(scenes));
    }
    void groupsUpdated(core::OrderedSet<domain::Group> groups) override
    {
        announcements.append(QStringLiteral("groups") + idsOf(groups));
    }

private:
    template<typename Set>
    static QString idsOf(const Set &values)
    {
        QString text;
        for (const auto &value : values) {
            // The space comes before each id, so ids "a" and "b" give "scenes a b" and an empty
            // set gives just "scenes".
            text += QLatin1Char(' ') + value.id();
        }
        return text;
    }
};

} // namespace orbilume::test
