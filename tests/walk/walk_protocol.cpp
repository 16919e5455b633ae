// The commissioning protocol from the dashboard menu: the empty and the
// filled form, the progress dialog while the report is made and when it is
// done, then the first page of each section of the written PDF as a picture.

#include "area_walks.h"
#include "program_walk.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_form_field.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace orbilume::walk {

namespace {

// Replaces the content of the named form field by sending key events to the line edit inside it,
// so the field sees the same input as from a user's keyboard. A widget of another type under that
// name ends the walk.
void fill(const WalkedProgram &program, const QString &name, const QString &text)
{
    auto *field = qobject_cast<presentation::QvTextInputFormField *>(program.require(name));
    if (!field) {
        throw WalkFailure(u"\"%1\" is no form field"_s.arg(name));
    }
    field->lineEdit()->setFocus();
    // Typed keys are inserted at the cursor, so text left in the field would remain next to the
    // new one.
    field->lineEdit()->clear();
    QTest::keyClicks(field->lineEdit(), text);
}

// Gives an empty string while the label is not on screen, so a caller can poll it and compare the
// result without a check for null.
QString statusText(const WalkedProgram &program)
{
    const auto *status = qobject_cast<presentation::QvLabel *>(
        program.visible(u"AcceptanceProtocolDialogProgressText"_s));
    return status ? status->text() : QString();
}

// Blocks until the tool has ended and returns what it wrote to its standard output, read as UTF-8.
QString run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that cannot be started or runs longer than 60 seconds makes waitForFinished return
    // false, so it fails here just as one with a nonzero exit code does.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        throw WalkFailure(
            u"%1 failed: %2"_s.arg(tool, QString::fromUtf8(process.readAllStandardError())));
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// The first page of each section of the written report, as the customer
/// gets it: the title page, then each heading's first page.
void picturesOfTheReport(ProgramWalk &walk, const WalkedProgram &program)
{
    const QDir documents(program.documentsFolder());
    const QStringList reports = documents.entryList({u"OrbiLume_*.pdf"_s}, QDir::Files);
    if (reports.isEmpty()) {
        throw WalkFailure(u"no report in %1"_s.arg(documents.path()));
    }
    // The list is sorted by name, so with several reports in the folder the first name counts.
    const QString pdf = documents.filePath(reports.constFirst());
    // The blank after each number is part of the search text: "1.1" alone would also be found in
    // "1.10" and "1.11".
    const struct
    {
        QString step;
        QString heading;
    } sections[] = {
        {u"protocol-pdf-general"_s, u"1.1 "_s},       {u"protocol-pdf-devices"_s, u"1.5 "_s},
        {u"protocol-pdf-groups"_s, u"1.6 "_s},        {u"protocol-pdf-sensors"_s, u"1.7 "_s},
        {u"protocol-pdf-pushbuttons"_s, u"1.8 "_s},   {u"protocol-pdf-scenes"_s, u"1.9 "_s},
        {u"protocol-pdf-schedules"_s, u"1.10 "_s},    {u"protocol-pdf-twilight"_s, u"1.11 "_s},
        {u"protocol-pdf-signatures"_s, u"Signed:"_s},
    };
    // Takes the rest of the line after "Pages:", so "Pages:   14" gives 14. Without such a line
    // the result is 0.
    const int pages =
        run(u"pdfinfo"_s, {pdf}).section(u"Pages:"_s, 1).section(u'\n', 0, 0).trimmed().toInt();
    const QString prefix = documents.filePath(u"page"_s);
    // With -singlefile the tool writes page.png without a page number, so each call overwrites the
    // last picture, and the image has to be loaded before the next call. At 60 dpi a page of
    // 1190.55 x 841.89 points becomes about 992 x 702 pixels.
    const auto picture = [&](const QString &step, int page) {
        run(u"pdftoppm"_s, {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), u"-r"_s,
                            u"60"_s, u"-png"_s, u"-singlefile"_s, pdf, prefix});
        walk.picture(step, QImage(prefix + u".png"_s), u"page %1 of the written PDF"_s.arg(page));
    };
    // The first floor plan, when the site has one: the first landscape page.
    const QString sizes =
        run(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, QString::number(pages), pdf});
    // Given a page range, pdfinfo prints one size line for each page, width first, so the same
    // sheet in portrait does not match. The captured group is the number of the first page that
    // does.
    const QRegularExpressionMatch landscape =
        QRegularExpression(u"Page\\s+(\\d+) size:\\s+1190.55 x 841.89"_s).match(sizes);
    // A report without such a page only lacks this picture, whereas a missing section below ends
    // the walk.
    if (landscape.hasMatch()) {
        picture(u"protocol-pdf-floor-plan"_s, landscape.captured(1).toInt());
    }
    // Each search starts again at page 1, so two headings on the same page both get a picture of
    // it.
    for (const auto &section : sections) {
        // Pages count from 1, which leaves 0 free to mean "not found yet" and to keep the loop
        // going.
        int found = 0;
        for (int page = 1; page <= pages && found == 0; ++page) {
            const QString text = run(u"pdftotext"_s, {u"-f"_s, QString::number(page), u"-l"_s,
                                                      QString::number(page), pdf, u"-"_s});
            if (text.contains(section.heading)) {
                found = page;
            }
        }
        if (found == 0) {
            throw WalkFailure(u"the report has no page with \"%1\""_s.arg(section.heading));
        }
        picture(section.step, found);
    }
}

} // namespace

void walkProtocol(ProgramWalk &walk, WalkedProgram &program)
{
    program.openTab(u"DashboardTabRouter"_s);
    walk.step(u"protocol-page"_s, u"AcceptanceProtocolRoutePage"_s, [&] {
        program.click(u"DashboardMenuButton"_s);
        // The menu entry is clicked only when the sheet has come to rest, since the entry's place
        // on the screen changes while the sheet slides.
        program.waitFor(u"the dashboard menu"_s, [&] {
            const auto *sheet = program.window()->findChild<presentation::QvSideSheetRoute *>();
            return sheet && !sheet->isSliding()
                   && program.visible(u"AcceptanceProtocolMenuButton"_s);
        });
        program.click(u"AcceptanceProtocolMenuButton"_s);
    });
    walk.step({.name = u"protocol-page-filled"_s,
               .shows = u"AcceptanceProtocolCreateButton"_s,
               .action =
                   [&] {
                       fill(program, u"AcceptanceProtocolReferenceNumberField"_s, u"Hall B"_s);
                       fill(program, u"AcceptanceProtocolEngineerField"_s, u"Eva Engineer"_s);
                       fill(program, u"AcceptanceProtocolAccepterField"_s, u"Bruno Buyer"_s);
                   },
               .ready =
                   [&] {
                       const auto *create = qobject_cast<presentation::QvButton *>(
                           program.visible(u"AcceptanceProtocolCreateButton"_s));
                       // The order matters: the page is scrolled to the button only after the
                       // button has got its action.
                       return create && create->hasAction()
                              && program.scrollTo(u"AcceptanceProtocolCreateButton"_s);
                   }});
    walk.step(u"protocol-progress"_s, u"AcceptanceProtocolDialogProgressText"_s,
              [&] { program.click(u"AcceptanceProtocolCreateButton"_s); });
    // This step has no action of its own: the click of the step before started the report, and
    // here the walk only waits for the status text to change.
    walk.step({.name = u"protocol-finished"_s,
               .shows = u"AcceptanceProtocolDialogOpenPdfButton"_s,
               .ready = [&] { return statusText(program) == u"Completed"_s; }});
    program.click(u"AcceptanceProtocolDialogCancelButton"_s);
    program.waitFor(u"the dialog closed"_s,
                    [&] { return !program.visible(u"AcceptanceProtocolDialogCancelButton"_s); });
    // The folder is read once, without waiting for a file, so this has to come after the status
    // "Completed".
    picturesOfTheReport(walk, program);
    program.click(u"AppBarBackButton"_s);
    program.openTab(u"DashboardTabRouter"_s);
}

} // namespace orbilume::walk
