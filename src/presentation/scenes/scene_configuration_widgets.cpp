/*
 * Gives the scene tabs number fields, setting rows and hints. A field reports its text through a
 * callback and gets the accepted value back through setValue(), keeping that value apart from what
 * is being typed. A hint goes from scheduleSceneHint(), which waits until its context is visible,
 * to a detached coroutine that shows the dialog, stores the tick and then runs the follow-up.
 */
#include "scene_configuration_widgets.h"

#include "application/groups/get_groups_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_hint_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/focus_detector.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_number_input_field.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/widget_utils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

QSize responsiveTextFieldSize(const QWidget *widget)
{
    return QvResponsive::isPhone(QvResponsive::hostWindowSize(widget)) ? QSize(70, 40)
                                                                       : QSize(90, 50);
}

// onChanged must be callable, since it is invoked without a test when the field loses focus.
// onEditingComplete may be empty, and Enter is then not connected.
SizedTextField::SizedTextField(int min, int max, int maxLength,
                               std::function<void(const QString &)> onChanged,
                               std::function<void()> onEditingComplete, bool readOnly,
                               QWidget *parent)
    : QWidget(parent)
{
    // Enter and leaving the field are wired here, not as the field's submit,
    // which would run on both.
    m_field = QvNumberInputField::withInteger(QString(), {}, min, max,
                                              QvNumberFieldOptions{.autofocus = false,
                                                                   .readOnly = readOnly,
                                                                   .onChanged = onChanged,
                                                                   .maxLength = maxLength});
    if (onEditingComplete) {
        connect(m_field->lineEdit(), &QLineEdit::returnPressed, this,
                [onEditingComplete] { onEditingComplete(); });
    }
    // The order matters: onChanged lets the holder answer through setValue() first, and the field
    // then shows whatever is held. If 50 is held and the user empties the field, a holder that
    // keeps 50 makes it show 50 again.
    connect(m_field->lineEdit(), &QvLineEdit::focusLost, this, [this, onChanged] {
        onChanged(m_field->text());
        showHeldValue();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field, 0, Qt::AlignVCenter);
    setFixedWidth(responsiveTextFieldSize(this).width());
    setMinimumHeight(responsiveTextFieldSize(this).height());
}

// While the user is typing only the held value changes, so a state update cannot overwrite
// half-entered text. It becomes visible when the focus is lost.
void SizedTextField::setValue(const QString &text)
{
    m_held = text;
    if (!m_field->lineEdit()->hasFocus()) {
        showHeldValue();
    }
}

void SizedTextField::showHeldValue()
{
    // Setting equal text again would needlessly move the cursor to the end.
    if (m_field->text() != m_held) {
        m_field->setText(m_held);
        // The cursor stands after the value, where typing goes on.
        m_field->lineEdit()->setCursorPosition(int(m_held.size()));
    }
}

std::optional<int> numberOf(const QString &text)
{
    // Empty text, other characters and values beyond the range of int give no number, which keeps
    // them apart from a real 0.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QvLabel *rowLabel(const QString &text, const QString &key)
{
    auto *label = new QvLabel(text, qvTheme().texts.body);
    if (!key.isEmpty()) {
        label->setObjectName(key);
    }
    return label;
}

QWidget *settingRow(const QString &key, QvLabel *label, QWidget *control, int indent)
{
    auto *row = new QWidget;
    row->setObjectName(key);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(indent, Insets::px(Insets::xs()), 0, Insets::px(Insets::xs()));
    layout->setSpacing(Insets::px(Insets::med()));
    // Without a label a stretch takes up the free width, so the control stays at the right edge.
    if (label != nullptr) {
        layout->addWidget(label, 1);
    } else {
        layout->addStretch(1);
    }
    if (control != nullptr) {
        layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    return row;
}

namespace {

QCoro::Task<> showSceneHint(QPointer<QWidget> context, const l10n::AppLocalizations *texts,
                            QString title, QString text,
                            std::function<QCoro::Task<>()> dontShowAgain,
                            std::function<void()> after)
{
    auto showing = QvDialogs::showPlain<bool>(context, [texts, title, text] {
        return new QvHintDialog(*texts, title, text, true,
                                texts->simple_text_constant_understood());
    });
    const std::optional<bool> ticked = co_await showing;
    // A dialog closed without a result counts as not ticked. Storing is awaited before the
    // follow-up, which runs whether or not the box was ticked, provided the context is still
    // visible.
    if (ticked.value_or(false)) {
        auto storing = dontShowAgain();
        co_await storing;
    }
    if (context && context->isVisible() && after) {
        after();
    }
}

} // namespace

void scheduleSceneHint(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                       QString title, QString text, std::function<QCoro::Task<>()> dontShowAgain,
                       std::function<void()> after)
{
    // Only the address is kept for the later opening, so the texts must outlive the pending hint.
    const l10n::AppLocalizations *shownTexts = &texts;
    auto open = [context, shownTexts, title, text, dontShowAgain, after] {
        core::detach(showSceneHint(context, shownTexts, title, text, dontShowAgain, after),
                     QStringLiteral("Scene configuration hint"));
    };
    onBuildDone(context, [context, open] {
        if (context->isVisible()) {
            open();
            return;
        }
        // A tab built again while another page covers its own tells when it
        // is shown again, not over whatever screen is on top; a page that
        // goes before that tells nothing.
        auto waiting = std::make_shared<QPointer<FocusDetector>>();
        *waiting = new FocusDetector(context, [waiting, open] {
            // The callback needs the detector it belongs to, which exists only after construction,
            // so both share a pointer that is filled afterwards. Emptying it before opening makes
            // the hint open once, even if the detector reports again before its deletion.
            if (*waiting) {
                (*waiting)->deleteLater();
                *waiting = nullptr;
                open();
            }
        });
    });
}

// A missing list counts as nothing updating, and so does an empty one.
bool anyGroupUpdating(const application::GetGroupsCubit &groups)
{
    const auto &entries = groups.state().groupStates;
    return entries
           && std::any_of(entries->begin(), entries->end(),
                          [](const application::GroupState &entry) { return entry.isUpdating; });
}

void dropFocusWithin(QWidget *widget)
{
    // isAncestorOf() does not count the widget itself, so focus is cleared only on something
    // inside it; focus elsewhere is left alone.
    if (QWidget *focused = QApplication::focusWidget(); focused && widget->isAncestorOf(focused)) {
        focused->clearFocus();
    }
}

void SceneSurfaceBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(qvTheme().colorScheme.surface);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

// The tab must not have a layout yet, because Qt does not replace an existing one.
void fillWithScrollingColumn(QWidget *tab, QWidget *content)
{
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QvScrollArea(content));
}

} // namespace orbilume::presentation
