#pragma once

#include "presentation/kit/app_icons.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QSpacerItem;

namespace orbilume::presentation {

class QvIconButton;
class QvLabel;
class QvTextIconButton;

/// A title and a subtitle, left-aligned, scaled down (never up) to fit:
/// the large styles on tablet-sized windows, the smaller ones elsewhere.
class QvAppBarTitle : public QWidget
{
    Q_OBJECT

public:
    explicit QvAppBarTitle(const QString &title = {}, const QString &subtitle = {},
                           QWidget *parent = nullptr);

    /// Takes the styles for a window of this size.
    void adaptToWindow(QSize window);
    /// Replaces the title (a page whose object is renamed follows it).
    void setTitle(const QString &title);
    /// Replaces the subtitle; an empty one hides it.
    void setSubtitle(const QString &subtitle);

private:
    QvLabel *m_title = nullptr;
    QvLabel *m_subtitle = nullptr;
    QSpacerItem *m_subtitleGap = nullptr;
};

/// An app-bar action: a text-icon button whose label is left out on phones.
class QvAppBarActionButton : public QWidget
{
    Q_OBJECT

public:
    QvAppBarActionButton(const QString &label, AppIcons icon, std::function<void()> onTap,
                         QWidget *parent = nullptr);

    QvTextIconButton *button() const { return m_button; }
    void adaptToWindow(QSize window);

private:
    QvTextIconButton *m_button;
};

/// What an app bar shows.
struct QvAppBarOptions
{
    bool showBackButton = false;
    /// What the back arrow does; without it the arrow pops the bar's page
    /// from the nearest router.
    std::function<void()> onBack = {};
    QString title = {};
    QString subtitle = {};
    QString infoText = {};
    /// Replaces the title made from `title` and `subtitle`; the bar takes it.
    QvAppBarTitle *titleWidget = nullptr;
    /// The action buttons, the first one outermost right; the bar takes them.
    std::vector<QWidget *> actions = {};
};

/// The top bar of every page: 84 high on the surface colour, with the back
/// arrow (key "AppBarBackButton"), the title at the start, the information
/// text and up to four keyed actions at the right ("AppBarActionButton" for
/// the rightmost, then "AppBarSecondActionButton", "AppBarThirdActionButton",
/// "AppBarFourthActionButton", and "AppBarDefaultButton" for any further).
class QvAppBar : public QWidget
{
    Q_OBJECT

public:
    explicit QvAppBar(QvAppBarOptions options, QWidget *parent = nullptr);

    static constexpr int kHeight = 84;
    /// The key of the wrapper of the action at `index` in the actions.
    static QString actionKey(std::size_t index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void adaptToWindow();

    QvIconButton *m_back = nullptr;
    QSpacerItem *m_leading = nullptr;
    QSpacerItem *m_titleGap;
    QSpacerItem *m_trailing;
    QvAppBarTitle *m_title = nullptr;
    std::vector<QWidget *> m_actions;
    std::optional<QSize> m_window;
};

} // namespace orbilume::presentation
