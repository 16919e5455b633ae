#include "floor_plan_group_details_page.h"

#include "group_dialogs.h"

#include "application/floor_plan_details/floor_plan_details_sheet_cubit.h"
#include "application/groups/group_lights_management_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/utils/qv_group_colors.h"
#include "core/detach.h"
#include "core/qv_logger.h"
#include "l10n/app_localizations.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/stack_router.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::FloorPlanDetailsSheetState;

namespace {

/// A filled circle in a colour; a click runs `onTap`.
class ColorDot : public QWidget
{
public:
    ColorDot(QColor color, int diameter, std::function<void()> onTap = {})
        : m_color(color)
        , m_onTap(std::move(onTap))
    {
        setFixedSize(diameter, diameter);
    }
    void setTapAction(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    void setColor(QColor color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()) && m_onTap) {
            m_onTap();
        }
    }

private:
    QColor m_color;
    std::function<void()> m_onTap;
};

/// The sheet's surface.
class SheetPanel : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(qvTheme().colors.tileBorder);
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

/// The colour dialog: the twelve palette colours in two rows; a tap
/// recolours the group and closes the dialog.
QCoro::Task<> chooseGroupColor(QPointer<QWidget> context, const l10n::AppLocalizations *texts,
                               std::shared_ptr<application::GroupManagementCubit> management,
                               domain::Group group)
{
    QvDialogBuilder builder = [texts] {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, int(40 * Insets::scale()), 0, 0);
        column->setSpacing(int(16 * Insets::scale()));
        const auto &palette = application::QvGroupColors::palette();
        for (size_t first : {size_t(0), size_t(6)}) {
            auto *row = new QHBoxLayout;
            row->setSpacing(int(12 * Insets::scale()));
            row->addStretch();
            for (size_t index = first; index < first + 6; ++index) {
                const qint64 color = qint64(palette.at(index));
                auto *dot =
                    new ColorDot(QColor::fromRgba(palette.at(index)), int(48 * Insets::scale()));
                dot->setObjectName(QStringLiteral("ColorDot_%1").arg(index));
                dot->setTapAction(
                    [dot, color] { QvOverlayHost::popRouteOf(dot, std::any(color)); });
                row->addWidget(dot);
            }
            row->addStretch();
            column->addLayout(row);
        }
        return new QvBaseDialog(QvBaseDialogOptions{
            .title = texts->simple_text_constant_choose_color(),
            .content = content,
            .showCloseButton = true,
        });
    };
    QvDialogOptions<qint64> options;
    options.onResult = [management, group](qint64 color) {
        return management->changeGroupColor(group, color);
    };
    auto showing = showQvDialog<qint64>(context, std::move(builder), std::move(options));
    co_await showing;
}

QCoro::Task<> applySheet(QPointer<FloorPlanGroupDetailsPage> page,
                         std::shared_ptr<application::FloorPlanDetailsSheetCubit> sheet,
                         std::function<void(bool)> done)
{
    bool failed = false;
    try {
        auto applying = sheet->applyChanges();
        co_await applying;
    } catch (const core::ObjectReleasedError &) {
        co_return;
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(
            QStringLiteral("Applying the floor-plan group changes failed: %1")
                .arg(QString::fromUtf8(error.what())),
            core::LogLevel::warning);
        failed = true;
    }
    if (page) {
        done(failed);
    }
}

} // namespace

FloorPlanGroupDetailsPage::FloorPlanGroupDetailsPage(FloorPlanGroupDetailsSources sources,
                                                     const l10n::AppLocalizations &texts,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("FloorPlanGroupDetailsRoutePage"));
    QPointer<FloorPlanGroupDetailsPage> self(this);
    const domain::Group group = m_sources.sheet->state().group;
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack =
            [self] {
                if (self) {
                    self->leave();
                }
            },
        .title = group.name().text(),
    });

    auto sheet = m_sources.sheet;
    auto *renderer = new FloorPlanRenderer(
        m_sources.floorPlan(),
        FloorPlanRenderer::Parameters{
            .callback = [sheet](const application::FloorPlanRenderEvent &event)
                -> std::optional<core::OrderedSet<QString>> {
                return sheet->handleFloorPlanEvent(event);
            },
            .renderMode = application::FloorPlanRenderMode::multiSelect,
            .showErrorBadges = false,
            .clearSelectionOnFocusLost = true,
            .currentGroupIds = {group.id()},
        });
    renderer->setObjectName(QStringLiteral("floorPlanRenderer"));
    m_plan = renderer;

    m_sheet = new SheetPanel;
    m_sheet->setObjectName(QStringLiteral("FloorPlanDetailsSheet"));
    auto *column = new QVBoxLayout(m_sheet);
    column->setContentsMargins(12, 12, 12, 12);
    auto *titleRow = new QHBoxLayout;
    m_title = new QvLabel(QString(), qvTheme().texts.settingsSectionTitle);
    titleRow->addWidget(m_title, 1);
    m_colorDot = new ColorDot(application::QvGroupColors::paletteColor(group.color(), group.id()),
                              int(16 * Insets::scale()), [self] {
                                  if (self) {
                                      self->chooseColor();
                                  }
                              });
    m_colorDot->setObjectName(QStringLiteral("GroupColorDot"));
    titleRow->addWidget(m_colorDot);
    column->addLayout(titleRow);
    m_counts = new QvLabel(QString(), qvTheme().texts.body);
    m_counts->setObjectName(QStringLiteral("PhysicalDevicesRow"));
    column->addWidget(m_counts);
    m_failure = new QvLabel(QString(), qvTheme().texts.caption);
    m_failure->setColor(qvTheme().colorScheme.error);
    m_failure->setVisible(false);
    column->addWidget(m_failure);

    auto *menu = new QHBoxLayout;
    auto *rename =
        new QvTextIconButton(m_texts.simple_text_constant_rename(), AppIcons::pencilWrite, [self] {
            if (!self) {
                return;
            }
            const domain::Group current = self->m_sources.sheet->state().group;
            auto management = self->m_sources.management;
            core::detach(showRenameGroupDialog(self.data(), self->m_texts,
                                               self->m_sources.management, current),
                         QStringLiteral("Rename group"));
        });
    rename->setObjectName(QStringLiteral("RenameGroupButton"));
    auto *remove =
        new QvTextIconButton(m_texts.simple_text_constant_delete(), AppIcons::deleteBin, [self] {
            if (!self) {
                return;
            }
            core::detach(showDeleteGroupDialog(self.data(), self->m_texts,
                                               self->m_sources.management,
                                               {self->m_sources.sheet->state().group})
                             .then([self](const std::optional<bool> &) {
                                 if (self) {
                                     self->leave();
                                 }
                             }),
                         QStringLiteral("Delete group"));
        });
    remove->setObjectName(QStringLiteral("DeleteGroupButton"));
    menu->addWidget(rename);
    menu->addWidget(remove);
    menu->addStretch();
    column->addLayout(menu);
    column->addStretch();

    m_trigger = new QvTonalButton(m_texts.simple_text_constant_device_selection(),
                                  [sheet] { sheet->switchSelectionState(true); });
    m_trigger->setObjectName(QStringLiteral("FloorPlanDetailsSheetKeys.trigger"));
    column->addWidget(m_trigger, 0, Qt::AlignHCenter);
    m_selectionButtons = new QWidget;
    auto *buttons = new QHBoxLayout(m_selectionButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *cancel = new QvTextIconButton(m_texts.simple_text_constant_cancel(), std::nullopt,
                                        [sheet] { sheet->switchSelectionState(false); });
    cancel->setObjectName(QStringLiteral("FloorPlanDetailsSheetKeys.cancel"));
    m_apply = new QvTonalButton(m_texts.simple_text_constant_apply(), [self] {
        if (self) {
            self->apply();
        }
    });
    m_apply->setObjectName(QStringLiteral("FloorPlanDetailsSheetKeys.confirm"));
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    column->addWidget(m_selectionButtons);

    auto *body = new QWidget;
    auto *stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_plan, 0, 0);
    m_sheet->setParent(body);
    // The body gets its size from the page's layout after the page's own
    // resize: the sheet follows the body.
    body->installEventFilter(this);

    auto *container = new QvPageContainer(QvPageContainerOptions{.appBar = appBar, .body = body},
                                          m_sources.page, *m_sources.errorDialogs, m_texts);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    m_states = m_sources.sheet->stream().listen([self](const FloorPlanDetailsSheetState &) {
        if (self) {
            self->render();
        }
    });
    render();
}

void FloorPlanGroupDetailsPage::render()
{
    const FloorPlanDetailsSheetState &state = m_sources.sheet->state();
    m_title->setText(state.selectionActive ? m_texts.simple_text_constant_device_selection()
                                           : m_texts.simple_text_constant_group_details());
    const auto change = [](qsizetype add, qsizetype remove) {
        QString text;
        if (add > 0) {
            text += QStringLiteral(" +%1").arg(add);
        }
        if (remove > 0) {
            text += QStringLiteral(" -%1").arg(remove);
        }
        return text;
    };
    m_counts->setText(
        QStringLiteral("%1 %2%3 · %4 %5%6 · %7 %8")
            .arg(state.lightsCount())
            .arg(m_texts.simple_text_constant_lights(state.lightsCount()),
                 change(state.physicalLightsToAdd(), state.physicalLightsToRemove()))
            .arg(state.sensorsCount())
            .arg(m_texts.simple_text_constant_sensors_plural(state.sensorsCount()),
                 change(state.physicalSensorsToAdd(), state.physicalSensorsToRemove()))
            .arg(state.switchesCount())
            .arg(m_texts.simple_text_constant_switches(state.switchesCount())));
    static_cast<ColorDot *>(m_colorDot)
        ->setColor(application::QvGroupColors::paletteColor(state.group.color(), state.group.id()));
    m_trigger->setVisible(!state.selectionActive);
    m_selectionButtons->setVisible(state.selectionActive);
    m_apply->setEnabled(state.hasChanges());
    if (!state.selectionActive) {
        m_failure->setVisible(false);
    }
    // The other group screens reload when the group's lights changed.
    const int assigned = state.group.numberOfAssignedLights();
    if (m_assignedLights >= 0 && assigned != m_assignedLights) {
        m_sources.moving->floorPlanUpdatedGroup(state.group);
    }
    m_assignedLights = assigned;
}

void FloorPlanGroupDetailsPage::apply()
{
    QPointer<FloorPlanGroupDetailsPage> self(this);
    m_failure->setVisible(false);
    core::detach(applySheet(self, m_sources.sheet,
                            [self](bool failed) {
                                if (self && failed) {
                                    self->m_failure->setText(
                                        self->m_texts.error_dialog_title_unknown_error());
                                    self->m_failure->setVisible(true);
                                }
                            }),
                 QStringLiteral("Apply floor-plan group changes"));
}

void FloorPlanGroupDetailsPage::chooseColor()
{
    core::detach(
        chooseGroupColor(this, &m_texts, m_sources.management, m_sources.sheet->state().group),
        QStringLiteral("Group colour"));
}

void FloorPlanGroupDetailsPage::leave()
{
    if (StackRouter *router = StackRouter::of(this)) {
        if (router->topRoute() != nullptr
            && router->topRoute()->routeName() == QStringLiteral("FloorPlanGroupDetailsRoute")) {
            router->pop();
        }
    }
}

void FloorPlanGroupDetailsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSheet();
}

bool FloorPlanGroupDetailsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sheet->parentWidget() && event->type() == QEvent::Resize) {
        placeSheet();
    }
    return QWidget::eventFilter(watched, event);
}

void FloorPlanGroupDetailsPage::placeSheet()
{
    QWidget *area = m_sheet->parentWidget();
    if (area == nullptr) {
        return;
    }
    const QSize window = QvResponsive::windowSize(this);
    const int width =
        QvResponsive::isPhone(window)
            ? area->width()
            : (QvResponsive::isLandscape(window) ? area->width() / 3 : area->width() / 2);
    // At least the reduced height, and no less than the content needs.
    const int height = qMin(area->height(), qMax(190, m_sheet->sizeHint().height()));
    m_sheet->setGeometry(area->width() - width, area->height() - height, width, height);
    m_sheet->raise();
}

} // namespace orbilume::presentation
