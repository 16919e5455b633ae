#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

namespace orbilume::presentation {

/// How the notice's one button looks.
enum class QvNoticeButton
{
    filled,
    tonal,
};

/// Where the notice's button stands: at the end of a row, or alone in a
/// column as high as the button, at its start.
enum class QvNoticeButtonPlace
{
    rowEnd,
    columnStart,
};

/// A left-aligned notice (key "QvDialog") with a title, a text and one
/// button "OK" ("QvNoticeOkButton") that closes it, as a press beside it
/// does. Completes when it is closed.
QCoro::Task<> showNoticeDialog(QPointer<QWidget> context, QString title, QString text,
                               QvNoticeButton button = QvNoticeButton::tonal,
                               QvNoticeButtonPlace place = QvNoticeButtonPlace::rowEnd);

} // namespace orbilume::presentation
