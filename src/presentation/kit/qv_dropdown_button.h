#pragma once

#include "presentation/kit/app_icons.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace orbilume::presentation {

class QvLabel;

/// The field of a dropdown: the current entry's text (or the hint) and an
/// arrow; a press opens the menu of entries under it. A chosen entry is
/// reported by index; the field keeps showing the parent's value until the
/// parent passes a new one.
class QvDropdownField : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Arrow
    {
        sharp,   ///< the platform's drop-down arrow, muted
        appIcon, ///< the kit's arrowDown2 pictogram
    };

    QvDropdownField(QStringList entries, std::optional<int> current, QString hint, Arrow arrow,
                    std::function<void(int)> onChosen, QWidget *parent = nullptr);

    void setCurrent(std::optional<int> current);
    /// Replaces the entries (and their object names); the menu shows them
    /// from its next opening.
    void setEntries(QStringList entries, QStringList keys);
    /// Object names of the menu's entries, in entry order (by default
    /// "QvDropdownEntry_<index>").
    void setEntryKeys(QStringList keys);
    /// Pictures of the menu's entries, in entry order, in the primary colour.
    void setEntryIcons(std::vector<AppIcons> icons);
    /// A picture shown after the hint (a field that always shows its hint).
    void setHintIcon(std::optional<AppIcons> icon);
    /// The open menu, or null.
    QMenu *menu() const { return m_menu; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *e) override;

private:
    void open();

    QStringList m_entries;
    QStringList m_entryKeys;
    std::vector<AppIcons> m_entryIcons;
    std::optional<AppIcons> m_hintIcon;
    std::optional<int> m_current;
    QString m_hint;
    Arrow m_arrow;
    std::function<void(int)> m_onChosen;
    QMenu *m_menu = nullptr;
};

/// An entry of a dropdown: its value (none: choosing it does nothing), its
/// text and the object name of its menu entry (empty: "QvDropdownEntry_<index>").
template<typename T>
struct QvDropdownItem
{
    std::optional<T> value;
    QString text;
    QString key = {};
};

namespace detail {

template<typename T>
QStringList dropdownTexts(const std::vector<QvDropdownItem<T>> &items)
{
    QStringList texts;
    for (const auto &item : items) {
        texts.append(item.text);
    }
    return texts;
}

template<typename T>
QStringList dropdownKeys(const std::vector<QvDropdownItem<T>> &items)
{
    QStringList keys;
    for (const auto &item : items) {
        keys.append(item.key.isEmpty()
                        ? QStringLiteral("QvDropdownEntry_") + QString::number(keys.size())
                        : item.key);
    }
    return keys;
}

template<typename T>
std::optional<int> dropdownIndex(const std::vector<QvDropdownItem<T>> &items, const T &value)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].value == value) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

template<typename T>
std::function<void(int)> dropdownChoice(const std::vector<QvDropdownItem<T>> &items,
                                        std::function<void(T)> onChanged)
{
    return [items, onChanged](int index) {
        if (items[index].value && onChanged) {
            onChanged(*items[index].value);
        }
    };
}

} // namespace detail

/// The plain dropdown, stretched to the width it gets, with a muted arrow.
template<typename T>
class QvDropdownButton : public QvDropdownField
{
public:
    QvDropdownButton(const T &value, std::vector<QvDropdownItem<T>> items,
                     std::function<void(T)> onChanged, const QString &hint = {},
                     QWidget *parent = nullptr)
        : QvDropdownField(detail::dropdownTexts(items), detail::dropdownIndex(items, value), hint,
                          Arrow::sharp, detail::dropdownChoice(items, std::move(onChanged)), parent)
        , m_items(std::move(items))
    {
        setEntryKeys(detail::dropdownKeys(m_items));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    /// The parent's value of its new build.
    void setValue(const T &value) { setCurrent(detail::dropdownIndex(m_items, value)); }

private:
    std::vector<QvDropdownItem<T>> m_items;
};

/// The dropdown in a frame (2 px, radius 10) with an optional small label
/// above. With exactly one entry it is no dropdown at all, only that entry's
/// text, and it cannot be opened.
class QvBorderedDropdownFrame : public QWidget
{
    Q_OBJECT

public:
    QvBorderedDropdownFrame(const std::optional<QString> &label, QStringList entries,
                            std::optional<int> current, std::function<void(int)> onChosen,
                            QWidget *parent = nullptr);

    /// The field that opens the menu; null with a single entry.
    QvDropdownField *field() const { return m_field; }
    void setCurrent(std::optional<int> current);
    /// Replaces the entries (and their object names); the menu shows them
    /// from its next opening.
    void setEntries(QStringList entries, QStringList keys);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_entries;
    QvDropdownField *m_field = nullptr;
    QvLabel *m_single = nullptr;
};

template<typename T>
class QvBorderedDropdownButton : public QvBorderedDropdownFrame
{
public:
    QvBorderedDropdownButton(const T &value, std::vector<QvDropdownItem<T>> items,
                             std::function<void(T)> onChanged,
                             const std::optional<QString> &label = std::nullopt,
                             QWidget *parent = nullptr)
        : QvBorderedDropdownFrame(label, detail::dropdownTexts(items),
                                  detail::dropdownIndex(items, value),
                                  detail::dropdownChoice(items, std::move(onChanged)), parent)
        , m_items(std::move(items))
    {
        if (field() != nullptr) {
            field()->setEntryKeys(detail::dropdownKeys(m_items));
        }
    }

    void setValue(const T &value) { setCurrent(detail::dropdownIndex(m_items, value)); }

private:
    std::vector<QvDropdownItem<T>> m_items;
};

} // namespace orbilume::presentation
