#pragma once

#include "core/subscription.h"
#include "presentation/startup/startup_environment.h"

#include <QWidget>

namespace orbilume::application {
enum class DataPreloadingState;
}

namespace orbilume::presentation {

/// The preloading step: loads the installation into the session caches
/// under the loading overlay, then finishes. Draws nothing itself.
class DataPreloading : public QWidget
{
    Q_OBJECT

public:
    DataPreloading(StartupEnvironment environment, std::function<void()> finish,
                   QWidget *parent = nullptr);
    ~DataPreloading() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void react(application::DataPreloadingState state);
    void setLoaderShown(bool shown);

    StartupEnvironment m_environment;
    std::function<void()> m_finish;
    std::shared_ptr<application::DataPreloadingCubit> m_preloading;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
