#pragma once

#include "presentation/kit/overlays/qv_route.h"

namespace orbilume::presentation {

class QvButton;

/// A dialog's route: the panel centred on the barrier, as wide as the
/// dialog rule says (the window less 8 on each side on phones, else 0.65 of
/// the window) and as high as its content, at most the window less 24 above
/// and below (nothing on phones). When its content changes its height while
/// it is open, it keeps its top as long as it still fits. Enter presses the dialog's primary action
/// while it is enabled.
class QvDialogRoute : public QvRoute
{
    Q_OBJECT

public:
    QvDialogRoute(QWidget *dialog, Options options, QWidget *parent = nullptr);

    static int dialogWidth(QSize window);

    /// The confirm button ("QvDialogConfirm"), else the last filled or tonal
    /// button of the dialog; null when it has none.
    QvButton *primaryAction() const;

protected:
    QRect panelGeometry(QRect area) const override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static int verticalMargin(QSize window);
    void followContent();
};

} // namespace orbilume::presentation
