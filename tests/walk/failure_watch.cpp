/*
 * Notices failures that a walked program shows or logs, and names those a step did not expect.
 * While the object lives, a logger sink collects refused requests and an application-wide event
 * filter remembers error dialogs and snack bars as they appear. onScreen joins that memory with
 * what is visible at the moment of the call, and unexpected takes away the expected kinds. Calling
 * forget between steps keeps one step's failures from counting against the next.
 */
#include "failure_watch.h"

#include "walked_program.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_error_dialog.h"
#include "presentation/kit/qv_label.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace orbilume::walk {

namespace {

const QString kRefused = QStringLiteral("Refused request: ");

QString describe(ShownFailure failure)
{
    switch (failure) {
    case ShownFailure::errorDialog: return QStringLiteral("the session's error dialog");
    case ShownFailure::errorSnackBar: return QStringLiteral("an error snack bar");
    case ShownFailure::failureNotice: return QStringLiteral("a failure notice");
    }
    return {};
}

bool insideErrorDialog(const QWidget *widget)
{
    for (const QWidget *up = widget; up != nullptr; up = up->parentWidget()) {
        if (qobject_cast<const presentation::QvErrorDialog *>(up) != nullptr) {
            return true;
        }
    }
    return false;
}

void addOnce(std::vector<ShownFailure> &failures, ShownFailure failure)
{
    if (std::find(failures.begin(), failures.end(), failure) == failures.end()) {
        failures.push_back(failure);
    }
}

} // namespace

FailureWatch::FailureWatch(WalkedProgram &program)
    : m_program(program)
{
    const auto texts = program.registry().get<l10n::AppLocalizations>();
    m_failureTexts = {texts->simple_text_constant_error_occurred(),
                      texts->error_dialog_title_unknown_error()};
    // The replaced sink still receives each line, so logging goes on as before while the watch
    // listens.
    m_previousSink = core::QvLogger::instance().setSink([this](const QString &line) {
        if (line.startsWith(kRefused)) {
            m_refused.append(line.mid(kRefused.size()));
        }
        if (m_previousSink) {
            m_previousSink(line);
        }
    });
    QCoreApplication::instance()->installEventFilter(this);
}

FailureWatch::~FailureWatch()
{
    QCoreApplication::instance()->removeEventFilter(this);
    // The sink captures this, so it has to be replaced before the object is gone.
    core::QvLogger::instance().setSink(m_previousSink);
}

void FailureWatch::forget()
{
    m_shown.clear();
    m_refused.clear();
}

bool FailureWatch::eventFilter(QObject *watched, QEvent *event)
{
    // A failure that shows only for a moment counts as well as one that stays.
    if (event->type() == QEvent::Show) {
        if (qobject_cast<presentation::QvErrorDialog *>(watched) != nullptr) {
            addOnce(m_shown, ShownFailure::errorDialog);
        } else if (watched->objectName() == QStringLiteral("ErrorSnackBar")) {
            addOnce(m_shown, ShownFailure::errorSnackBar);
        }
    }
    // The base class answers false, which lets the event travel on to its receiver; the filter
    // just observes.
    return QObject::eventFilter(watched, event);
}

std::vector<ShownFailure> FailureWatch::onScreen() const
{
    // Starts from the remembered failures, so one that has closed again is still reported until
    // forget is called.
    std::vector<ShownFailure> failures = m_shown;
    QWidget *window = m_program.window();
    for (const auto *dialog : window->findChildren<presentation::QvErrorDialog *>()) {
        if (dialog->isVisible()) {
            addOnce(failures, ShownFailure::errorDialog);
        }
    }
    if (m_program.visible(QStringLiteral("ErrorSnackBar")) != nullptr) {
        addOnce(failures, ShownFailure::errorSnackBar);
    }
    for (const auto *label : window->findChildren<presentation::QvLabel *>()) {
        // Text inside an error dialog is left out, since the dialog is counted already and would
        // otherwise be reported a second time as a notice.
        if (label->isVisible() && m_failureTexts.contains(label->text())
            && !insideErrorDialog(label)) {
            addOnce(failures, ShownFailure::failureNotice);
        }
    }
    return failures;
}

QString FailureWatch::unexpected(const std::vector<ShownFailure> &expected) const
{
    QStringList unasked;
    for (const ShownFailure failure : onScreen()) {
        if (std::find(expected.begin(), expected.end(), failure) == expected.end()) {
            unasked.append(describe(failure));
        }
    }
    // Refused requests alone do not make a step fail; they just explain a failure that was shown.
    // An unexpected snack bar without any gives "an error snack bar (no refused request)".
    if (unasked.isEmpty()) {
        return {};
    }
    const QString requests =
        m_refused.isEmpty() ? QStringLiteral("no refused request")
                            : QStringLiteral("refused: ") + m_refused.join(QStringLiteral("; "));
    return QStringLiteral("%1 (%2)").arg(unasked.join(QStringLiteral(", ")), requests);
}

} // namespace orbilume::walk
