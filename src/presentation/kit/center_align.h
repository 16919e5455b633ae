#pragma once

#include <QWidget>

namespace orbilume::presentation {

/// Places its one child centred vertically at the left edge of the space it
/// is given.
class CenterLeft : public QWidget
{
    Q_OBJECT

public:
    explicit CenterLeft(QWidget *child, QWidget *parent = nullptr);
};

/// Places its one child centred vertically at the right edge of the space it
/// is given.
class CenterRight : public QWidget
{
    Q_OBJECT

public:
    explicit CenterRight(QWidget *child, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
