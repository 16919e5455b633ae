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

    static constexpr int kSize = 64;

    QSize sizeHint() const override { return {kSize, kSize}; }
    /// How far the button stands from the lower and right edges of its page.
    static int margin();
    /// The room a list under the button keeps at its end, so that its last
    /// row scrolls clear of the button.
    static int clearance();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> m_onPressed;
};

} // namespace orbilume::presentation
