/*
 * Edits an IPv4 address as four number fields and reports the whole dotted text when a part
 * changes. The parts list is the widget's own record of the address: the constructor fills it, and
 * typing and submitting both update it through partChanged, which ignores a value that is already
 * stored.
 */
#include "ipv4_address_widget.h"

#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_number_input_field.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>

namespace orbilume::presentation {

IPv4AddressWidget::IPv4AddressWidget(const QString &address,
                                     std::function<void(const QString &)> onChanged, bool phone,
                                     QWidget *parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
    , m_parts(address.split(u'.'))
{
    // An address with too few parts is not kept in pieces: "192.168" or an empty text gives four
    // blank fields.
    if (m_parts.size() < 4) {
        m_parts = QStringList(4, QString());
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Insets::px(Insets::sm()));
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            row->addWidget(new QvLabel(QStringLiteral("."), qvTheme().texts.body));
        }
        QvNumberFieldOptions options;
        options.autofocus = false;
        options.onChanged = [this, i](const QString &text) {
            // Emptying a field by typing passes nothing on.
            if (!text.isEmpty()) {
                partChanged(i, text);
            }
        };
        auto *field = QvNumberInputField::withInteger(
            {}, [this, i](const QString &) { submitted(i); }, 0, 255, options);
        field->setObjectName(QStringLiteral("IPv4Part%1").arg(i + 1));
        field->setText(m_parts.at(i));
        field->setFixedSize(phone ? QSize(60, 40) : QSize(90, 50));
        field->lineEdit()->installEventFilter(this);
        m_fields.at(static_cast<size_t>(i)) = field;
        row->addWidget(field);
    }
}

bool IPv4AddressWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            // After the click has placed the cursor: the whole part is selected.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
    }
    // The event is passed on, so the field still handles its focus as usual.
    return QWidget::eventFilter(watched, event);
}

void IPv4AddressWidget::submitted(int index)
{
    QvNumberInputField *field = m_fields.at(static_cast<size_t>(index));
    if (field->text().isEmpty()) {
        field->setText(QStringLiteral("0"));
    }
    partChanged(index, field->text());
    // Focus moves on if the field still has it; when the field was left for another one, that
    // choice stands. The last field has no successor.
    if (field->lineEdit()->hasFocus() && index < 3) {
        m_fields.at(static_cast<size_t>(index) + 1)->lineEdit()->setFocus(Qt::TabFocusReason);
    }
}

void IPv4AddressWidget::partChanged(int index, const QString &value)
{
    // Typing and then submitting the same value reports it once.
    if (m_parts.at(index) == value) {
        return;
    }
    m_parts[index] = value;
    if (m_onChanged) {
        m_onChanged(m_parts.join(u'.'));
    }
}

} // namespace orbilume::presentation
