#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace orbilume::domain {

/// Configuration templates: the connected installation's reusable
/// configuration as a template file's text, and a template file applied to
/// the connected installation as new objects.
class TemplateService
{
public:
    virtual ~TemplateService() = default;

    /// The template of the current configuration as JSON text. A failing
    /// read of the gateway fails the export. (`export` is a C++ keyword,
    /// hence the trailing underscores of both.)
    virtual QCoro::Task<QString> export_() = 0;
    /// Creates everything the file at `path` holds; false when anything
    /// failed (what was created before stays). Never throws.
    virtual QCoro::Task<bool> import_(QString path) = 0;
};

} // namespace orbilume::domain
