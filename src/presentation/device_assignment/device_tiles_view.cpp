/*
 * Lays out lights, sensors and switches as headed grids of tiles, and turns a long press on a real
 * pushbutton into a tap on the coupler it belongs to. The constructor builds the lists from its
 * inputs, then starts following the event stream and only after that renews the subscriptions, so
 * the view already listens when they begin to deliver. The renewal runs detached and may outlast
 * the view, since the event cubit is shared with whoever passed it in. Tile taps and long presses
 * both end in the same onTap callback, and the view never changes its own selection.
 */
#include "device_tiles_view.h"

#include "application/event_management/event_management_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_wrap.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QFontMetrics>
#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::AnyPhysicalDevice;

namespace {

constexpr int kTileSize = 41;

// Takes everything by value: the coroutine runs detached, and the view that started it may be gone
// when it resumes after a co_await. The shared pointer keeps the cubit alive until then.
QCoro::Task<> renew(std::shared_ptr<application::EventManagementCubit> events, const void *listener,
                    domain::ObservableObjects inputs, core::OrderedSet<QString> listedIds)
{
    events->addListener(listener);
    const core::OrderedSet<QString> subscribed = events->subscribedIds();
    // True when something is subscribed that the list no longer shows. With A and B subscribed and
    // B and C listed, A is foreign, so everything is ended and B and C are subscribed afresh. With
    // only A subscribed and A and B listed, nothing is foreign and the ending is skipped.
    const bool foreign =
        std::any_of(subscribed.begin(), subscribed.end(),
                    [&listedIds](const QString &id) { return !listedIds.contains(id); });
    if (foreign) {
        // Awaited before the new subscriptions start, so that ending all of them cannot overlap
        // with the ones that follow.
        auto ending = events->unsubscribeAll();
        co_await ending;
    }
    auto subscribing = events->subscribe(std::move(inputs));
    co_await subscribing;
}

} // namespace

DeviceTilesView::DeviceTilesView(DeviceTilesInputs inputs, const l10n::AppLocalizations &texts,
                                 QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("DeviceTilesView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const int gap = Insets::px(Insets::xl());
    column->addWidget(list(QStringLiteral("DeviceTilesLights"),
                           texts.simple_text_constant_lights(int(m_inputs.lights.size())),
                           m_inputs.lights, m_inputs.logicalLights));
    column->addSpacing(gap);
    column->addWidget(list(QStringLiteral("DeviceTilesSensors"),
                           texts.simple_text_constant_sensors_plural(int(m_inputs.sensors.size())),
                           m_inputs.sensors, {}));
    column->addSpacing(gap);
    column->addWidget(list(QStringLiteral("DeviceTilesSwitches"),
                           texts.simple_text_constant_couplers(int(m_inputs.switches.size())),
                           m_inputs.switches, {}));
    column->addStretch();

    // Without an event cubit the lists still work by tapping. renewSubscriptions uses the pointer
    // unchecked, so it must stay behind this test.
    if (m_inputs.events) {
        m_events = follow(this, m_inputs.events->stream(), &DeviceTilesView::followEvents);
        renewSubscriptions();
    }
}

QWidget *DeviceTilesView::list(const QString &key, const QString &title,
                               const DeviceTilesInputs::Devices &devices,
                               const core::OrderedSet<domain::AnyLogicalDevice> &logicalLights)
{
    auto *box = new QWidget;
    box->setObjectName(key);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An empty list still yields a widget, since the constructor adds the result to its column
    // unconditionally, but a hidden one without a heading.
    if (devices.isEmpty()) {
        box->hide();
        return box;
    }
    auto *heading = new QvLabel(title + QStringLiteral(" (") + QString::number(devices.size())
                                    + QStringLiteral(")"),
                                qvTheme().texts.sectionHeader);
    heading->setObjectName(key + QStringLiteral("Title"));
    column->addWidget(heading);
    column->addSpacing(Insets::px(Insets::sm()));
    // A vector gives the tile builder access by index. The builder captures copies and the texts'
    // address rather than this, so it depends on the texts outliving it but not on the view's
    // members.
    const std::vector<AnyPhysicalDevice> shown = devices.toVector();
    const DeviceTilesInputs::Devices selected = m_inputs.selectedDevices;
    const auto onTap = m_inputs.onTap;
    const l10n::AppLocalizations *texts = &m_texts;
    column->addWidget(new QvWrap(
        [shown, selected, onTap, logicalLights, texts](int index) -> QWidget * {
            const AnyPhysicalDevice device = shown.at(std::size_t(index));
            return new QvDeviceTile(device,
                                    {.logicalLights = logicalLights,
                                     .isSelected = selected.contains(device),
                                     .onTapped =
                                         [onTap, device] {
                                             if (onTap) {
                                                 onTap(device);
                                             }
                                         }},
                                    *texts);
        },
        int(shown.size()), QSize(kTileSize, kTileSize), Insets::px(Insets::xs())));
    return box;
}

// Has to follow the same build-up as list(): heading, small gap, tile. With a heading 20 pixels
// high and a gap of 8, the result is 20 + 8 + 41 = 69.
int DeviceTilesView::firstRowHeight()
{
    return QFontMetrics(qvTheme().texts.sectionHeader.font()).height() + Insets::px(Insets::sm())
           + kTileSize;
}

void DeviceTilesView::renewSubscriptions()
{
    // Both sets come from the same inputs: the ids serve to compare with what is subscribed, the
    // observable objects are what gets subscribed.
    core::OrderedSet<QString> listedIds;
    domain::ObservableObjects inputs;
    for (const domain::BasicSwitch &input : m_inputs.logicalSwitches) {
        listedIds.insert(input.id());
        inputs.insert(domain::AnyObservableObject(input));
    }
    // The sets, not their sizes: a line with as many inputs as another one
    // still gets its own subscriptions.
    if (m_inputs.events->subscribedIds() == listedIds) {
        return;
    }
    core::detach(renew(m_inputs.events, m_inputs.listener, std::move(inputs), std::move(listedIds)),
                 QStringLiteral("pushbutton list: live events"));
}

void DeviceTilesView::followEvents(const application::EventManagementState &state)
{
    if (const auto *updated = std::get_if<application::EventManagementObservableUpdated>(&state)) {
        onEvent(*updated->event);
    }
}

void DeviceTilesView::onEvent(const domain::DomainEvent &event)
{
    const auto *press = dynamic_cast<const domain::SwitchStateUpdated *>(&event);
    if (press == nullptr || press->buttonState() != domain::ButtonState::longPressed) {
        // Other kinds of event make the cast yield null and are dropped here, as are short presses
        // and releases.
        return;
    }
    for (const AnyPhysicalDevice &coupler : m_inputs.switches) {
        // The event carries the id of a logical input, while the list holds physical couplers. If
        // a coupler has the inputs s1 and s2, holding s2 finds that coupler.
        if (coupler->logicalDeviceIds().contains(event.id())) {
            // A coupler that is already selected is left alone, so holding its button does not
            // send a second tap for it. The search ends at the first owner either way.
            if (!m_inputs.selectedDevices.contains(coupler) && m_inputs.onTap) {
                m_inputs.onTap(coupler);
            }
            return;
        }
    }
}

} // namespace orbilume::presentation
