#pragma once

#include <QAbstractButton>

namespace orbilume::presentation {

/// The info pictogram; a tap shows `text` as a tool tip for 30 s.
class InfoTooltipIcon : public QAbstractButton
{
    Q_OBJECT

public:
    explicit InfoTooltipIcon(QString text, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace orbilume::presentation
