#pragma once

#include "presentation/kit/app_icons.h"

#include <QAbstractButton>

namespace orbilume::presentation {

/// The small round button at the end of a field (show password, clear),
/// drawing a standard pictogram in the theme's primary colour.
class QvSuffixButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit QvSuffixButton(QvStandardIcon icon, QWidget *parent = nullptr);
    void setIcon(QvStandardIcon icon);
    QvStandardIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *e) override;

private:
    QvStandardIcon m_icon;
};

} // namespace orbilume::presentation
