/*
 * Builds the side sheet of one plan position and runs its actions. The constructor lays out the
 * fixed parts once, and renderDevices() then refills the device slot from the sheet cubit's state,
 * first directly and later through the state stream. Taps go the other way: they start cubit
 * writes or dialogs as detached coroutines, and the list changes only when a new state arrives.
 * The two dialog coroutines close the sheet when their dialog ends, and they check a guarded
 * pointer first because the sheet may be destroyed while they wait.
 */
#include "device_assignment_sheet.h"

#include "edit_device_position_dialog.h"

#include "application/device_assignment/device_assignment_sheet_cubit.h"
#include "application/device_assignment/edit_device_position.h"
#include "core/detach.h"
#include "domain/domain_error.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::AnyPhysicalDevice;

namespace {

// Asked for at each paint instead of being stored, so a card takes the new grey the next time it
// is painted after a theme change.
QColor cardGrey()
{
    return qvTheme().isDark() ? QColor(0xFF3C3C3C) : QColor(0xFFF2F2F2);
}

/// The rounded grey box of the hint and of each device entry.
class Card : public QWidget
{
public:
    // The fixed size keeps the layouts from stretching or squeezing a card, whatever the width of
    // the sheet.
    Card(QSize size, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(cardGrey(), 2));
        painter.setBrush(cardGrey());
        // The pen is 2 wide and centred on the path, so the path is pulled in by 1 on each side. A
        // 300 by 60 card draws a path of 298 by 58, and the stroke then ends exactly at the
        // widget's edge instead of being clipped there.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
};

/// A full-width row with the text at the left and the icon at the right.
class ActionRow : public QWidget
{
public:
    /// A destructive row is drawn in the error colour.
    ActionRow(const QString &text, AppIcons icon, std::function<void()> onTap, bool destructive)
        : m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        // Without this attribute Qt sends no HoverEnter and HoverLeave to the widget, and event()
        // would have nothing to repaint on.
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(Insets::px(Insets::xl()), Insets::px(Insets::sm()),
                                Insets::px(Insets::lg()), Insets::px(Insets::sm()));
        QvTextStyle style = qvTheme().texts.body.withSize(16);
        // Stays empty for an ordinary row, which hands the icon no colour of its own; a
        // destructive row gives the text and the icon the same error colour.
        std::optional<QColor> ink;
        if (destructive) {
            style = style.withColor(qvTheme().colorScheme.error);
            ink = qvTheme().colorScheme.error;
        }
        row->addWidget(new QvLabel(text, style), 1);
        row->addWidget(new QvAppIcon(icon, 20, ink));
    }

protected:
    // Accepting the press makes this row the receiver of the matching release. The default handler
    // ignores the press, which would pass it on to the parent.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap counts on release, and only for the left button with the pointer still inside the
        // row, so a user can cancel by dragging out before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
    }
    void paintEvent(QPaintEvent *) override
    {
        // Only the hover background is painted here; the text and the icon are child widgets that
        // paint themselves on top of it.
        if (underMouse()) {
            QPainter painter(this);
            painter.fillRect(rect(), qvTheme().primaryColorLight);
        }
    }
    bool event(QEvent *e) override
    {
        // Entering and leaving change what underMouse() returns, so both need a repaint: one to
        // show the background and one to remove it.
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
            update();
        }
        return QWidget::event(e);
    }

private:
    std::function<void()> m_onTap;
};

// Turns a task that yields a building into one that yields nothing, the form the detached calls
// here use. The task is taken by value and so lives in the coroutine's frame until the write ends;
// an exception from the write passes on through the co_await.
QCoro::Task<> dropBuilding(QCoro::Task<domain::Building> writing)
{
    const domain::Building written = co_await writing;
    Q_UNUSED(written);
}

QWidget *sectionTitle(const QString &text)
{
    // The label paints from its own edge: the spacing is its frame's.
    auto *frame = new QWidget;
    auto *inset = new QVBoxLayout(frame);
    inset->setContentsMargins(Insets::px(Insets::med()), Insets::px(Insets::sm()), 0,
                              Insets::px(Insets::sm()));
    inset->addWidget(new QvLabel(text, QvTextStyles::semiBold(16)));
    return frame;
}

} // namespace

DeviceAssignmentSheet::DeviceAssignmentSheet(
    std::shared_ptr<application::DeviceAssignmentSheetCubit> sheet,
    std::function<std::shared_ptr<application::EditDevicePosition>()> edit,
    const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sheet(std::move(sheet))
    , m_edit(std::move(edit))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("DeviceAssignmentSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The title stands where every side sheet's heading stands, on the line
    // of the sheet's close control.
    column->addSpacing(Insets::px(Insets::xl()));
    column->addWidget(
        new QvLabel(texts.device_editor_device_position_title(), QvTextStyles::semiBold(20)));
    column->addSpacing(Insets::px(Insets::sm()));
    column->addWidget(qvDivider());
    column->addSpacing(Insets::px(Insets::sm()));
    column->addWidget(sectionTitle(texts.simple_text_constant_assignments(2)));
    column->addSpacing(Insets::px(Insets::med()));
    m_devicesSlot = makeSlot();
    m_devicesSlot->setObjectName(QStringLiteral("AssignmentSheetDeviceList"));
    // The list has stretch 5 and the empty space at the foot has stretch 1. With 600 pixels to
    // share between them, the list gets about 500, and a longer list scrolls inside its area.
    column->addWidget(new QvScrollArea(m_devicesSlot), 5);
    column->addSpacing(Insets::px(Insets::med()));
    column->addWidget(sectionTitle(texts.simple_text_constant_functions(2)));
    column->addWidget(qvDivider());
    // The row callbacks hold this guarded pointer, which turns null when the sheet is destroyed,
    // so a late call does nothing.
    const QPointer<DeviceAssignmentSheet> self(this);
    column->addWidget(action(QStringLiteral("EditDevicePositionAction"),
                             texts.device_editor_edit_device_position_type_action_title(),
                             AppIcons::sceneEdit, [self] {
                                 if (self) {
                                     self->changeType();
                                 }
                             }));
    column->addSpacing(Insets::px(Insets::med()));
    column->addWidget(action(
        QStringLiteral("DeleteDevicePositionAction"),
        texts.device_editor_delete_device_position_action_title(), AppIcons::deleteBin,
        [self] {
            if (self) {
                self->deletePosition();
            }
        },
        true));
    column->addWidget(qvDivider());
    column->addStretch(1);

    m_states = follow(this, m_sheet->stream(), &DeviceAssignmentSheet::renderDevices);
    // Draws the state as it stands now, so that the list does not have to wait for the stream. The
    // slot must exist by this point, because renderDevices() fills it.
    renderDevices();
}

DeviceAssignmentSheet::~DeviceAssignmentSheet()
{
    // A destructor cannot await, so closing the cubit is started here and left to finish on its
    // own.
    core::detachClose(m_sheet, QStringLiteral("closing the device position sheet"));
}

// The row is created without a parent; the layout that the constructor adds it to gives it one.
// The key becomes the object name by which the row can be found.
QWidget *DeviceAssignmentSheet::action(const QString &key, const QString &text, AppIcons icon,
                                       std::function<void()> onTap, bool destructive)
{
    auto *row = new ActionRow(text, icon, std::move(onTap), destructive);
    row->setObjectName(key);
    return row;
}

// Builds the whole list anew for each state instead of comparing it with the last one, then swaps
// it into the slot in a single step.
void DeviceAssignmentSheet::renderDevices()
{
    const application::DeviceAssignmentSheetState &state = m_sheet->state();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(Insets::px(Insets::sm()), 0, Insets::px(Insets::sm()), 0);
    column->setSpacing(Insets::px(Insets::sm()));
    // The hint depends on the state's devices, while the cards below come from physicalDevices(),
    // a list derived by the state. The hint and the cards are therefore decided separately.
    if (state.devices.isEmpty()) {
        auto *hint = new Card(QSize(300, 60));
        hint->setObjectName(QStringLiteral("DeviceAssignmentSheetHintCard"));
        auto *inside = new QVBoxLayout(hint);
        const int pad = Insets::px(Insets::med());
        inside->setContentsMargins(pad, pad, pad, pad);
        auto *text =
            new QvLabel(m_texts.device_editor_no_devices_assigned_hint(), qvTheme().texts.body);
        text->setAlignment(Qt::AlignCenter);
        inside->addWidget(text);
        column->addWidget(hint, 0, Qt::AlignHCenter);
    }
    const QPointer<DeviceAssignmentSheet> self(this);
    for (const AnyPhysicalDevice &device : state.physicalDevices()) {
        auto *card = new Card(QSize(300, 100));
        card->setObjectName(QStringLiteral("DeviceAssignmentSheetDeviceEntryCard"));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(Insets::px(Insets::xl()), 0, Insets::px(Insets::sm()), 0);
        row->addWidget(new QvDeviceTile(device, {.logicalLights = state.devices}, m_texts));
        row->addSpacing(Insets::px(Insets::med()));
        // The product description comes first; if it is empty, the name of the first logical
        // device belonging to this physical one is used. If there is none either, the label stays
        // empty and the card is still shown.
        QString text = device->productDescription();
        if (text.isEmpty()) {
            if (const auto logical = state.firstLogicalDeviceOfPhysical(device)) {
                text = (*logical)->name().text();
            }
        }
        auto *name = new QvLabel(text, QvTextStyles::semiBold(16));
        name->setMaxLines(1);
        row->addWidget(name, 1);
        // The lambda copies the device, because the loop's reference does not outlive this run.
        // The button leaves the card alone: it only starts the write, and the card goes when a
        // later state is rendered without the device.
        auto *remove = new QvIconButton(
            AppIcons::close,
            [self, device] {
                if (self) {
                    core::detach(
                        dropBuilding(self->m_sheet->deleteDeviceFromDevicePosition(device)),
                        QStringLiteral("taking a device off its position"));
                }
            },
            16);
        remove->setObjectName(QStringLiteral("DeleteDeviceButton"));
        row->addWidget(remove, 0, Qt::AlignTop);
        // In the sheet's left-aligned column, like its titles.
        column->addWidget(card, 0, Qt::AlignLeft);
    }
    // Takes up the spare height, so that a few cards stay at the top of the list instead of
    // spreading over it.
    column->addStretch();
    setSlot(m_devicesSlot, content);
}

void DeviceAssignmentSheet::changeType()
{
    // Declared outside the try block so that the position outlives it; the catch covers only the
    // lookup and not the dialog started below.
    std::optional<domain::DevicePosition> found;
    try {
        found = m_sheet->getDevicePosition();
    } catch (const domain::DomainErrorException &) {
        // The position was deleted meanwhile: there is nothing to retype.
        QvOverlayHost::popRouteOf(this);
        return;
    }
    const domain::DevicePosition position = *found;
    core::detach(retype(position), QStringLiteral("changing the type of a device position"));
}

// The position is taken by value because the coroutine may outlive the caller's variable. Members
// are used only before the first co_await; after it the guarded pointer decides whether the sheet
// may still be touched.
QCoro::Task<> DeviceAssignmentSheet::retype(domain::DevicePosition position)
{
    const QPointer<DeviceAssignmentSheet> self(this);
    auto asking = showEditDevicePositionDialog(this, &m_texts, m_edit(), position.id(),
                                               position.info().type());
    co_await asking;
    // Whatever the answer, the sheet has done its part.
    if (self) {
        QvOverlayHost::popRouteOf(this);
    }
}

void DeviceAssignmentSheet::deletePosition()
{
    // The confirmation works on a shared pointer to the cubit and not on the sheet, so the
    // deletion does not need the widget to exist. The capture belongs to the lambda object and not
    // to the coroutine's frame, so it is read only before the first suspension.
    auto sheet = m_sheet;
    QvDialogOptions<bool> options;
    options.onConfirm = [sheet]() -> QCoro::Task<> {
        auto deleting = sheet->deleteDevicePosition();
        co_await deleting;
    };
    core::detach(confirmDeletion(std::move(options)), QStringLiteral("deleting a device position"));
}

// Shows the confirmation and then closes the sheet after a refusal as well, since the answer is
// not looked at. If the dialog's task throws, the co_await passes the exception on and the sheet
// stays open.
QCoro::Task<> DeviceAssignmentSheet::confirmDeletion(QvDialogOptions<bool> options)
{
    const QPointer<DeviceAssignmentSheet> self(this);
    // The dialog builder captures the texts alone, so that it does not depend on the sheet.
    const l10n::AppLocalizations *texts = &m_texts;
    auto asking = showQvDialog<bool>(
        this,
        [texts] {
            auto *dialog = makeQvConfirmationDialog(
                *texts, texts->device_assingment_delete_device_position_title(),
                texts->device_assingment_delete_device_position_subtitle());
            dialog->setObjectName(QStringLiteral("DeleteDevicePositionDialog"));
            return dialog;
        },
        std::move(options));
    co_await asking;
    if (self) {
        QvOverlayHost::popRouteOf(this);
    }
}

} // namespace orbilume::presentation
