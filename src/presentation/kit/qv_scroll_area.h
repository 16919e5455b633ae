#pragma once

#include <QScrollArea>

namespace orbilume::presentation {

/// A frameless area that scrolls its one widget vertically with the kit's
/// scroll bar and fits it to its width. The area itself is no stop of the
/// keyboard focus (it could not show one); the widgets inside it are, and a
/// focused one is scrolled into view. The page shows through it.
class QvScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit QvScrollArea(QWidget *content, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
