#pragma once

#include <QWidget>

namespace orbilume::presentation {

/// The page of the seventh tab: it shows nothing, and no menu entry leads to it.
class MorePage : public QWidget
{
    Q_OBJECT

public:
    explicit MorePage(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("MorePage"));
    }
};

} // namespace orbilume::presentation
