#pragma once

#include <QWidget>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation::test {

/// A page as the overview pages will look: the app bar with its actions,
/// the tabs (one with the error badge), an information tile and a grid of
/// tiles. Tests open overlays over it for screenshots. A test helper, not
/// a screen.
class OverlayGalleryPage : public QWidget
{
    Q_OBJECT

public:
    OverlayGalleryPage(const l10n::AppLocalizations &texts, QSize window,
                       QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orbilume::presentation::test
