#pragma once

#include "presentation/kit/qv_text_style.h"

#include <QWidget>

namespace orbilume::presentation {

/// The title of a side sheet: 24 (scaled) above, the title in the base
/// style at 18 and weight 600, wrapping short of the sheet's close
/// control, and 8 (scaled) below.
class QvSideSheetHeader : public QWidget
{
    Q_OBJECT

public:
    explicit QvSideSheetHeader(const QString &title, QWidget *parent = nullptr);

    static QvTextStyle titleStyle();
};

/// The header of one titled list of a context menu, in the style
/// `menuHeader`, with an entry's space above and below.
class QvContextMenuListHeader : public QWidget
{
    Q_OBJECT

public:
    explicit QvContextMenuListHeader(const QString &title, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
