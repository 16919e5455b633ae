#pragma once

#include <QWidget>

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The import-status button (key "StatusActionButton"), 16 high: on
/// tablet-sized windows an outlined info button with the text "Info", on
/// all others an info icon button. A press calls `onPressed`, which opens
/// the import status.
class QvStatusActionButton : public QWidget
{
    Q_OBJECT

public:
    QvStatusActionButton(const l10n::AppLocalizations &texts, std::function<void()> onPressed,
                         QWidget *parent = nullptr);

    /// Whether it shows the text button (decided by the window it stands in).
    bool showsText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    QString m_text;
    std::function<void()> m_onPressed;
    QWidget *m_content = nullptr;
    bool m_showsText = false;
};

} // namespace orbilume::presentation
