/*
 * Shows the settings changed in a scene as a table and lets the user pick further groups to
 * receive them. The pending changes and the selected groups live in the transfer cubit; its stream
 * calls render, which rebuilds the table and the line of group names. Choosing groups runs as a
 * detached coroutine that hands its result to the cubit, so the names too come back through the
 * stream. Saving starts the transfer, and both saving and going back then clear the temporary
 * configuration and leave the page.
 */
#include "transfer_scene_configuration_page.h"

#include "assign_groups_page.h"
#include "extended_daylight_parameters.h"

#include "application/scenes/extended_parameters_constants.h"
#include "application/scenes/scene_configuration_cubit.h"
#include "application/scenes/transfer_scene_configuration_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_press_area.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::Brightness;
using domain::Group;

namespace {

QString onOff(bool value, const l10n::AppLocalizations &texts)
{
    return value ? texts.simple_text_constant_on() : texts.simple_text_constant_off();
}

/// A level outside 85..254 (an "off" 0 among them) reads as the nearest
/// working level: the percent scales know no other.
QString shown(const Brightness &brightness)
{
    return QString::number(Brightness::fromDali(brightness.daliValue()).value());
}

/// The light grey panel of the table.
class TablePanel : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the painter's default pen would draw an outline around the panel.
        painter.setPen(Qt::NoPen);
        painter.setBrush(qvTheme().secondaryHeaderColor);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

/// How far the table's texts stand in from its edges.
int tableInset()
{
    return Insets::px(Insets::lg());
}

// The label takes all spare width and the value keeps its own at the right edge, so the values
// line up from row to row. The key names the row only; label and value have the same object names
// in every row, the header included. The height of 50 is a minimum, so a taller text can stretch
// its row.
QWidget *tableRow(const QString &label, const QString &value, const QvTextStyle &labelStyle,
                  const QvTextStyle &valueStyle, const QString &key)
{
    auto *row = new QWidget;
    row->setObjectName(key);
    row->setMinimumHeight(50);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(tableInset(), 0, tableInset(), 0);
    auto *left = new QvLabel(label, labelStyle);
    left->setObjectName(QStringLiteral("ChangedParameterLabel"));
    layout->addWidget(left, 1);
    auto *right = new QvLabel(value, valueStyle);
    right->setObjectName(QStringLiteral("ChangedParameterValue"));
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(right);
    return row;
}

// Takes its arguments by value, since the coroutine goes on after chooseGroups has returned and
// references to that function's temporaries would dangle. The shared pointer keeps the cubit alive
// across the wait. The texts come as a plain pointer, so they must outlive the coroutine.
QCoro::Task<>
chooseThenSelect(QPointer<QWidget> page, SceneScreenSources sources,
                 const l10n::AppLocalizations *texts,
                 std::shared_ptr<application::TransferSceneConfigurationCubit> transfer,
                 GroupsAssignmentRequest request)
{
    auto showing = showGroupsAssignment(page, sources, *texts, std::move(request));
    const std::optional<core::OrderedSet<QString>> chosen = co_await showing;
    // The page may have been closed or hidden during the wait; the choice is then dropped and the
    // cubit's selection stays as it was.
    if (!page || !page->isVisible()) {
        co_return;
    }
    // Closed without a choice: nothing is chosen.
    auto changing = transfer->groupSelectionChanged(chosen.value_or(core::OrderedSet<QString>{}));
    co_await changing;
}

} // namespace

// Makes one row per changed setting, in a fixed order: presence detection, brightness, colour
// temperature. An unset optional means unchanged and adds nothing, which differs from a value of
// false or 0: motionControlActive set to false gives a row reading off. Without changes the result
// is empty.
std::vector<ChangedParameterRow>
changedParameterRows(const domain::TransferSceneConfiguration &changes,
                     const l10n::AppLocalizations &texts)
{
    std::vector<ChangedParameterRow> rows;
    const auto add = [&rows](QString label, QString value) {
        rows.push_back({std::move(label), std::move(value)});
    };
    const QString unit = Brightness::unit(true);
    const QString brightnessLabel = texts.simple_text_constant_brightness_unit(unit);
    const QString baseLight = texts.scene_configuration_tab_presence_detection_baselight();
    if (const auto &p = changes.transferPresenceDetectionConfiguration) {
        if (p->motionControlActive) {
            add(texts.simple_text_constant_presence_detection(),
                onOff(*p->motionControlActive, texts));
        }
        if (p->motionControlAutomaticMode) {
            add(texts.scene_transfer_settings_presence_detection_mode(),
                *p->motionControlAutomaticMode == domain::AutomaticMode::full
                    ? texts.scene_configuration_tab_presence_detection_fullyautomatic()
                    : texts.scene_configuration_tab_presence_detection_semiautomatic());
        }
        if (p->motionControlShutOffDelayInMinutes) {
            add(texts.scene_transfer_settings_presence_detection_follow_up_time(),
                QString::number(*p->motionControlShutOffDelayInMinutes));
        }
        if (p->baseLightActive) {
            add(baseLight, onOff(*p->baseLightActive, texts));
        }
        if (p->baseLightBrightness) {
            add(baseLight + QStringLiteral(" - ") + brightnessLabel,
                shown(*p->baseLightBrightness));
        }
        if (p->baseLightTimeDurationMode) {
            add(texts.simple_text_constant_follow_up_time() + QLatin1Char(' ') + baseLight,
                onOff(*p->baseLightTimeDurationMode, texts));
        }
        // A delay time switched on shows the follow-up time it brings, 10 by default.
        if (p->baseLightFollowUpTimeMinutes || p->baseLightTimeDurationMode.value_or(false)) {
            // Minutes of 25 show 25, with or without the switch among the changes. The switch
            // turned on without minutes shows 10. The switch turned off without minutes does not
            // get here and adds no row.
            add(texts.scene_configuration_tab_presence_detection_follow_up_time_basic_lighting(),
                QString::number(p->baseLightFollowUpTimeMinutes.value_or(10)));
        }
    }
    if (const auto &b = changes.transferBrightnessConfiguration) {
        if (b->isOn) {
            add(texts.scene_configuration_tab_brightness_onoff(), onOff(*b->isOn, texts));
        }
        if (b->enableAutomaticBrightness) {
            add(texts.simple_text_constant_constant_light(),
                onOff(*b->enableAutomaticBrightness, texts));
        }
        // The fixed and the automatic level share one label, so at most one row is made. With a
        // fixed 200 and an automatic 150 both changed, the row shows 150 if harvesting is being
        // switched on, and 200 if it is switched off or not among the changes. If just one level
        // changed, that one is shown whatever the switch says.
        std::optional<Brightness> level;
        if (b->brightness && b->automaticBrightness) {
            level = b->enableAutomaticBrightness.value_or(false) ? b->automaticBrightness
                                                                 : b->brightness;
        } else {
            level = b->brightness ? b->brightness : b->automaticBrightness;
        }
        if (level) {
            add(brightnessLabel, shown(*level));
        }
        if (b->baseTargetValue) {
            add(texts.simple_text_constant_extended_constant_light_parameters_base_target_value(),
                QString::number(b->baseTargetValue->value));
        }
        if (b->dynamicValueCorrectionOnOff) {
            add(texts
                    .simple_text_constant_extended_constant_light_parameters_dynamic_value_correction(),
                onOff(*b->dynamicValueCorrectionOnOff, texts));
        }
        if (b->dynamicValueCorrectionValue) {
            // The row shows the tick that belongs to the stored value, not the value itself.
            add(texts
                    .simple_text_constant_extended_constant_light_parameters_daylight_influence_on_sensor(),
                QString::number(
                    application::ExtendedParametersConstants::dynamicCorrectionValueToTick(
                        *b->dynamicValueCorrectionValue)));
        }
        if (b->adjustmentSpeed) {
            add(texts.simple_text_constant_extended_constant_light_parameters_control_speed(),
                translateAdjustmentSpeedItemValue(texts, adjustmentSpeedName(*b->adjustmentSpeed)));
        }
        if (b->minDimLevel) {
            // A minimum of 0 is a setting in its own right. It is written out here because shown
            // would turn it into the nearest working level.
            add(texts
                    .simple_text_constant_extended_constant_light_parameters_behavior_on_min_dimming_level(
                        unit),
                b->minDimLevel->daliValue() != 0 ? shown(*b->minDimLevel)
                                                 : QStringLiteral("0 ") + Brightness::unit(false));
        }
        if (b->canTurnOffSwithState) {
            add(texts.simple_text_constant_extended_constant_light_parameters_can_turn_off(),
                onOff(*b->canTurnOffSwithState, texts));
        }
        if (b->shutOffDelay) {
            add(texts.simple_text_constant_extended_constant_light_parameters_switch_off_delay(),
                QString::number(*b->shutOffDelay));
        }
        if (b->shutOffThreshold) {
            add(texts.simple_text_constant_extended_constant_light_parameters_shut_off_threshold(),
                QString::number(*b->shutOffThreshold));
        }
    }
    if (const auto &c = changes.transferColorTempConfiguration) {
        if (c->colorTemperatureValue) {
            add(texts.scene_transfer_settings_color_temperature(),
                QString::number(*c->colorTemperatureValue));
        }
        if (c->useHclCurve) {
            add(texts.scene_configuration_tab_colortemp_hcl_curve(), onOff(*c->useHclCurve, texts));
        }
    }
    return rows;
}

// Shares both cubits with its caller and keeps only a reference to the texts, which must therefore
// outlive the page. The current group is kept for chooseGroups, which preselects it and marks it
// read-only.
TransferSceneConfigurationPage::TransferSceneConfigurationPage(
    SceneScreenSources sources, Group currentGroup,
    std::shared_ptr<application::TransferSceneConfigurationCubit> transfer,
    std::shared_ptr<application::SceneConfigurationCubit> configuration,
    const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_currentGroup(std::move(currentGroup))
    , m_transfer(std::move(transfer))
    , m_configuration(std::move(configuration))
    , m_texts(texts)
    , m_tableSlot(makeSlot())
{
    setObjectName(QStringLiteral("TransferSceneConfigurationPage"));
    QPointer<TransferSceneConfigurationPage> self(this);
    auto *saveButton = new QvTonalButton(texts.simple_text_constant_save(), [self] {
        if (self) {
            self->save();
        }
    });
    saveButton->setObjectName(QStringLiteral("AdoptSettingsToOtherGroupsSaveButton"));
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack =
            [self] {
                if (self) {
                    self->back();
                }
            },
        .title = texts.scene_transfer_settings_title(),
        .actions = {saveButton},
    });
    appBar->setObjectName(QStringLiteral("AdoptSettingsToOtherGroupsAppBar"));

    const auto &theme = qvTheme();
    auto *intro = new QvLabel(texts.scene_transfer_settings_text(), theme.texts.body);
    intro->setObjectName(QStringLiteral("AdoptSettingsToOtherGroupsText"));

    // The press area encloses the whole tile, so a tap anywhere on it, names included, opens the
    // choice.
    auto *groupsTile = new QvPressArea(QvPressArea::Actions{.onTap = [self] {
        if (self) {
            self->chooseGroups();
        }
    }});
    groupsTile->setObjectName(QStringLiteral("AdoptSettingsToOtherGroupsSelectGroupsButton"));
    auto *tileContent = new QWidget;
    auto *tileColumn = new QVBoxLayout(tileContent);
    tileColumn->setContentsMargins(0, 0, 0, 0);
    auto *tileHead = new QHBoxLayout;
    tileHead->addWidget(new QvLabel(texts.simple_text_constant_select_groups(),
                                    QvTextStyle{18, 700, 1.0, theme.texts.body.color}),
                        1);
    tileHead->addWidget(new QvAppIcon(AppIcons::groups, 24, theme.primaryColor));
    tileColumn->addLayout(tileHead);
    m_groupNames = new QvLabel(QString(), theme.texts.body);
    m_groupNames->setObjectName(QStringLiteral("AdoptSettingsToOtherGroupsNames"));
    m_groupNames->setMaxLines(3);
    tileColumn->addWidget(m_groupNames);
    // The tile's text starts and ends where the table's does.
    QMargins tilePadding = QvResponsive::listEntryPadding();
    tilePadding.setLeft(tableInset());
    tilePadding.setRight(tableInset());
    auto *tile = new QvTile(tileContent, false, true, tilePadding);
    // Lifts the width limits of the tile in both directions, QWIDGETSIZE_MAX being Qt's value for
    // no maximum, so that it follows the width of the page like the table above it.
    tile->setMinimumWidth(0);
    tile->setMaximumWidth(QWIDGETSIZE_MAX);
    // An empty alignment makes the layout stretch the content over its whole cell; with an
    // alignment set it would keep to its own size and the icon would not reach the right edge.
    tile->layout()->setAlignment(tileContent, Qt::Alignment());
    // Lets mouse events pass through the tile and its children to the press area beneath, which
    // holds the tap handler.
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *tileLayout = new QVBoxLayout(groupsTile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(tile);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(intro);
    column->addSpacing(Insets::px(Insets::med()));
    column->addWidget(m_tableSlot);
    column->addSpacing(Insets::px(Insets::med()));
    column->addWidget(groupsTile);
    column->addStretch();

    auto *container = new QvPageContainer(
        QvPageContainerOptions{.appBar = appBar, .body = new QvScrollArea(content)}, m_sources.page,
        *m_sources.errorDialogs, texts);
    container->setObjectName(QStringLiteral("AdoptSettingsToOtherGroupsContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    m_states = follow(this, m_transfer->stream(), &TransferSceneConfigurationPage::render);
    // Fills the table slot and the group names, both empty so far, and so has to come after they
    // are created.
    render();
}

TransferSceneConfigurationPage::~TransferSceneConfigurationPage() = default;

void TransferSceneConfigurationPage::render()
{
    const auto &state = m_transfer->state();
    const auto &theme = qvTheme();
    // Without a configuration in the state an empty one stands in, which leaves a table with just
    // its header. The table is built anew on each state change instead of being updated row by
    // row, since the set of rows can change as well.
    const std::vector<ChangedParameterRow> rows = changedParameterRows(
        state.transferSceneConfiguration.value_or(domain::TransferSceneConfiguration{}), m_texts);
    auto *panel = new TablePanel;
    panel->setObjectName(QStringLiteral("ChangedParameterTable"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QvTextStyle headline{18, 700, 1.0, theme.texts.body.color};
    column->addWidget(tableRow(m_texts.scene_transfer_settings_table_headline_parameter(),
                               m_texts.scene_transfer_settings_table_headline_new_value(), headline,
                               headline, QStringLiteral("ChangedParameterHeader")));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Dividers go between rows only: three rows get two, and there is none between the header
        // and the first row.
        if (i > 0) {
            column->addWidget(qvDivider());
        }
        column->addWidget(tableRow(rows[i].label, rows[i].value, theme.texts.body, theme.texts.body,
                                   QStringLiteral("ChangedParameterTile")));
    }
    setSlot(m_tableSlot, panel);

    QStringList names;
    // The names follow the order of the selection. With no selection, or an empty one, the text is
    // set to empty, which also clears names from an earlier render.
    if (state.selectedGroups) {
        for (const Group &group : *state.selectedGroups) {
            names.append(group.name().text());
        }
    }
    m_groupNames->setText(names.join(QStringLiteral(", ")));
}

void TransferSceneConfigurationPage::chooseGroups()
{
    const auto &state = m_transfer->state();
    core::OrderedSet<QString> preselected;
    // A selection that was never made differs from an empty one. Without any, the current group is
    // preselected; an existing selection is taken over as it is, even if it holds no groups.
    if (state.selectedGroups) {
        for (const Group &group : *state.selectedGroups) {
            preselected.insert(group.id());
        }
    } else {
        preselected.insert(m_currentGroup.id());
    }
    // Returns at once while the choice is still open; the result reaches the page later through
    // the cubit's stream. The groups on offer are those of the scene, as the configuration cubit
    // has them at this moment.
    core::detach(
        chooseThenSelect(this, m_sources, &m_texts, m_transfer,
                         GroupsAssignmentRequest{
                             .availableGroupIds = m_configuration->state().scene.groupIds(),
                             .selectedGroupIds = preselected,
                             .title = m_texts.scene_transfer_choose_groups(),
                             .readOnlyGroupIds = {m_currentGroup.id()},
                         }),
        QStringLiteral("Transfer groups"));
}

void TransferSceneConfigurationPage::save()
{
    // The transfer reads the changes at once; the configuration page shows
    // a refusal when it comes back.
    core::detach(m_transfer->transferSettings(), QStringLiteral("Transfer scene configuration"));
    m_transfer->clearTemporaryConfiguration();
    // Outside a stack router there is nothing to pop, and the page stays where it is.
    if (StackRouter *router = StackRouter::of(this)) {
        router->pop();
    }
}

void TransferSceneConfigurationPage::back()
{
    // Leaves without a transfer, but clears the temporary configuration just as save does, so that
    // pending changes do not outlast the visit.
    m_transfer->clearTemporaryConfiguration();
    if (StackRouter *router = StackRouter::of(this)) {
        router->pop();
    }
}

} // namespace orbilume::presentation
