#pragma once

#include "presentation/kit/overlays/qv_route.h"

namespace orbilume::presentation {

/// A dialog's route: the panel centred on the barrier, as wide as the
/// dialog rule says (the window less 8 on each side on phones, else 0.65 of
/// the window) and as high as its content, at most the window less 24 above
/// and below (nothing on phones).
class QvDialogRoute : public QvRoute
{
    Q_OBJECT

public:
    QvDialogRoute(QWidget *dialog, Options options, QWidget *parent = nullptr);

    static int dialogWidth(QSize window);

protected:
    QRect panelGeometry(QRect area) const override;
    bool event(QEvent *event) override;
};

} // namespace orbilume::presentation
