/*
 * Builds a text field that filters by MAC address, with a suffix button that follows whether there
 * is text. The callbacks go to the base class through the options, and the clear button and the
 * loss of focus call them from here too. An event filter on the whole application watches for
 * presses outside the field: such a press clears the focus, which emits focusLost and so submits
 * the text.
 */
#include "presentation/kit/qv_mac_filter_input_field.h"

#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_suffix_button.h"
#include "presentation/kit/theme_manager.h"

#include <QApplication>
#include <QEvent>

namespace orbilume::presentation {

// Static, because it runs while the base class is still being constructed. It takes the callbacks
// by value, so the constructor's own copies stay intact for the member initialiser and the lambda
// below.
QvTextFieldOptions
QvMacFilterInputField::fieldOptions(const QString &hintText,
                                    std::function<void(const QString &)> onSubmitted,
                                    std::function<void(const QString &)> onChanged)
{
    QvTextFieldOptions options;
    options.hintText = hintText;
    options.onSubmitted = std::move(onSubmitted);
    options.onChanged = std::move(onChanged);
    options.inputFormatters = {InputFormatters::macFormatter()};
    return options;
}

QvMacFilterInputField::QvMacFilterInputField(const QString &hintText,
                                             std::function<void(const QString &)> onSubmitted,
                                             std::function<void(const QString &)> onChanged,
                                             QWidget *parent)
    : QvTextInputField(fieldOptions(hintText, onSubmitted, onChanged),
                       QMargins(Insets::px(Insets::sm()) + 8, Insets::px(Insets::sm()),
                                Insets::px(Insets::sm()), Insets::px(Insets::sm())),
                       parent)
    , m_onChanged(std::move(onChanged))
    , m_suffix(new QvSuffixButton(QvStandardIcon::search))
{
    m_box->setSuffix(m_suffix);
    m_edit->setFont(qvTheme().texts.searchFieldLabel.font());
    connect(m_edit, &QLineEdit::textChanged, this, &QvMacFilterInputField::updateSuffix);
    connect(m_suffix, &QAbstractButton::clicked, this, [this] {
        if (m_edit->text().isEmpty()) {
            return;
        }
        // clear() emits textChanged, which switches the suffix back to search, but not textEdited,
        // as this is no edit by the user. The change is therefore reported by hand.
        m_edit->clear();
        if (m_onChanged) {
            m_onChanged(m_edit->text());
        }
    });
    connect(m_edit, &QvLineEdit::focusLost, this, [this, onSubmitted] {
        if (onSubmitted) {
            onSubmitted(m_edit->text());
        }
    });
    updateSuffix();
    // Only a filter on the application sees presses meant for widgets elsewhere. Qt drops the
    // filter when this object is destroyed.
    QCoreApplication::instance()->installEventFilter(this);
}

bool QvMacFilterInputField::eventFilter(QObject *watched, QEvent *event)
{
    // A press anywhere outside the field takes the keyboard focus away.
    if (event->type() == QEvent::MouseButtonPress && m_edit->hasFocus()) {
        // Objects that are not widgets, such as the native window object that gets the press
        // first, are skipped. Presses on this field or its children keep the focus, so the clear
        // button can be used while typing.
        auto *target = qobject_cast<QWidget *>(watched);
        if (target && target != this && !isAncestorOf(target)) {
            if (QWidget *focused = QApplication::focusWidget()) {
                focused->clearFocus();
            }
        }
    }
    // The press itself is not swallowed here, so the widget under the pointer still gets it after
    // the focus has gone.
    return QvTextInputField::eventFilter(watched, event);
}

// The button is disabled while the field is empty, so the search pictogram cannot be clicked, and
// the object name is set only while the button can clear.
void QvMacFilterInputField::updateSuffix()
{
    const bool hasText = !m_edit->text().isEmpty();
    m_suffix->setIcon(hasText ? QvStandardIcon::clear : QvStandardIcon::search);
    m_suffix->setObjectName(hasText ? QStringLiteral("MacSearchTextFieldClearButton") : QString());
    m_suffix->setEnabled(hasText);
}

} // namespace orbilume::presentation
