/*
 * Gathers the ids of held pushbuttons from two streams and closes the dialog with the matching
 * switch once exactly one is held. Event states change the set of ids through followEvents; loaded
 * device lists add to it and fill the map from id to switch. Both paths end in applyClosingRule,
 * so the press and the device list may arrive in either order. Texts and picture are redrawn from
 * the size of the set, and the dialog is registered as a listener on the event holder for as long
 * as it lives.
 */
#include "assign_switch_dialog.h"

#include "pressed_pushbuttons.h"

#include "application/device_management/get_logical_devices_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace orbilume::presentation {

using domain::BasicSwitch;

/// The pushbutton with one pulsing green dot at its lower left, or two red
/// ones (the second beyond its right edge) while too many buttons are held.
class PressPicture : public QWidget
{
public:
    PressPicture()
    {
        setObjectName(QStringLiteral("AssignSwitchDialogPicture"));
        // The picture is 150 square; the dots stand up to 50 beyond it.
        setFixedSize(250, 200);
        m_pulse.setStartValue(0.0);
        m_pulse.setEndValue(1.0);
        m_pulse.setDuration(1200);
        // Repeats without end; each new value asks for a repaint. The animation is a member, so it
        // ends with the widget.
        m_pulse.setLoopCount(-1);
        connect(&m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
        m_pulse.start();
    }

    void setError(bool error)
    {
        m_error = error;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto &theme = qvTheme();
        // Placed 50 from the left and at the top, which leaves 50 free at the left, right and
        // bottom of the 250 by 200 widget. The dots are centred on the corners (50, 150) and (200,
        // 150) with a halo radius of at most 30, so they reach from 20 to 230 across and down to
        // 180 without being cut off.
        const QRectF picture(50, 0, 150, 150);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.colors.tileBorder);
        painter.drawRoundedRect(picture, 15, 15);
        // Leaves an 80 square for the icon: 150 less 35 on both sides.
        const QRectF icon = picture.adjusted(35, 35, -35, -35);
        painter.drawPixmap(icon.topLeft(), QvIconRenderer::instance().pixmap(
                                               AppIcons::button, int(icon.width()),
                                               theme.colors.strongForeground, devicePixelRatioF()));
        const QColor color = m_error ? QColor(0xFFCF0000) : theme.colors.success;
        drawDot(painter, picture.bottomLeft(), color);
        if (m_error) {
            drawDot(painter, picture.bottomRight(), color);
        }
    }

private:
    void drawDot(QPainter &painter, QPointF centre, const QColor &color)
    {
        // The halo grows while it fades: at phase 0 it has radius 12 and alpha 0.4, at 0.5 radius
        // 21 and alpha 0.2, at 1 radius 30 and alpha 0. It starts hidden under the dot, which is
        // drawn after it, and ends transparent, so the jump back to 0 does not show.
        const qreal phase = m_pulse.currentValue().toReal();
        QColor halo = color;
        halo.setAlphaF(0.4 * (1.0 - phase));
        painter.setBrush(halo);
        painter.drawEllipse(centre, 12 + 18 * phase, 12 + 18 * phase);
        painter.setBrush(color);
        painter.drawEllipse(centre, 12, 12);
    }

    QVariantAnimation m_pulse;
    bool m_error = false;
};

AssignSwitchDialog::AssignSwitchDialog(
    std::shared_ptr<application::EventManagementCubit> events,
    std::shared_ptr<application::GetLogicalDevicesCubit> logicalDevices,
    const l10n::AppLocalizations &texts)
    : QvBaseDialog(QvBaseDialogOptions{.content = new QWidget, .centered = true})
    , m_events(std::move(events))
    , m_logicalDevices(std::move(logicalDevices))
    , m_texts(texts)
    , m_picture(new PressPicture)
    , m_title(new QvLabel(QString(), qvTheme().texts.dialogTitle))
    , m_text(new QvLabel(QString(), qvTheme().texts.body))
{
    auto *column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_picture, 0, Qt::AlignHCenter);
    column->addSpacing(int(24 * Insets::scale()));
    m_title->setObjectName(QStringLiteral("AssignSwitchDialogTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addSpacing(int(8 * Insets::scale()));
    m_text->setObjectName(QStringLiteral("AssignSwitchDialogText"));
    m_text->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_text);
    column->addSpacing(int(24 * Insets::scale()));
    content()->setMinimumWidth(280);

    // The dialog's own pointer identifies the listener; the destructor passes the same one to
    // remove it.
    m_events->addListener(this);
    m_eventStates = follow(this, m_events->stream(), &AssignSwitchDialog::followEvents);
    m_deviceStates =
        follow(this, m_logicalDevices->stream(), &AssignSwitchDialog::applyLogicalDevices);
    // The labels are created empty, so this sets their first texts. The device list is requested
    // last, when the device stream is already being followed, so that its loaded state is not
    // missed.
    render();
    core::detach(m_logicalDevices->getDevices(), QStringLiteral("Pushbuttons of the assignment"));
}

void AssignSwitchDialog::contentAdaptsTo(QSize window)
{
    m_title->setStyle(titleStyle(window));
}

void AssignSwitchDialog::followEvents(const application::EventManagementState &state)
{
    // notePress works directly on m_pressedIds; the closing rule is applied again only when it
    // returns true.
    if (notePress(state, m_pressedIds)) {
        applyClosingRule();
    }
}

AssignSwitchDialog::~AssignSwitchDialog()
{
    // The event holder is shared and may have been closed before the dialog goes; the listener is
    // then not removed. A destructor cannot await, so the removal runs detached.
    if (!m_events->isClosed()) {
        core::detach(m_events->removeListener(this), QStringLiteral("Assignment dialog listener"));
    }
}

void AssignSwitchDialog::applyLogicalDevices(const application::GetLogicalDevicesState &state)
{
    // States other than loaded are ignored, so switches already known stay in the map.
    if (state.kind != application::DeviceListKind::loaded) {
        return;
    }
    for (const domain::AnyLogicalDevice &device : state.devices) {
        if (const auto *pushbutton = device.as<BasicSwitch>()) {
            m_switches.set(pushbutton->id(), *pushbutton);
            // Catches a button that the list reports as held. The list only ever adds ids; one
            // that it reports as released is not taken out here.
            if (pushbutton->isCurrentlyPressed()) {
                m_pressedIds.insert(pushbutton->id());
            }
        }
    }
    applyClosingRule();
}

void AssignSwitchDialog::applyClosingRule()
{
    // Rendering comes first, so the error texts appear or go even when the dialog stays open. With
    // A and B held the size is 2 and it returns; once B leaves the set, the size is 1 and the
    // dialog closes with A.
    render();
    if (m_closed || m_pressedIds.size() != 1) {
        return;
    }
    const std::optional<BasicSwitch> pressed = m_switches.value(m_pressedIds.first());
    // A press can be noted before its switch is loaded. The dialog then stays open, and the next
    // loaded list applies the rule again.
    if (pressed) {
        // Set before closing, so that further states arriving during the close cannot deliver a
        // second result.
        m_closed = true;
        closeWithResult(*pressed, this);
    }
}

void AssignSwitchDialog::render()
{
    const bool error = showsError();
    m_picture->setError(error);
    m_title->setText(error ? m_texts.input_overview_page_assign_dialog_error_title()
                           : m_texts.input_overview_page_assign_dialog_title());
    m_text->setText(error ? m_texts.input_overview_page_assign_dialog_error_text()
                          : m_texts.input_overview_page_assign_dialog_text());
}

QCoro::Task<std::optional<BasicSwitch>>
AssignSwitchDialog::show(QPointer<QWidget> context,
                         std::shared_ptr<application::EventManagementCubit> events,
                         std::shared_ptr<application::GetLogicalDevicesCubit> logicalDevices,
                         const l10n::AppLocalizations &texts)
{
    // The builder keeps a pointer and the dialog a reference, so the texts must outlive both. The
    // two holders are captured as shared pointers and stay alive with the builder.
    const l10n::AppLocalizations *shownTexts = &texts;
    auto builder = [events, logicalDevices, shownTexts] {
        return new AssignSwitchDialog(events, logicalDevices, *shownTexts);
    };
    QvDialogOptions<BasicSwitch> options;
    options.logLabel = QStringLiteral("AssignSwitchDialog");
    options.showLoaderOverlay = false;
    auto showing = showQvDialog<BasicSwitch>(context, std::move(builder), std::move(options));
    const std::optional<BasicSwitch> chosen = co_await showing;
    co_return chosen;
}

} // namespace orbilume::presentation
