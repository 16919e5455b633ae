#pragma once

#include <QMargins>

class QWidget;

namespace orbilume::presentation {

/// Keeps the margins of `widget`'s layout at the page padding of the window
/// it is shown in (phone-sized or not) plus `extra`, as the window changes
/// size. With `sidesOnly` the top and bottom margins are `extra`'s alone.
void keepPagePadding(QWidget *widget, QMargins extra = {}, bool sidesOnly = false);

} // namespace orbilume::presentation
