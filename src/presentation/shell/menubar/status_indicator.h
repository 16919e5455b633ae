#pragma once

#include "core/subscription.h"

#include <QWidget>

#include <functional>
#include <memory>

class QVariantAnimation;

namespace orbilume::application {
class CommunicationBusyIdleCubit;
}
namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class PageContainerSources;
class QvLabel;

/// The session's health in one symbol and one word: a dot, with a turning
/// ring while requests are in flight, in the success colour while the
/// session is fine and in the error colour otherwise; below it "Error",
/// "Saving" or "Connected". A press shows the connected gateway's details.
class StatusIndicator : public QWidget
{
    Q_OBJECT

public:
    StatusIndicator(std::shared_ptr<PageContainerSources> session,
                    std::shared_ptr<application::CommunicationBusyIdleCubit> communication,
                    std::function<void()> showOrbilumeInfo, const l10n::AppLocalizations &texts,
                    QWidget *parent = nullptr);
    ~StatusIndicator() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    std::shared_ptr<PageContainerSources> m_session;
    std::shared_ptr<application::CommunicationBusyIdleCubit> m_communication;
    std::function<void()> m_showOrbilumeInfo;
    const l10n::AppLocalizations &m_texts;
    QvLabel *m_text;
    QVariantAnimation *m_turn;
    core::Subscription m_health;
    core::Subscription m_busy;
};

} // namespace orbilume::presentation
