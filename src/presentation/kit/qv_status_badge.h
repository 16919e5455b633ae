#pragma once

#include <QColor>
#include <QWidget>

namespace orbilume::presentation {

/// A round badge of 16 in `fill` with a white sign ("!", "✓").
class QvStatusBadge : public QWidget
{
    Q_OBJECT

public:
    QvStatusBadge(QColor fill, QString sign, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QString m_sign;
};

} // namespace orbilume::presentation
