#pragma once

#include "application/building_structure/building_structure_file_import_state.h"
#include "core/subscription.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class BuildingStructureFileImportCubit;
}

namespace orbilume::presentation {

class QvRoute;

/// The user's side of reading a drawing: the file choice, the waiting
/// dialogs (back navigation cancels the search or read), the choice among
/// several drawings, the failure messages and the warnings. A read drawing
/// goes to `onSuccess`. It lives as long as the page it serves.
class ImportStructureProcess : public QObject
{
    Q_OBJECT

public:
    using OnSuccess = std::function<void(std::shared_ptr<const domain::ImportResult>,
                                         std::shared_ptr<const domain::Building>)>;

    ImportStructureProcess(QWidget *page,
                           std::shared_ptr<application::BuildingStructureFileImportCubit> holder,
                           std::shared_ptr<const l10n::AppLocalizations> texts,
                           OnSuccess onSuccess);
    ~ImportStructureProcess() override;

    /// Starts an import into the target (empty: a new building).
    void start(const QString &targetId);

protected:
    /// Takes each `ImportStructureNotification` that reaches the page and
    /// starts the import it names.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handle(const application::BuildingStructureFileImportState &state);
    void showWaiting(const QString &message);
    void closeWaiting();
    QCoro::Task<> showFailure(QString message);
    QCoro::Task<> showChoice(application::BuildingStructureFileImportState state);
    QCoro::Task<> showSuccess(application::BuildingStructureFileImportState state);

    QPointer<QWidget> m_page;
    std::shared_ptr<application::BuildingStructureFileImportCubit> m_holder;
    std::shared_ptr<const l10n::AppLocalizations> m_texts;
    OnSuccess m_onSuccess;
    QPointer<QvRoute> m_waiting;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
