#pragma once

#include "presentation/kit/page/qv_page_container.h"

class QHBoxLayout;

namespace orbilume::presentation {

/// Two panes side by side, aligned to the top: `content` and `rightPane`,
/// each taking half, with a vertical divider between them and a gap of 40
/// (landscape) or 24 (portrait) on each side of it.
class QvSplitPane : public QWidget
{
    Q_OBJECT

public:
    QvSplitPane(QWidget *content, QWidget *rightPane, QWidget *parent = nullptr);

    /// The gap on each side of the divider for a window of this size.
    static int gap(QSize window);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
    QWidget *m_divider;
};

/// A page container whose body is a `QvSplitPane`; it shows the session's
/// error dialogs and error snack bar like every page.
class QvSplitPageContainer : public QvPageContainer
{
    Q_OBJECT

public:
    QvSplitPageContainer(QvAppBar *appBar, QWidget *content, QWidget *rightPane,
                         std::shared_ptr<PageContainerSources> sources,
                         QvConnectionErrorDialogs &errorDialogs,
                         const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
