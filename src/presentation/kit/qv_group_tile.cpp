/*
 * Reduces a light group, or a group as a scene sets it, to plain display values and builds a tile
 * from them. The constructor taking a group and withSceneSettings() both end in the constructor
 * taking parameters, which stacks header(), details() and functions() in one column. Those three
 * read m_parameters while they create the child widgets, and nothing updates it or the widgets
 * afterwards, so a changed group needs a new tile. The loading state is fixed in the same way:
 * unless it is loaded, taps and switch changes are dropped.
 */
#include "presentation/kit/qv_group_tile.h"

#include "domain/light_management/brightness.h"
#include "domain/light_management/light_function.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using domain::DeviceFeature;
using domain::LightFunctionState;
using domain::LightFunctionType;

// Each of the three new values may be absent. Without an on state the group reads as off, without
// a colour temperature it gets 0, which hides that row in details(), and without a brightness the
// text is 0 followed by the unit.
QvGroupTileParameters QvGroupTileParameters::live(const domain::Group &group)
{
    const domain::LightParameter &parameter = group.lightParameter();
    QvGroupTileParameters shown;
    shown.name = group.name().text();
    shown.isOn = parameter.newOnState && parameter.newOnState->isOn;
    shown.switchEnabled = true;
    shown.hasColorTemperature = group.hasColorTemperature();
    shown.colorTemperature =
        parameter.newColorTemperature ? parameter.newColorTemperature->value : 0;
    shown.brightnessUnit = domain::Brightness::unit();
    shown.brightnessText =
        (parameter.newBrightness ? QString::number(parameter.newBrightness->value())
                                 : QStringLiteral("0"))
        + shown.brightnessUnit;
    shown.numberOfLights = group.numberOfAssignedLights();
    shown.numberOfSensors = group.numberOfPhysicalSensors();
    shown.numberOfSwitches = group.numberOfPhysicalSwitches();
    shown.lightFunctionStates = group.lightFunctionStates();
    shown.supportedFeatures = group.supportedFeatures();
    return shown;
}

// Starts from a group that is off and has no colour temperature, then lets the scene's functions
// for this group overwrite those values one after another.
QvGroupTileParameters QvGroupTileParameters::ofScene(const domain::Group &group,
                                                     const domain::LightScene &scene)
{
    QvGroupTileParameters shown;
    shown.name = group.name().text();
    shown.isOn = false;
    shown.switchEnabled = false;
    shown.hasColorTemperature = group.hasColorTemperature();
    shown.colorTemperature = 0;
    shown.brightnessUnit = domain::Brightness::unit();
    // Without a brightness in the scene the tile reads "0%" in every display.
    shown.brightnessText = QStringLiteral("0%");
    shown.numberOfLights = group.numberOfAssignedLights();
    shown.numberOfSensors = group.numberOfPhysicalSensors();
    shown.numberOfSwitches = group.numberOfPhysicalSwitches();
    shown.supportedFeatures = group.supportedFeatures();
    domain::LightFunctions functions = scene.functions(group.id());
    // In the order of the function types, so a fixed brightness comes after
    // an automatic one and wins.
    std::stable_sort(functions.begin(), functions.end(), [](const auto &a, const auto &b) {
        // The sort is stable, so functions of equal type keep the scene's order and the last one
        // sets the value. With an automatic brightness of 40 and a fixed one of 70, the loop
        // writes 40 first and then 70 over it.
        return domain::compareTo(a->type(), b->type()) < 0;
    });
    for (const domain::LightFunctionPtr &function : functions) {
        // A dynamic_cast of a pointer gives null when the type does not match, so the chain moves
        // on to the next kind. A function that matches none of the four changes no value, but its
        // type is still marked active at the end of the loop.
        if (const auto *automatic = dynamic_cast<const domain::AutomaticBrightness *>(&*function)) {
            shown.brightnessText =
                QString::number(automatic->brightness().value()) + shown.brightnessUnit;
        } else if (const auto *fixed = dynamic_cast<const domain::FixedBrightness *>(&*function)) {
            shown.brightnessText =
                QString::number(fixed->brightness().value()) + shown.brightnessUnit;
        } else if (const auto *onOff = dynamic_cast<const domain::OnOffFunction *>(&*function)) {
            // Without an on/off function isOn stays false, and details() then shows 0 whatever
            // brightness the scene holds.
            shown.isOn = onOff->isOn();
        } else if (const auto *color =
                       dynamic_cast<const domain::FixedColorTemperature *>(&*function)) {
            shown.colorTemperature = color->colorTemperature();
        }
        shown.lightFunctionStates.set(function->type(), LightFunctionState::active);
    }
    return shown;
}

namespace {

/// A 1 px line in the divider colour.
QWidget *line(Qt::Orientation orientation)
{
    // Created without a parent; adding it to a layout gives it to the widget that layout belongs
    // to.
    auto *divider = new QWidget;
    if (orientation == Qt::Horizontal) {
        divider->setFixedHeight(1);
    } else {
        divider->setFixedWidth(1);
    }
    // A child widget does not paint its background by default, so the palette colour set below
    // would not show without this.
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, qvTheme().dividerColor);
    divider->setPalette(palette);
    return divider;
}

/// The details box in the theme's light primary colour.
class DetailsBox : public QWidget
{
public:
    DetailsBox() { setObjectName(QStringLiteral("QvGroupTileDetails")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(qvTheme().primaryColorLight);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// One candidate for the functions row: `type` is the key into the group's function states,
// `feature` is what the group must support for the icon to appear, and `name` is the stem of the
// icon's object name.
struct AutomaticFunction
{
    LightFunctionType type;
    DeviceFeature feature;
    AppIcons icon;
    QString name;
};

} // namespace

QvGroupTile::QvGroupTile(const domain::Group &group, QvGroupTileLoadingState loadingState,
                         const l10n::AppLocalizations &texts, bool isSelected,
                         std::function<void()> onTapped, std::function<void(bool)> onSwitchTapped,
                         QWidget *parent)
    : QvGroupTile(QvGroupTileParameters::live(group), loadingState, texts, isSelected,
                  std::move(onTapped), std::move(onSwitchTapped), parent)
{}

// Passes an empty switch callback, so header() builds a switch without an action. The returned
// tile has no parent, so the caller must put it into a layout or delete it.
QvGroupTile *QvGroupTile::withSceneSettings(const domain::Group &group,
                                            QvGroupTileLoadingState loadingState,
                                            const l10n::AppLocalizations &texts,
                                            std::function<void()> onTapped,
                                            const domain::LightScene &scene)
{
    return new QvGroupTile(QvGroupTileParameters::ofScene(group, scene), loadingState, texts, false,
                           std::move(onTapped), {});
}

// The tap callback is kept as a member for mouseReleaseEvent(), while the switch callback moves on
// into header() and lives in the switch's own handler.
QvGroupTile::QvGroupTile(QvGroupTileParameters parameters, QvGroupTileLoadingState loadingState,
                         const l10n::AppLocalizations &texts, bool isSelected,
                         std::function<void()> onTapped, std::function<void(bool)> onSwitchTapped,
                         QWidget *parent)
    : QWidget(parent)
    , m_parameters(std::move(parameters))
    , m_loadingState(loadingState)
    , m_onTapped(std::move(onTapped))
{
    setObjectName(QStringLiteral("QvGroupTile"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::med()));
    // The stretch factors 2, 5 and 1 share out the height: of 160 px left after spacing, the
    // header gets 40, the details 100 and the functions 20, as long as no part needs more than its
    // share.
    column->addWidget(header(std::move(onSwitchTapped), texts), 2);
    column->addWidget(details(), 5);
    column->addWidget(functions(), 1);

    auto *tile = new QvTile(content, isSelected, true);
    // Lifts the tile's own width limits, so the layout around it decides the width.
    tile->setMinimumWidth(0);
    tile->setMaximumWidth(QWIDGETSIZE_MAX);
    // An empty alignment lets the content fill its whole cell. With an alignment set, the layout
    // would hold it to its size hint in that direction.
    tile->layout()->setAlignment(content, Qt::Alignment());
    // A partly loaded group counts as not loaded, here as well as in the switch and tap handlers.
    const bool loaded = loadingState == QvGroupTileLoadingState::loaded;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QvShimmer(tile, !loaded));
    if (loaded) {
        setCursor(Qt::PointingHandCursor);
    }
}

QWidget *QvGroupTile::header(std::function<void(bool)> onSwitchTapped,
                             const l10n::AppLocalizations &texts)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    const int side = Insets::px(Insets::sm());
    layout->setContentsMargins(side, 0, side, 0);
    auto *name = new QvLabel(m_parameters.name.isEmpty() ? texts.simple_text_constant_loading()
                                                         : m_parameters.name,
                             qvTheme().texts.tileTitle);
    name->setObjectName(QStringLiteral("QvGroupTile_FreeText"));
    name->setMaxLines(2);
    layout->addWidget(name, 3);
    // Both conditions are needed: a scene's parameters rule the switch out, and a live group shown
    // without a callback has nothing to call. In either case the switch gets an empty function.
    const bool enabled = m_parameters.switchEnabled && bool(onSwitchTapped);
    auto *toggle = new QvToggleSwitch(
        m_parameters.isOn, enabled ? std::function<void(bool)>([this, onSwitchTapped](bool value) {
            if (m_loadingState == QvGroupTileLoadingState::loaded) {
                onSwitchTapped(value);
            }
        })
                                   : std::function<void(bool)>());
    toggle->setObjectName(QStringLiteral("QvGroupTile_OnOffSwitch"));
    layout->addWidget(toggle, 1, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

QWidget *QvGroupTile::details()
{
    auto *box = new DetailsBox;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *light = new QWidget;
    auto *lightColumn = new QVBoxLayout(light);
    const int vertical = Insets::px(Insets::sm());
    lightColumn->setContentsMargins(vertical, vertical, vertical, vertical);
    lightColumn->setSpacing(0);
    // While the group is off its stored brightness is hidden: a value of 70 reads as 0 with the
    // same unit.
    const QString brightness = m_parameters.isOn
                                   ? m_parameters.brightnessText
                                   : QStringLiteral("0") + m_parameters.brightnessUnit;
    auto *brightnessText = new QvLabel(brightness, qvTheme().texts.brightnessValue);
    brightnessText->setObjectName(QStringLiteral("BrightnessText"));
    brightnessText->setScaleDown(true);
    brightnessText->setMaxLines(1);
    brightnessText->setAlignment(Qt::AlignCenter);
    const bool showsColorTemperature =
        m_parameters.hasColorTemperature && m_parameters.colorTemperature != 0;
    lightColumn->addWidget(brightnessText, 2);
    if (showsColorTemperature) {
        lightColumn->addWidget(line(Qt::Horizontal));
        auto *kelvin =
            new QvLabel(QString::number(m_parameters.colorTemperature) + QStringLiteral("K"),
                        qvTheme().texts.tileFooter);
        kelvin->setObjectName(QStringLiteral("QvGroupTile_ColorTemperatureText"));
        kelvin->setAlignment(Qt::AlignCenter);
        lightColumn->addWidget(kelvin, 1);
    }
    row->addWidget(light, 1);
    row->addWidget(line(Qt::Vertical));

    auto *counts = new QWidget;
    auto *countColumn = new QVBoxLayout(counts);
    countColumn->setContentsMargins(0, 0, 0, 0);
    countColumn->setSpacing(0);
    const std::array<std::pair<AppIcons, int>, 3> rows{{
        {AppIcons::light, m_parameters.numberOfLights},
        {AppIcons::sensor, m_parameters.numberOfSensors},
        {AppIcons::button, m_parameters.numberOfSwitches},
    }};
    const int outer = Insets::px(Insets::xl());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // A line goes before each row but the first, so three rows get two lines and none at the
        // outer edges.
        if (index > 0) {
            countColumn->addWidget(line(Qt::Horizontal));
        }
        auto *countRow = new QWidget;
        auto *countLayout = new QHBoxLayout(countRow);
        countLayout->setContentsMargins(outer, 0, outer, 0);
        countLayout->addWidget(new QvAppIcon(rows[index].first, 16));
        auto *count = new QvLabel(QString::number(rows[index].second), qvTheme().texts.tileFooter);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        countLayout->addWidget(count, 1);
        countColumn->addWidget(countRow, 1);
    }
    row->addWidget(counts, 1);
    return box;
}

QWidget *QvGroupTile::functions()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    const int side = Insets::px(Insets::sm());
    layout->setContentsMargins(side, 0, side, 0);
    layout->setSpacing(side);
    const std::array<AutomaticFunction, 3> automatic{{
        {LightFunctionType::automaticLightControl, DeviceFeature::lightSensing,
         AppIcons::weatherCloud, QStringLiteral("automaticLightControl")},
        {LightFunctionType::motionSensorControl, DeviceFeature::motionSensing, AppIcons::presence,
         QStringLiteral("motionSensorControl")},
        {LightFunctionType::automaticColorControl, DeviceFeature::wwcw, AppIcons::hcl,
         QStringLiteral("automaticColorControl")},
    }};
    for (const AutomaticFunction &function : automatic) {
        const auto found = m_parameters.lightFunctionStates.find(function.type);
        // The state is dereferenced only when the lookup found one. A group without motion sensing
        // shows no motion icon, even if its states list that function as active.
        const LightFunctionState state =
            !m_parameters.supportedFeatures.supports(function.feature) || !found
                ? LightFunctionState::unavailable
                : *found;
        // A skipped function leaves no gap; the icons after it move to the left.
        if (state == LightFunctionState::unavailable) {
            continue;
        }
        const bool active = state == LightFunctionState::active;
        auto *icon = new QvAppIcon(function.icon, 25,
                                   active ? qvTheme().primaryColor : qvTheme().colors.muted);
        // The suffix lets the state be read from the object name, such as
        // "motionSensorControl_active". Every remaining state other than active counts as
        // inactive, in the name and in the colour.
        icon->setObjectName(function.name
                            + (active ? QStringLiteral("_active") : QStringLiteral("_inactive")));
        layout->addWidget(icon);
    }
    // Takes up the free width, so the icons stay together at the left.
    layout->addStretch(1);
    return row;
}

// Accepts the press for every button and loading state, so it does not travel on to the parent
// widget either.
void QvGroupTile::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so the release comes here too.
    event->accept();
}

// The tap counts on release and only inside the tile, so dragging off before letting go cancels
// it. Nothing may touch the tile after the callback, since a tap can lead to its being dropped
// from the view.
void QvGroupTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_loadingState == QvGroupTileLoadingState::loaded && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint()) && m_onTapped) {
        callControlCallback(this, [this] { m_onTapped(); });
    }
}

} // namespace orbilume::presentation
