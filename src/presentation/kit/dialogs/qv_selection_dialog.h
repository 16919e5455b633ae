/*
 * Builds a value dialog whose content is a column of radio rows, one per option. The base
 * constructor stores the preselected value before it calls the content builder, so makeContent can
 * already read it from the holder. A press on a row writes the row's value to the holder, which
 * sets up the confirm button again, and then hands the same value to the rows so that they agree
 * on the choice.
 */
#pragma once

#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/qv_radio_button.h"

#include <QVBoxLayout>

#include <vector>

namespace orbilume::presentation {

/// One choice of a selection dialog.
template<typename T>
struct QvSelectionOption
{
    QString label;
    T value;
};

/// A value dialog with one radio row per option (keys "SelectionOption_0",
/// ...); the confirm data's value is the preselected choice, so confirm
/// stays disabled until something is chosen.
template<typename T>
class QvSelectionDialog : public QvValueDialog<T>
{
public:
    QvSelectionDialog(const l10n::AppLocalizations &texts, const QString &title,
                      const QString &text, std::vector<QvSelectionOption<T>> options,
                      std::optional<QvButtonData<T>> confirmButtonData = std::nullopt)
        : QvValueDialog<T>(
            texts, title, text,
            [options](QvValueDialog<T> &holder) { return makeContent(holder, options); },
            confirmButtonData)
    {}

private:
    static QWidget *makeContent(QvValueDialog<T> &holder,
                                const std::vector<QvSelectionOption<T>> &options)
    {
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("QvSelectionContent"));
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The callbacks share this list because it is still filling while the rows are made:
        // through the pointer the first row also reaches the rows added after it.
        auto rows = std::make_shared<std::vector<QvRadioButton<T> *>>();
        const std::optional<T> &held = holder.value();
        for (std::size_t i = 0; i < options.size(); ++i) {
            const auto &option = options[i];
            // With nothing held, a row gets its own value as group value, so options 1 and 2 get 1
            // and 2; setSelected(false) below then settles that neither is chosen.
            auto *row = new QvRadioButton<T>(option.value, held.value_or(option.value),
                                             option.label, [&holder, rows](T chosen) {
                                                 holder.setValue(chosen);
                                                 for (auto *other : *rows) {
                                                     other->setGroupValue(chosen);
                                                 }
                                             });
            row->setSelected(held.has_value() && *held == option.value);
            row->setObjectName(QStringLiteral("SelectionOption_%1").arg(i));
            rows->push_back(row);
            column->addWidget(row);
        }
        return content;
    }
};

} // namespace orbilume::presentation
