#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orbilume::presentation {

/// The segments of a segmented button, by index. Exactly one segment is
/// selected once one was chosen: choosing another replaces it, and the
/// selected one cannot be deselected. It keeps its selection until it is
/// made anew.
class QvSegmentedButtonBase : public QWidget
{
    Q_OBJECT

public:
    QvSegmentedButtonBase(const QStringList &labels, std::optional<int> selected,
                          std::function<void(int)> onSelected, QWidget *parent);

    std::optional<int> selectedIndex() const { return m_selected; }
    QWidget *segment(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void choose(int index);

    std::vector<QWidget *> m_segments;
    std::optional<int> m_selected;
    std::function<void(int)> m_onSelected;
};

/// A segmented button over values of T, in the order of `options`.
template<typename T>
class QvSegmentedButton : public QvSegmentedButtonBase
{
public:
    using Options = std::vector<std::pair<QString, T>>;

    QvSegmentedButton(Options options, const std::optional<T> &initialSelection,
                      std::function<void(T)> onSelectionChanged, QWidget *parent = nullptr)
        : QvSegmentedButtonBase(
            labels(options), indexOf(options, initialSelection),
            [options, onSelectionChanged](int index) {
                if (onSelectionChanged) {
                    onSelectionChanged(options[index].second);
                }
            },
            parent)
        , m_options(std::move(options))
    {}

    std::optional<T> selection() const
    {
        const auto index = selectedIndex();
        return index ? std::optional<T>(m_options[*index].second) : std::nullopt;
    }

private:
    static QStringList labels(const Options &options)
    {
        QStringList result;
        for (const auto &option : options) {
            result.append(option.first);
        }
        return result;
    }
    static std::optional<int> indexOf(const Options &options, const std::optional<T> &value)
    {
        for (size_t i = 0; value && i < options.size(); ++i) {
            if (options[i].second == *value) {
                return static_cast<int>(i);
            }
        }
        return std::nullopt;
    }

    Options m_options;
};

} // namespace orbilume::presentation
