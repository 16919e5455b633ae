/*
 * Drives the program through named steps and leaves a picture of the window for each one it
 * reaches. A step runs its input, waits until the expected control is on screen, then judges the
 * failures shown and saves the picture with its marks on the contact sheet. Pictures wanted while
 * the startup runs by itself are queued beforehand with duringStartup(); an event filter on the
 * application then finds the startup's container and subscribes to its states, so those pictures
 * are taken while a state is being delivered. What goes wrong there is kept in m_deliveryFailure,
 * which ends the running step's wait and is thrown from the step.
 */
#include "program_walk.h"

#include "contact_sheet.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "presentation/shell/process_container.h"
#include "presentation/support/overlay_test_window.h"

#include <QCoreApplication>

#include <utility>

namespace orbilume::walk {

using StartupContainer = presentation::ProcessContainer<application::StartupProcessCubit>;

ProgramWalk::ProgramWalk(WalkedProgram &program, ContactSheet &sheet, QString variant)
    : m_program(program)
    , m_sheet(sheet)
    , m_variant(std::move(variant))
    , m_failures(program)
{}

ProgramWalk::~ProgramWalk()
{
    // The subscription's callback captures this object, so it is cancelled while the members it
    // uses still exist.
    stopFollowingStartup();
}

void ProgramWalk::step(const QString &name, const QString &shows, std::function<void()> action)
{
    // The step's other fields keep their defaults: no further condition, no note, and no expected
    // failure.
    step(WalkStep{.name = name, .shows = shows, .action = std::move(action)});
}

void ProgramWalk::step(const WalkStep &step)
{
    if (step.action) {
        step.action();
    }
    try {
        m_program.waitFor(
            QStringLiteral("step \"%1\": \"%2\" on screen").arg(step.name, step.shows), [&] {
                // A tab change has faded in before its picture is taken.
                return !m_deliveryFailure.isEmpty()
                       || (m_program.visible(step.shows) && (!step.ready || step.ready())
                           && !m_program.visible(QStringLiteral("SessionTabFade")));
            });
    } catch (const WalkFailure &failure) {
        // What the window showed instead goes onto the contact sheet.
        save(step.name,
             {.openedByWalk = step.note,
              .failure = QString::fromStdString(failure.what())
                         + QStringLiteral("; the picture shows the window when it gave up")});
        throw;
    }
    // No later startup state may take a picture once the queued ones are judged below.
    stopFollowingStartup();
    if (!m_deliveryFailure.isEmpty()) {
        // The exchange empties the text as it is thrown; left in place, it would end the next
        // step's wait at once.
        throw WalkFailure(std::exchange(m_deliveryFailure, {}));
    }
    for (const StartupPicture &picture : m_startupPictures) {
        if (!picture.taken) {
            throw WalkFailure(QStringLiteral("step \"%1\": the startup never showed %2")
                                  .arg(step.name, application::toString(picture.startupStep)));
        }
    }
    m_startupPictures.clear();
    presentation::test::OverlayTestWindow::settle();
    m_program.require(step.shows);
    // The failures are read before forget() starts the watch over, so each step answers for its
    // own. The picture is saved either way, with the failure as its mark.
    const QString unasked = m_failures.unexpected(step.expects);
    m_failures.forget();
    save(step.name, {.openedByWalk = step.note, .failure = unasked});
    if (!unasked.isEmpty()) {
        const QString failed =
            QStringLiteral("step \"%1\" (%2) showed %3").arg(step.name, m_variant, unasked);
        qWarning("%s", qPrintable(failed));
        m_failedSteps.append(failed);
    }
}

void ProgramWalk::duringStartup(application::StartupStep startupStep, const QString &name,
                                const QString &shows)
{
    // A filter on the application object sees the events of every object in the main thread, so it
    // is installed with the first queued picture and removed at the end of the step. Queue the
    // pictures before the step during which the startup runs.
    if (m_startupPictures.empty()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    m_startupPictures.push_back({startupStep, name, shows});
}

void ProgramWalk::stopFollowingStartup()
{
    // Every step ends here, also one that followed no startup: Qt ignores the removal of a filter
    // that is not installed.
    QCoreApplication::instance()->removeEventFilter(this);
    m_startupSteps.cancel();
    m_followedStartup = nullptr;
}

void ProgramWalk::save(const QString &name, const ContactSheet::Marks &marks)
{
    // Step "splash" in variant "light-1280x900" gives "splash-light-1280x900.png". A name used
    // twice in one variant overwrites the earlier picture.
    const QString file = QStringLiteral("%1-%2.png").arg(name, m_variant);
    if (!m_program.window()->grab().save(m_sheet.folder().filePath(file))) {
        throw WalkFailure(QStringLiteral("cannot write %1").arg(file));
    }
    m_sheet.add(name, m_variant, file, marks);
}

void ProgramWalk::picture(const QString &name, const QImage &image, const QString &note)
{
    const QString file = QStringLiteral("%1-%2.png").arg(name, m_variant);
    if (!image.save(m_sheet.folder().filePath(file))) {
        throw WalkFailure(QStringLiteral("cannot write %1").arg(file));
    }
    m_sheet.add(name, m_variant, file, {.note = note});
}

bool ProgramWalk::eventFilter(QObject *watched, QEvent *event)
{
    // The sequence's container takes its page while it is constructed: the
    // page has subscribed and rendered the first state, and no later state
    // has been delivered yet.
    if (event->type() == QEvent::ChildAdded && watched != m_followedStartup) {
        // The event reaches the parent that gains the child. While base constructors run, the
        // object is not yet a StartupContainer and the cast gives null; further children of a
        // container already followed do not subscribe again.
        if (auto *container = dynamic_cast<StartupContainer *>(watched)) {
            m_followedStartup = container;
            m_startupSteps = container->holder().stream().listen(
                [this](const application::StartupProcessState &state) { onStartupStep(state); });
        }
    }
    // The base class returns false, so the event is only observed and still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

void ProgramWalk::onStartupStep(const application::StartupProcessState &state)
{
    for (StartupPicture &picture : m_startupPictures) {
        if (picture.taken || picture.startupStep != state.step) {
            continue;
        }
        // Marked before the attempt, so a state that repeats this startup step takes no second
        // picture.
        picture.taken = true;
        // Only the layouts are brought up to date: anything else delivered
        // now (an answer of the gateway) could end the step before its picture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!m_program.visible(picture.shows)) {
            m_deliveryFailure = QStringLiteral("the startup step %1 did not show \"%2\"")
                                    .arg(application::toString(state.step), picture.shows);
            return;
        }
        // A write failure is kept as text for step() to throw, not let out into the stream that is
        // delivering the state.
        try {
            save(picture.name, {});
        } catch (const WalkFailure &failure) {
            m_deliveryFailure = QString::fromStdString(failure.what());
        }
    }
}

} // namespace orbilume::walk
