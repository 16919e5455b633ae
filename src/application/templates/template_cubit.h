#pragma once

#include "core/clock.h"
#include "core/state_holder.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class TemplateService;
}

namespace orbilume::application {

class FilePicker;
class SaveToFile;

/// Whether a template file is chosen (`path` and its file `name`) and
/// whether applying the last one failed.
struct TemplateState
{
    enum class Kind
    {
        initial,
        error,
        choice,
    };

    Kind kind = Kind::initial;
    QString path;
    QString name;

    static TemplateState initial() { return {}; }
    static TemplateState error() { return {Kind::error, {}, {}}; }
    static TemplateState choice(QString path, QString name)
    {
        return {Kind::choice, std::move(path), std::move(name)};
    }

    /// "TemplateState.initial()", "TemplateState.choice(path: ..., name: ...)".
    QString toString() const;
    bool operator==(const TemplateState &) const = default;
};

/// The templates page: saves the configuration as a template file the user
/// places, lets the user choose a template file and applies it.
class TemplateCubit : public core::StateHolder<TemplateState>
{
public:
    /// `clock` (which outlives the holder) dates the proposed file name.
    TemplateCubit(std::shared_ptr<domain::TemplateService> templates,
                  std::shared_ptr<SaveToFile> saveToFile, std::shared_ptr<FilePicker> filePicker,
                  core::Clock &clock);

    /// Exports the configuration and lets the user save it under the
    /// proposed name; the state does not change. A failed export fails
    /// before any dialog opens.
    QCoro::Task<> saveTemplate(QString dialogTitle);
    /// The open dialog: `choice` with the first chosen file; a cancelled
    /// dialog changes nothing.
    QCoro::Task<> chooseTemplate();
    /// Applies the file: `initial` when that worked, else `error`.
    QCoro::Task<> loadTemplate(QString path);
    void reset();

    /// "template_" and the local time as "yyyy_MM_dd_HH_mm_ss", ".json".
    static QString proposedFileName(const QDateTime &localTime);

private:
    std::shared_ptr<domain::TemplateService> m_templates;
    std::shared_ptr<SaveToFile> m_saveToFile;
    std::shared_ptr<FilePicker> m_filePicker;
    core::Clock &m_clock;
};

} // namespace orbilume::application
