#pragma once

#include "presentation/kit/app_icons.h"
#include "presentation/kit/qv_text_style.h"

#include <QWidget>

#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvLabel;

/// The tile frame: the content centred, between the single-column width
/// limits (or the double ones), with the tile padding (or the list-entry
/// padding for double width) and the tile border, darker when selected.
class QvTile : public QWidget
{
    Q_OBJECT

public:
    QvTile(QWidget *child, bool isSelected = false, bool isDoubleWidth = false,
           std::optional<QMargins> padding = std::nullopt, QWidget *parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isSelected;
};

/// The colour styles of a tile icon; the system uses only `inverted`.
enum class QvTileIconStyle
{
    primary,
    secondary,
    outlined,
    inverted,
};

/// A 41 x 41 square with the icon, or the first two characters of `text`,
/// in the style's colours; on the success colour when highlighted.
class QvTileIcon : public QWidget
{
    Q_OBJECT

public:
    QvTileIcon(std::optional<AppIcons> icon, const QString &text = {}, bool isHighlighted = false,
               QvTileIconStyle style = QvTileIconStyle::inverted, QWidget *parent = nullptr);

    /// What is drawn instead of an icon: at most the first two characters.
    static QString shownText(const QString &text);
    QColor backgroundColor() const;
    QColor foregroundColor() const;

    QSize sizeHint() const override { return {41, 41}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<AppIcons> m_icon;
    QString m_text;
    bool m_isHighlighted;
    QvTileIconStyle m_style;
};

/// What an information tile shows.
struct QvInfoTileOptions
{
    QString title;
    QString text;
    std::optional<AppIcons> icon = std::nullopt;
    /// Usually a button; the tile takes it.
    QWidget *action = nullptr;
    /// The row layout (no icon) instead of the column layout.
    bool isRowLayout = false;
};

/// A notice on the information-tile background: in the column layout the
/// icon beside a column of title, text and action; in the row layout the
/// title and text beside the action, without icon.
class QvInfoTile : public QWidget
{
    Q_OBJECT

public:
    explicit QvInfoTile(QvInfoTileOptions options, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The information tiles for empty lists.
struct QvEmptyListTiles
{
    /// With `showCreateButton`, "Create group" (key
    /// "GroupOverviewCreateGroupButton") calls `onCreateGroup`.
    static QvInfoTile *noGroups(const l10n::AppLocalizations &texts, bool showCreateButton,
                                std::function<void()> onCreateGroup = {});
    static QvInfoTile *noFilteredGroups(const l10n::AppLocalizations &texts);
    static QvInfoTile *noFilteredScenes(const l10n::AppLocalizations &texts);
    static QvInfoTile *noFilteredSensors(const l10n::AppLocalizations &texts);
    static QvInfoTile *noRoomsWarning(const l10n::AppLocalizations &texts);
};

/// A small badge: the text on an 18 high pill of radius 9, on the error
/// colour or the success colour, with `verticalMargin` above and below.
class QvInfoBubble : public QWidget
{
    Q_OBJECT

public:
    QvInfoBubble(const QString &text, bool isError, std::optional<qreal> verticalMargin = {},
                 std::optional<qreal> fontSize = {}, QWidget *parent = nullptr);

    QColor fillColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QvTextStyle style() const;

    QString m_text;
    bool m_isError;
    qreal m_verticalMargin;
    std::optional<qreal> m_fontSize;
};

/// Two soft-wrapped lines at most, with an ellipsis when cut.
class QvFreeText : public QWidget
{
    Q_OBJECT

public:
    QvFreeText(const QString &text, const QvTextStyle &style, QWidget *parent = nullptr);
    QvLabel *label() const { return m_label; }

private:
    QvLabel *m_label;
};

} // namespace orbilume::presentation
