#pragma once

#include <QAbstractButton>

#include <functional>

namespace orbilume::presentation {

/// The round red add button: a white plus on 0xFFCF0000, in both themes.
class QvFloatingActionButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit QvFloatingActionButton(std::function<void()> onPressed, QWidget *parent = nullptr);

    static QColor background() { return QColor::fromRgba(0xFFCF0000); }

    QSize sizeHint() const override { return {64, 64}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> m_onPressed;
};

} // namespace orbilume::presentation
