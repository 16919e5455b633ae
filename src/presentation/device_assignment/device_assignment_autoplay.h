#pragma once

#include "presentation/kit/qv_autoplay_buttons.h"

#include <memory>

namespace orbilume::application {
class DeviceAssignmentsCubit;
struct DeviceAssignmentsState;
} // namespace orbilume::application

namespace orbilume::presentation {

/// The autoplay buttons of the device assignment page, which walk the
/// line's devices one by one. They float in the bottom-right corner of
/// `body` and show while the chosen line has devices.
class DeviceAssignmentAutoplay : public QvAutoplayButtons
{
    Q_OBJECT

public:
    DeviceAssignmentAutoplay(std::shared_ptr<application::DeviceAssignmentsCubit> assignments,
                             QWidget *body);

    void render(const application::DeviceAssignmentsState &state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
};

} // namespace orbilume::presentation
