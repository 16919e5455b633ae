#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// One sensor device on the sensors tab: its product line with the marks
/// whether any of its sensors is linked to a group and whether it reports
/// motion now, then its picture and user description. A loading tile is
/// dimmed and inert.
class SensorTile : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        bool isSelected = false;
        std::function<void()> onTap = {};
        bool loading = false;
        /// The tile takes it.
        QWidget *image = nullptr;
        QString title;
        bool activity = false;
        bool hasGroups = false;
        std::optional<QString> userDescription;
    };

    SensorTile(Options options, const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
};

} // namespace orbilume::presentation
