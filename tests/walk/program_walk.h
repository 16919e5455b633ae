#pragma once

#include "contact_sheet.h"
#include "failure_watch.h"

#include "application/session/startup/startup_process_cubit.h"
#include "core/subscription.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace orbilume::walk {

class WalkedProgram;

/// One step of the walk: what the installer does, and what then shows.
struct WalkStep
{
    /// The step's name in the screenshot's file name and on the contact sheet.
    QString name;
    /// The object name of the page or control the step reaches; the step
    /// fails when it does not come on screen.
    QString shows;
    /// The installer's input (typing, a click); none for what shows by itself.
    std::function<void()> action = {};
    /// A further condition before the picture, when the control alone does
    /// not say that the step is done (a message appearing in a field).
    std::function<bool()> ready = {};
    /// How the walk got there when no control of the program leads there yet.
    QString note = {};
    /// The failures the step asks for (a refused request's notice); any
    /// other failure the program shows fails the step.
    std::vector<ShownFailure> expects = {};
};

/// Walks the program step by step in one theme and window size and saves
/// the window after each step as "<step>-<variant>.png" into the contact
/// sheet's folder.
class ProgramWalk : public QObject
{
public:
    /// `variant` names the theme and size ("light-1280x900").
    ProgramWalk(WalkedProgram &program, ContactSheet &sheet, QString variant);
    ~ProgramWalk() override;

    ProgramWalk(const ProgramWalk &) = delete;
    ProgramWalk &operator=(const ProgramWalk &) = delete;

    /// Takes one step: runs its action, waits until its control shows (and
    /// it is ready), saves the window. Throws `WalkFailure` when it cannot.
    /// A failure shown that the step did not ask for fails the step as well,
    /// but the walk goes on: it is recorded in `failedSteps`.
    void step(const WalkStep &step);
    void step(const QString &name, const QString &shows, std::function<void()> action = {});

    /// The startup sequence after a login moves on by itself: saves the
    /// window as step `name` at the moment it shows `startupStep` (its
    /// control `shows` on screen), any step after the sequence's first.
    /// The next `step` fails when it never did.
    void duringStartup(application::StartupStep startupStep, const QString &name,
                       const QString &shows);
    /// Puts `image`, something the program made that is no window (a page
    /// of a written document), on the contact sheet as step `name`.
    void picture(const QString &name, const QImage &image, const QString &note = {});

    /// The steps that showed a failure they did not ask for, with what
    /// showed and the requests refused.
    const QStringList &failedSteps() const { return m_failedSteps; }

private:
    struct StartupPicture
    {
        application::StartupStep startupStep;
        QString name;
        QString shows;
        bool taken = false;
    };

    /// Catches the startup sequence's page while it is being built, before
    /// its first state change, and follows the sequence from then on.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void stopFollowingStartup();
    void save(const QString &name, const ContactSheet::Marks &marks);
    void onStartupStep(const application::StartupProcessState &state);

    WalkedProgram &m_program;
    ContactSheet &m_sheet;
    QString m_variant;
    std::vector<StartupPicture> m_startupPictures;
    QPointer<QObject> m_followedStartup;
    core::Subscription m_startupSteps;
    /// What went wrong inside a delivery, reported by the step that waits.
    QString m_deliveryFailure;
    FailureWatch m_failures;
    QStringList m_failedSteps;
};

} // namespace orbilume::walk
