#pragma once

// The program logged in to a stand-in that serves the lighting site with two
// sensor devices, the site location of the gateway variant (Vienna) and one
// twilight switch. The schedule and the switch are made through the program's own
// repositories, as the automation screens make them.

#include "logged_in_session.h"

#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/site_location/location_service.h"
#include "domain/threshold_switches/threshold_switch_adapter.h"
#include "domain/threshold_switches/threshold_switch_repository.h"

#include <QUrlQuery>

namespace orbilume::test {

/// A light or motion sensor of the lighting site's sensor devices.
inline nlohmann::ordered_json sensorDocument(const char *id, const char *type, const char *name,
                                             const char *device)
{
    return {{"id", id},
            {"type", type},
            {"name", name},
            {"url", std::string("rest/devices/controls/sensors/") + id},
            {"measureValue", 150},
            {"technologyInfo",
             {{"url", std::string("rest/mods/dali/devices/") + device}, {"interfaceId", "1"}}},
            {"deviceInformation",
             {{"gtin", "0x000000000041"},
              {"manufacturerName", "Orbilume"},
              {"productName", std::string("Lux ") + device},
              {"serialNumber", device}}}};
}

/// The lighting site with the sensor device A (light sensors 41 "Lux spot"
/// and 42 "Lux diffuse") and the sensor device B (light sensor 44).
inline nlohmann::ordered_json automationSite()
{
    nlohmann::ordered_json site = lightingSite();
    const nlohmann::ordered_json sensors{
        sensorDocument("41", "identifiableLightSensor", "Lux spot", "A"),
        sensorDocument("42", "identifiableLightSensor", "Lux diffuse", "A"),
        sensorDocument("44", "identifiableLightSensor", "Corridor lux", "B")};
    auto &list = site["rest/devices/controls/sensors"];
    for (const auto &sensor : sensors) {
        list["devices"].push_back(sensor);
        site["rest/devices/controls/sensors/" + sensor["id"].get<std::string>()] = sensor;
    }
    list["deviceCount"] = list["devices"].size();
    site["rest/mods/dali/devices/A"] = {
        {"publicBrightnessSensorSpotUrl", "rest/devices/controls/sensors/41"},
        {"publicBrightnessSensorDiffuseUrl", "rest/devices/controls/sensors/42"}};
    site["rest/mods/dali/devices/B"] = {
        {"publicBrightnessSensorUrl", "rest/devices/controls/sensors/44"}};
    return site;
}

struct AutomationSession : Session
{
    AutomationSession()
        : AutomationSession(automationSite())
    {}

    /// Without `sitePosition` the gateway knows no site location.
    explicit AutomationSession(nlohmann::ordered_json site, bool sitePosition = true)
        : Session(std::move(site))
    {
        if (!sitePosition) {
            standIn->removeResource(QStringLiteral("rest/system/location"));
        }
        preload();
        runTask(get<domain::LocationService>()->reload());
        thresholdSwitch = makeThresholdSwitch(QStringLiteral("Entrance"), 100, 12.5);
        standIn->clearRequestLog();
    }

    /// A twilight switch with sensor 41 (spot), switching on "Morning" and
    /// off "Evening".
    domain::ThresholdSwitch makeThresholdSwitch(const QString &name, double setLevel,
                                                double hysteresis)
    {
        auto repository = get<domain::ThresholdSwitchRepository>();
        const domain::ThresholdSwitch created = runTask(repository->createByName(name));
        const domain::ThresholdSwitch stored = runTask(repository->update(
            domain::ThresholdSwitch(created.name(), created.id(), hysteresis, setLevel,
                                    {QStringLiteral("202")}, {QStringLiteral("201")}, false)));
        runTask(get<domain::ThresholdSwitchAdapter>()->assignSensorToThresholdSwitch(
            QStringLiteral("41"), stored.id()));
        return stored;
    }

    /// The requests that changed something since the log was last cleared,
    /// alone or within a batch, as "METHOD path[?query] body" (the signing
    /// parameters left out).
    QStringList writes() const
    {
        QStringList lines;
        const auto add = [&lines](const QString &method, QString target, const QString &body) {
            if (method == QStringLiteral("GET")) {
                return;
            }
            QUrlQuery query(target.section(u'?', 1));
            for (const char *signing : {"username", "macAdr", "hmac"}) {
                query.removeAllQueryItems(QString::fromLatin1(signing));
            }
            target = target.section(u'?', 0, 0);
            if (target.startsWith(u'/')) {
                target.remove(0, 1);
            }
            if (!query.isEmpty()) {
                target += u'?' + query.toString();
            }
            lines.append(method + u' ' + target + u' ' + body);
        };
        for (const auto &request : standIn->requestLog()) {
            const QString target = QString::fromUtf8(request.target);
            if (request.method == "POST" && target.startsWith(QStringLiteral("/rest?"))) {
                const auto batch = nlohmann::ordered_json::parse(request.body.toStdString());
                for (const auto &message : batch.at("messages")) {
                    // A partial delete names what goes in its parameters.
                    const QString body =
                        message.contains("parameters")
                            ? QString::fromStdString(message["parameters"].dump())
                            : QString::fromStdString(message.value("body", std::string()));
                    add(QString::fromStdString(message.at("action").get<std::string>()),
                        QString::fromStdString(message.at("url").get<std::string>()), body);
                }
                continue;
            }
            add(QString::fromUtf8(request.method), target, QString::fromUtf8(request.body));
        }
        return lines;
    }

    /// Refuses every write of the module (alone or in a batch) with 500.
    void refuseWrites(const QString &moduleId)
    {
        standIn->setStatusOverride(QStringLiteral("rest/devices/taskmodules/") + moduleId, 500);
        standIn->setStatusOverride(QStringLiteral("rest"), 500);
    }

    domain::ThresholdSwitch thresholdSwitch{
        domain::Name::withoutValidation(QString()), QString(), 0, 0, {}, {}, false};
};

} // namespace orbilume::test
