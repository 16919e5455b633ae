#pragma once

#include "presentation/kit/app_icons.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;

namespace orbilume::presentation {

class QvAppIcon;
class QvLabel;

/// The label of one tab: the icon, a gap of 12 when both show, and the
/// text (left out on phones with `hideTextOnPhone`). With
/// `showErrorBadge` a 16 high "!" badge (key "QvTabErrorBadge") sits on
/// the top-left corner, 3 to the left and 8 up.
class QvTab : public QWidget
{
    Q_OBJECT

public:
    QvTab(std::optional<AppIcons> icon, const QString &text, bool hideTextOnPhone = false,
          bool showErrorBadge = false, QWidget *parent = nullptr);

    QvLabel *textLabel() const { return m_text; }
    QWidget *errorBadge() const { return m_badge; }
    /// Colours for the selected or the unselected tab.
    void setSelected(bool selected);
    void adaptToWindow(QSize window);

private:
    QvAppIcon *m_icon = nullptr;
    QvLabel *m_text = nullptr;
    QWidget *m_gap = nullptr;
    QWidget *m_badge = nullptr;
    bool m_hideTextOnPhone;
};

/// A row of tabs with the indicator under the current one, over a 1 px
/// rule in the secondary header colour along the bar's whole width. A page
/// gives it the page's full width: the tabs start where the page's content
/// starts, or, with `setCentredWidth`, share a centred strip of that width.
class QvTabBar : public QWidget
{
    Q_OBJECT

public:
    explicit QvTabBar(std::vector<QvTab *> tabs, QWidget *parent = nullptr);

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QvTab *tab(int index) const { return m_tabs.at(static_cast<std::size_t>(index)); }
    void setCentredWidth(int width);

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTabs();

    std::vector<QvTab *> m_tabs;
    int m_current = 0;
    std::optional<int> m_centredWidth;
};

} // namespace orbilume::presentation
