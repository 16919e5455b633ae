#pragma once

#include <nlohmann/json.hpp>

namespace orbilume::bench {

/// How many objects of each kind a generated site holds.
struct SiteSize
{
    int lightsPerKind = 280; // five kinds of lights
    int sensors = 360;
    int buttons = 240;
    int daliLines = 24;
    int groups = 300;
    int scenes = 200;
    int taskModules = 500;
    int sensorGroups = 40;
    int sceneCallers = 60;
    int floors = 6;
    /// Scene sequencers with events: the schedules.
    int schedules = 40;

    /// The reference site (2,000 devices on 24 DALI lines) times `factor`.
    static SiteSize scaled(double factor);
};

/// A site for the stand-in gateway: a JSON object from resource path to
/// document, in the shapes the gateway answers and the client decodes. Every
/// light, sensor and pushbutton sits on one of the DALI lines and has its bus
/// entry and a short address of its own there (the lines are more than asked
/// where their devices would not fit); groups, scenes, scene callers and
/// task modules refer to them. The floors' rooms have outlines, and every
/// device a position in one of them.
nlohmann::json generateSite(const SiteSize &size);

} // namespace orbilume::bench
