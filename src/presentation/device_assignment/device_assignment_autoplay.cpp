/*
 * Turns button presses into autoplay commands to the assignments cubit and mirrors the cubit's
 * state back through render(). The widget sits in no layout: it watches its parent for resizes and
 * moves itself on each one.
 */
#include "device_assignment_autoplay.h"

#include "application/device_assignment/device_assignments_cubit.h"
#include "presentation/kit/qv_responsive.h"

#include <QEvent>

namespace orbilume::presentation {

using application::AutoplayUpdateIndex;

// Each action shares ownership of the cubit, so the cubit lives at least as long as the actions.
DeviceAssignmentAutoplay::DeviceAssignmentAutoplay(
    std::shared_ptr<application::DeviceAssignmentsCubit> assignments, QWidget *body)
    : QvAutoplayButtons(
        false,
        QvAutoplayButtons::Actions{
            .onStart = [assignments] { assignments->setAutoplay(true); },
            .onPrevious =
                [assignments] { assignments->updateAutoplayIndex(AutoplayUpdateIndex::prev); },
            .onPause = [assignments] { assignments->setAutoplay(false); },
            .onNext =
                [assignments] { assignments->updateAutoplayIndex(AutoplayUpdateIndex::next); },
        },
        body)
{
    setObjectName(QStringLiteral("DeviceAssignmentsAutoplay"));
    body->installEventFilter(this);
}

void DeviceAssignmentAutoplay::render(const application::DeviceAssignmentsState &state)
{
    setVisible(state.selectedDeviceInterface.has_value() && state.hasPhysicalDevices());
    setActive(state.autoplayActive);
    raise();
}

bool DeviceAssignmentAutoplay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    // The event is passed on, not consumed, so the body still handles its own resize.
    return QvAutoplayButtons::eventFilter(watched, event);
}

void DeviceAssignmentAutoplay::place()
{
    const QWidget *body = parentWidget();
    const int margin = Insets::px(Insets::xl());
    // The area is five 40-pixel widths by one, plus one margin each way. With a margin of 16 that
    // is 216 by 56, which puts the top left corner at (584, 544) in a body of 800 by 600.
    const QSize size(5 * 40 + margin, 40 + margin);
    setGeometry(QRect(QPoint(body->width() - size.width(), body->height() - size.height()), size));
    raise();
}

} // namespace orbilume::presentation
