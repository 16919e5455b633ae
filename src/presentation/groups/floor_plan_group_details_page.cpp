/*
 * Shows one group on its floor plan: a multi-select plan with a draggable details sheet over it,
 * both inside a body widget framed by an app bar. Events from the plan go to the sheet's cubit,
 * while the sheet's buttons come back to the page as callbacks that start detached coroutines for
 * applying, renaming, recolouring and deleting. These can outlast the page, so the callbacks hold
 * it through a QPointer and do nothing once it is gone. The title follows the group list and the
 * structure filter when they are supplied, and a resize of the page or the body lays out the sheet
 * first and then the plan.
 */
#include "floor_plan_group_details_page.h"

#include "draggable_details_sheet.h"
#include "group_dialogs.h"

#include "application/device_management/identify_devices_cubit.h"
#include "application/floor_plan_details/floor_plan_details_sheet_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_lights_management_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/utils/qv_group_colors.h"
#include "core/detach.h"
#include "core/qv_logger.h"
#include "l10n/app_localizations.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/focus_detector.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_color_dot.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/follow.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

/// The colour dialog: the twelve palette colours in two rows; a tap
/// recolours the group and closes the dialog.
QCoro::Task<> chooseGroupColor(QPointer<QWidget> context, const l10n::AppLocalizations *texts,
                               std::shared_ptr<application::GroupManagementCubit> management,
                               domain::Group group)
{
    // Only the pointer to the texts is captured, so the localizations must still exist when the
    // dialog is built.
    auto builder = [texts] {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, int(40 * Insets::scale()), 0, 0);
        column->setSpacing(int(16 * Insets::scale()));
        const auto &palette = application::QvGroupColors::palette();
        // The outer loop gives the index each row starts at: 0 yields dots 0 to 5 and 6 yields
        // dots 6 to 11, so the palette needs at least twelve entries.
        for (size_t first : {size_t(0), size_t(6)}) {
            auto *row = new QHBoxLayout;
            row->setSpacing(int(12 * Insets::scale()));
            row->addStretch();
            for (size_t index = first; index < first + 6; ++index) {
                // Held as qint64 because the dialog below is opened for a qint64 result; the two
                // types have to change together.
                const qint64 color = qint64(palette.at(index));
                auto *dot =
                    new QvColorDot(QColor::fromRgba(palette.at(index)), int(48 * Insets::scale()));
                dot->setObjectName(QStringLiteral("ColorDot_%1").arg(index));
                QPointer<QvColorDot> target(dot);
                dot->setTapAction([target, color] {
                    if (target) {
                        QvOverlayHost::popRouteOf(target, color);
                    }
                });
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
    // The cubit and the group are captured by value: the shared pointer keeps the cubit alive
    // while the dialog is open, and the group stays as it was when the dialog was opened.
    options.onResult = [management, group](qint64 color) {
        return management->changeGroupColor(group, color);
    };
    auto showing = showQvDialog<qint64>(context, std::move(builder), std::move(options));
    co_await showing;
}

// The parameters are taken by value because a coroutine copies them into its frame; references
// could dangle after the first suspension. Success ends in done(false), and a failure with a
// standard exception is logged and ends in done(true).
QCoro::Task<> applySheet(QPointer<FloorPlanGroupDetailsPage> page,
                         std::shared_ptr<application::FloorPlanDetailsSheetCubit> sheet,
                         std::function<void(bool)> done)
{
    bool failed = false;
    try {
        auto applying = sheet->applyChanges();
        co_await applying;
    } catch (const core::ObjectReleasedError &) {
        // A released object ends the task quietly: nothing is logged and done is not called, which
        // is why this case is caught ahead of the general one.
        co_return;
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(
            QStringLiteral("Applying the floor-plan group changes failed: %1")
                .arg(QString::fromUtf8(error.what())),
            core::LogLevel::warning);
        failed = true;
    }
    // The page may have been destroyed while the changes were being written, so it is checked
    // again after the wait.
    if (page) {
        done(failed);
    }
}

} // namespace

// The initializers read m_sources, since the sources parameter has already been moved from.
// Members are initialized in the order of their declaration, so m_sources must be declared before
// m_routeGroup, and that before m_title. The sheet cubit and the error dialogs are dereferenced
// without a check and must be set; the groups and the structure filter may be null.
FloorPlanGroupDetailsPage::FloorPlanGroupDetailsPage(FloorPlanGroupDetailsSources sources,
                                                     const l10n::AppLocalizations &texts,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_routeGroup(m_sources.sheet->state().group)
    , m_title(new QvAppBarTitle(m_routeGroup.name().text()))
{
    setObjectName(QStringLiteral("FloorPlanGroupDetailsRoutePage"));
    QPointer<FloorPlanGroupDetailsPage> self(this);
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack =
            [self] {
                if (self) {
                    // Identification is stopped before leaving, because leave() pops the route and
                    // the page may not outlive that.
                    self->stopIdentification();
                    self->leave();
                }
            },
        .titleWidget = m_title,
    });

    auto *body = new QWidget;
    // The plan's callback gets its own shared pointer to the cubit, so it does not have to reach
    // through the page.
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
            .currentGroupIds = {m_routeGroup.id()},
        },
        body);
    renderer->setObjectName(QStringLiteral("floorPlanRenderer"));
    m_plan = renderer;
    // Turns a member function into a parameterless callback that does nothing once the page is
    // gone. The sheet's four actions and the focus detector share it.
    const auto later = [self](void (FloorPlanGroupDetailsPage::*action)()) {
        return [self, action] {
            if (self) {
                (self.data()->*action)();
            }
        };
    };
    // Created after the plan with the same parent, since Qt stacks later siblings on top. It must
    // also exist before the event filter is installed, as eventFilter() dereferences m_sheet.
    m_sheet = new DraggableDetailsSheet(
        DetailsSheetSources{
            .sheet = m_sources.sheet,
            .identify = m_sources.identify,
            .moving = m_sources.moving,
            .rename = later(&FloorPlanGroupDetailsPage::rename),
            .chooseColor = later(&FloorPlanGroupDetailsPage::chooseColor),
            .remove = later(&FloorPlanGroupDetailsPage::remove),
            .apply = later(&FloorPlanGroupDetailsPage::apply),
        },
        m_texts, body);
    // The body gets its size from the page's layout after the page's own
    // resize: the plan and the sheet follow the body.
    body->installEventFilter(this);

    auto *container = new QvPageContainer(
        QvPageContainerOptions{
            .appBar = appBar,
            .body = body,
            .padding = QvResponsive::pageContainerPaddingWithoutRightSide(
                QvResponsive::hostWindowSize(this)),
        },
        m_sources.page, *m_sources.errorDialogs, m_texts);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    // Covered by another page, another tab or the desktop: nothing blinks on.
    m_focus = new FocusDetector(this, {}, later(&FloorPlanGroupDetailsPage::stopIdentification));
    if (m_sources.groups) {
        m_groupStates =
            follow(this, m_sources.groups->stream(), &FloorPlanGroupDetailsPage::renderTitle);
    }
    if (m_sources.structureFilter) {
        m_filterStates = follow(this, m_sources.structureFilter->stream(),
                                &FloorPlanGroupDetailsPage::renderTitle);
    }
    // Fills in the name and floor at once, without waiting for either stream to report a change.
    renderTitle();
}

FloorPlanGroupDetailsPage::~FloorPlanGroupDetailsPage()
{
    // Hidden by its own destruction, the page has nothing left to stop.
    delete m_focus;
}

// Starts from the name the group had when the page was opened and replaces it with that of the
// listed group with the same id, so a rename shows up here. If there is no list, or the group is
// no longer in it, the first name stays.
void FloorPlanGroupDetailsPage::renderTitle()
{
    QString name = m_routeGroup.name().text();
    if (m_sources.groups) {
        for (const domain::Group &group : m_sources.groups->state().availableGroups()) {
            if (group.id() == m_routeGroup.id()) {
                name = group.name().text();
            }
        }
    }
    m_title->setTitle(name);
    m_title->setSubtitle(m_sources.structureFilter ? m_sources.structureFilter->selectedFloorName()
                                                   : QString());
}

// Only a failure is reported back to the sheet; after a success there is nothing to do here.
void FloorPlanGroupDetailsPage::apply()
{
    QPointer<FloorPlanGroupDetailsPage> self(this);
    core::detach(applySheet(self, m_sources.sheet,
                            [self](bool failed) {
                                if (self && failed) {
                                    self->m_sheet->showApplyFailure(
                                        self->m_texts.error_dialog_title_unknown_error());
                                }
                            }),
                 QStringLiteral("Apply floor-plan group changes"));
}

// Hands over the group as the sheet's state holds it now, not the copy in m_routeGroup, which
// dates from the page's construction.
void FloorPlanGroupDetailsPage::rename()
{
    core::detach(
        showRenameGroupDialog(this, m_texts, m_sources.management, m_sources.sheet->state().group),
        QStringLiteral("Rename group"));
}

void FloorPlanGroupDetailsPage::chooseColor()
{
    core::detach(
        chooseGroupColor(this, &m_texts, m_sources.management, m_sources.sheet->state().group),
        QStringLiteral("Group colour"));
}

// The dialog's answer is ignored, so cancelling leaves the page as well.
void FloorPlanGroupDetailsPage::remove()
{
    QPointer<FloorPlanGroupDetailsPage> self(this);
    // Deleted or not, the page is left once the dialog has closed.
    core::detach(
        showDeleteGroupDialog(this, m_texts, m_sources.management, {m_sources.sheet->state().group})
            .then([self](const std::optional<bool> &) {
                if (self) {
                    self->leave();
                }
            }),
        QStringLiteral("Delete group"));
}

// Reached both from the back button and from the focus detector, so it can run more than once
// while the page is being left.
void FloorPlanGroupDetailsPage::stopIdentification()
{
    if (m_sources.identify) {
        core::detach(m_sources.identify->stopIdentifyAllActiveDevices(),
                     QStringLiteral("Stop identifying"));
    }
}

// Pops only while this page's route is on top. The callers can arrive late, for example after a
// dialog has closed, and an unconditional pop could then take away a different page. The name
// compared here must match the route's own.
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

// Reacts to the body's resize without consuming it: the base class's result is returned, so the
// body still handles the event itself.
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
    // The plan's tool buttons stay clear of the sheet: at the right always;
    // on phones, where the sheet spans the width, the plan ends above the
    // reduced sheet, so that it is fitted to the part that shows.
    const QSize window = QvResponsive::hostWindowSize(this);
    const bool phone = QvResponsive::isPhone(window);
    const int right = qRound((phone ? 12 : 40) * Insets::scale());
    m_sheet->place();
    const int bottom = phone ? m_sheet->reducedExtent() : 0;
    // With a scale of 1, a phone body of 400 by 800 and a reduced extent of 260 give a plan of 388
    // by 540; a wider window's body of 1200 by 800 gives 1160 by 800, with the sheet overlapping
    // the plan.
    m_plan->setGeometry(area->rect().adjusted(0, 0, -right, -bottom));
}

} // namespace orbilume::presentation
