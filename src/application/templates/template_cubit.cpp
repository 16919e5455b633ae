/*
 * Turns the template page's actions into calls to the template service, the file picker and the
 * save helper, and shows the result as one of three states. Saving leaves the state alone,
 * choosing puts a path into it, and loading takes its path as an argument instead of reading the
 * state. Each coroutine copies the shared pointers it needs before its first wait, so a call in
 * progress does not depend on the holder's members.
 */
#include "template_cubit.h"

#include "application/platform_interfaces/file_picker.h"
#include "application/utils/save_to_file.h"
#include "domain/templates/template_service.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::application {

QString TemplateState::toString() const
{
    switch (kind) {
    case Kind::initial: return u"TemplateState.initial()"_s;
    case Kind::error: return u"TemplateState.error()"_s;
    case Kind::choice: return u"TemplateState.choice(path: %1, name: %2)"_s.arg(path, name);
    }
    // Reached only by a value outside the enumerators. With no default branch, a compiler can warn
    // when a new kind lacks its case.
    return {};
}

TemplateCubit::TemplateCubit(std::shared_ptr<domain::TemplateService> templates,
                             std::shared_ptr<SaveToFile> saveToFile,
                             std::shared_ptr<FilePicker> filePicker, core::Clock &clock)
    : StateHolder(TemplateState::initial())
    , m_templates(std::move(templates))
    , m_saveToFile(std::move(saveToFile))
    , m_filePicker(std::move(filePicker))
    , m_clock(clock)
{}

QString TemplateCubit::proposedFileName(const QDateTime &localTime)
{
    // Zero-padded fields from year down to second make the names sort by time, and they hold no
    // colon, which Windows refuses in file names.
    return u"template_"_s + localTime.toString(u"yyyy_MM_dd_HH_mm_ss"_s) + u".json"_s;
}

QCoro::Task<> TemplateCubit::saveTemplate(QString dialogTitle)
{
    auto templates = m_templates;
    auto saveToFile = m_saveToFile;
    // Fixed before the export starts, so the name carries the time of the request, however long
    // the export takes.
    const QString fileName = proposedFileName(m_clock.now().toLocalTime());
    auto exporting = templates->export_();
    const QString text = co_await exporting;
    auto saving = saveToFile->call(dialogTitle, fileName, text.toUtf8());
    co_await saving;
}

QCoro::Task<> TemplateCubit::chooseTemplate()
{
    auto alive = lifetime().token();
    auto picker = m_filePicker;
    auto picking = picker->openFiles();
    const QStringList paths = co_await picking;
    alive.ensure();
    if (paths.isEmpty()) {
        co_return;
    }
    const QString path = paths.first();
    // The last path segment, also of a path with backslashes.
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // For "/tmp/a.json" the separator is at 4 and the name starts at 5. Without any separator both
    // searches give -1, so the name starts at 0 and is the whole path.
    emit(TemplateState::choice(path, path.mid(separator + 1)));
}

QCoro::Task<> TemplateCubit::loadTemplate(QString path)
{
    auto alive = lifetime().token();
    auto templates = m_templates;
    auto importing = templates->import_(path);
    const bool imported = co_await importing;
    alive.ensure();
    // Either outcome drops the chosen path from the state, so another try needs the path from the
    // caller or a new choice.
    emit(imported ? TemplateState::initial() : TemplateState::error());
}

void TemplateCubit::reset()
{
    emit(TemplateState::initial());
}

} // namespace orbilume::application
