#pragma once

#include "application/templates/template_cubit.h"
#include "core/subscription.h"
#include "presentation/administration/admin_page_frame.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

namespace orbilume::presentation {

/// An administrator saves the configuration (building structures, groups,
/// scenes, scene groups, schedules, threshold switches) as a template file,
/// and applies a template file to the gateway after confirming the choice.
/// A file that cannot be applied shows one error. The page owns its holder.
class TemplatePage : public QWidget
{
    Q_OBJECT

public:
    TemplatePage(AdminPageFrame frame, std::shared_ptr<application::TemplateCubit> templates);
    ~TemplatePage() override;

private:
    void react(const application::TemplateState &state);
    QCoro::Task<> confirmChoice(QString path, QString name);
    QCoro::Task<> showError();

    AdminPageFrame m_frame;
    std::shared_ptr<application::TemplateCubit> m_templates;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
