#pragma once

#include "core/qv_logger.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace orbilume::walk {

class WalkedProgram;

/// What an installer reads as a fault.
enum class ShownFailure
{
    /// The session's error dialog ("A problem has occurred").
    errorDialog,
    /// The session's error snack bar.
    errorSnackBar,
    /// A page's own notice or tile that says the action failed.
    failureNotice,
};

/// Watches the program for failures it shows and for the requests the
/// gateway refused, step by step, so that a step fails on a failure it did
/// not ask for and says which request lay behind it.
class FailureWatch : public QObject
{
public:
    explicit FailureWatch(WalkedProgram &program);
    ~FailureWatch() override;

    FailureWatch(const FailureWatch &) = delete;
    FailureWatch &operator=(const FailureWatch &) = delete;

    /// The failures shown since the last `forget` (or still on screen) that
    /// are not in `expected`, with the requests refused meanwhile; empty
    /// when there were none.
    QString unexpected(const std::vector<ShownFailure> &expected) const;
    /// Starts over once a step has been judged.
    void forget();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    std::vector<ShownFailure> onScreen() const;

    WalkedProgram &m_program;
    QStringList m_failureTexts;
    std::vector<ShownFailure> m_shown;
    QStringList m_refused;
    core::QvLogger::Sink m_previousSink;
};

} // namespace orbilume::walk
