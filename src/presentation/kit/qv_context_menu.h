#pragma once

#include "presentation/kit/app_icons.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace orbilume::presentation {

/// One entry of a context menu.
struct QvContextMenuEntryInformation
{
    QString key;
    QString label;
    std::optional<AppIcons> icon = std::nullopt;
    std::function<void()> onTap = {};
    bool enabled = true;
    /// A filled circle of this colour at the right end (a group's colour).
    std::optional<QColor> dotColor = std::nullopt;
    /// An entry that removes something: drawn in the error colour.
    bool destructive = false;
};

/// A titled list of entries, in display order.
struct QvContextMenuList
{
    QString title;
    std::vector<QvContextMenuEntryInformation> entries;
};

/// One row of a context menu: the label taking the free width and the
/// optional 16 px icon or colour dot at the right end, keyed by the
/// entry's key; a destructive entry in the error colour. A press spreads an ink from where it lands
/// over 200 ms. A disabled row is dimmed and ignores the pointer.
class QvContextMenuEntry : public QWidget
{
    Q_OBJECT

public:
    explicit QvContextMenuEntry(QvContextMenuEntryInformation information,
                                QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QvContextMenuEntryInformation m_information;
    bool m_hovered = false;
    QPointF m_inkCentre;
    QVariantAnimation *m_ink;
};

/// The titled lists of a menu (key "QvContextMenu"): for each list its
/// header, its entries with dividers between them and a gap of 12
/// (scaled); then `otherWidgets`, and the footer text when given. The items
/// scroll; the footer stays below them. The first header stands on the line
/// of a side sheet's heading, beside the sheet's close control.
class QvContextMenu : public QWidget
{
    Q_OBJECT

public:
    static QvContextMenu *withMenuList(const std::vector<QvContextMenuList> &lists,
                                       const QString &footerText = {},
                                       std::vector<QWidget *> otherWidgets = {});

    /// Shows the menu in a side sheet at the right edge of `context`'s window
    /// and completes when the sheet closes.
    static QCoro::Task<> right(QPointer<QWidget> context, std::vector<QvContextMenuList> lists,
                               QString footerText = {}, std::vector<QWidget *> otherWidgets = {});

private:
    explicit QvContextMenu(QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
