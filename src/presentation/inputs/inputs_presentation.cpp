/*
 * Turns device data into what the user sees: a picture box, an input name or a product line.
 * Pictures go from a catalogue path to a program resource and fall back to an icon. Names are
 * derived from the raw device name by cutting it down and swapping known words for localised ones,
 * with switches and sensors taking separate routes. The texts are held by reference, so they must
 * outlive the object.
 */
#include "inputs_presentation.h"

#include "domain/product_catalog/product_catalog.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_tile.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>

namespace orbilume::presentation {

using domain::DeviceLocation;
using domain::DeviceType;

InputsPresentation::InputsPresentation(const l10n::AppLocalizations &texts,
                                       std::optional<domain::OrbilumeFeature> gatewayVariant)
    : m_texts(texts)
    , m_gatewayVariant(gatewayVariant)
{}

QWidget *InputsPresentation::detailsPageImageForDevice(const domain::PhysicalDevice &device) const
{
    return imageForDevice(device, 190);
}

QWidget *InputsPresentation::overviewPageImageForDevice(const domain::PhysicalDevice &device) const
{
    return imageForDevice(device, 70);
}

QWidget *
InputsPresentation::sensorSelectionImageForDevice(const domain::PhysicalDevice &device) const
{
    return imageForDevice(device, 100);
}

std::optional<QString> InputsPresentation::photoPath(const domain::PhysicalDevice &device) const
{
    const domain::ProductCatalog catalog;
    // An internal device is looked up by the gateway variant alone. Without a variant it gets no
    // photo, even if it has a product id of its own.
    if (device.location() == DeviceLocation::internal) {
        if (!m_gatewayVariant) {
            return std::nullopt;
        }
        return catalog.getInternalProductInformation(*m_gatewayVariant).imagePath;
    }
    if (!device.gtin()) {
        return std::nullopt;
    }
    return catalog.getProductInformation(*device.gtin()).imagePath;
}

// Returns a box without a parent, so the caller must place it in a layout or give it an owner. The
// box keeps its fixed size whether it holds a photo or an icon, so tiles line up either way.
QWidget *InputsPresentation::imageForDevice(const domain::PhysicalDevice &device, int size) const
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("InputDeviceImage"));
    box->setFixedSize(size, size);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The photos are resources of the program; a product without one shows
    // the tile icon of its kind.
    const std::optional<QString> path = photoPath(device);
    // The catalogue path has no resource prefix, so "a/b.png" becomes ":/a/b.png". The existence
    // check then also sends a path with no matching resource to the icon.
    const QString resource = path ? QStringLiteral(":/") + *path : QString();
    if (path && QFile::exists(resource)) {
        auto *photo = new QLabel;
        // The aspect ratio is kept: at size 100, a photo of 400 x 200 becomes 100 x 50 and is
        // centred in the square.
        photo->setPixmap(
            QPixmap(resource).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        photo->setAlignment(Qt::AlignCenter);
        layout->addWidget(photo);
    } else {
        layout->addWidget(new QvTileIcon(device.type() == DeviceType::basicSensor
                                             ? AppIcons::sensor
                                             : AppIcons::button),
                          0, Qt::AlignCenter);
    }
    return box;
}

// The runtime type decides the route: whatever is not a BasicSwitch is named as a sensor.
QString InputsPresentation::createInputDeviceName(const domain::LogicalDevice &device) const
{
    if (const auto *pushbutton = dynamic_cast<const domain::BasicSwitch *>(&device)) {
        return createSwitchName(*pushbutton);
    }
    return basicSensorName(device);
}

QString InputsPresentation::basicSensorName(const domain::LogicalDevice &sensor) const
{
    const QString name = sensor.name().text();
    // Keeps the text after the last semicolon, or the whole name if there is none. For example,
    // "Hall;LightSensor 2" gives "LightSensor 2", then "LightSensor" once the number is cut, and
    // finally the localised light text.
    QString shown = name.section(u';', -1);
    static const QRegularExpression trailingNumber(QStringLiteral(" [0-9]+$"));
    // Only a number after a space is cut, and only one: "MotionSensor2" keeps its digit. The match
    // guarantees that the last space is the one in front of that number.
    if (trailingNumber.match(shown).hasMatch()) {
        shown = shown.left(shown.lastIndexOf(u' '));
    }
    // The general text stays for sensors that are not a LightSensor and for light sensor types
    // other than spot and diffuse.
    QString lightText = m_texts.simple_text_constant_light_control();
    if (const auto *light = dynamic_cast<const domain::LightSensor *>(&sensor)) {
        if (light->lightSensorType() == domain::LightSensorType::spot) {
            lightText = m_texts.simple_text_constant_constant_light_spot();
        } else if (light->lightSensorType() == domain::LightSensorType::diffuse) {
            lightText = m_texts.simple_text_constant_constant_light_diffuse();
        }
    }
    // These replacements are case-sensitive and work inside the text, so words around a known term
    // stay, and a name without one is shown as it is.
    shown.replace(QStringLiteral("LightSensor"), lightText);
    const QString presence = m_texts.simple_text_constant_presence_detection();
    shown.replace(QStringLiteral("MotionSensor"), presence);
    shown.replace(QStringLiteral("OccupancySensor"), presence);
    return shown;
}

QString InputsPresentation::createSwitchName(const domain::BasicSwitch &pushbutton) const
{
    return createInputDescriptionForKT7(pushbutton.name().text());
}

QString InputsPresentation::createInputDescriptionForKT7(const QString &name) const
{
    return domain::couplerInputName(name, m_texts.simple_text_constant_inputs(1),
                                    m_texts.input_switch_detail_instance());
}

QString InputProductDescription::getProductDescriptionForUI(const l10n::AppLocalizations &texts,
                                                            const domain::PhysicalDevice *device,
                                                            bool isSwitch)
{
    // A null device and an empty description end the same way, in the generic label; isSwitch
    // matters only there.
    QString description = device ? device->productDescription() : QString();
    if (!description.isEmpty()) {
        // Only this exact description is shortened; one that differs in any character is returned
        // unchanged.
        if (description == QStringLiteral("QUENTA LMS OrbiLume DALI KT7")) {
            return QStringLiteral("OrbiLume DALI KT7");
        }
        return description;
    }
    return isSwitch ? texts.label_generic_switch() : texts.label_generic_sensor();
}

} // namespace orbilume::presentation
