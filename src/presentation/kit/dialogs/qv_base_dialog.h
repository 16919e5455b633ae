#pragma once

#include "presentation/kit/app_icons.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/qv_text_style.h"

#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

namespace orbilume::presentation {

class QvAppIcon;
class QvLabel;

/// What a dialog frame shows.
struct QvBaseDialogOptions
{
    QString title = {};
    /// The subtitle; empty means none.
    QString text = {};
    /// The dialog's own content (usually a `QvDialogButtons`); the dialog takes it.
    QWidget *content = nullptr;
    bool showCloseButton = false;
    bool centered = false;
    std::optional<AppIcons> icon = std::nullopt;
    /// As high as its content and scrollable; otherwise the content fills the height.
    bool shrinkWrap = true;
};

/// The frame of every dialog (key "QvDialog"): the surface with corners of
/// radius 20 and, inside a margin of 32 (phones) or 40, the icon, the title
/// (with the close button), the subtitle and the content, in a column that
/// is centred or starts at the left. It follows the size of its window.
class QvBaseDialog : public QWidget
{
    Q_OBJECT

public:
    explicit QvBaseDialog(QvBaseDialogOptions options, QWidget *parent = nullptr);

    /// Ends the route of the dialog that holds `inside`, without a result.
    static void close(const QWidget *inside);
    /// Ends the route of the dialog that holds `inside` with `value`, which
    /// its opener awaits as a T.
    template<typename T>
    static void closeWithResult(T value, const QWidget *inside)
    {
        QvOverlayHost::popRouteOf(inside, std::move(value));
    }

    /// Whether back navigation (Esc) may end the dialog; true by default.
    bool allowsBackNavigation() const { return m_allowsBackNavigation; }

    QWidget *content() const { return m_content; }
    /// Replaces the title (a dialog that follows a state renames itself);
    /// an empty title takes no room.
    void setTitle(const QString &title);
    /// Puts `content` in place of the current content (which is deleted).
    void setContent(QWidget *content);

    /// Takes paddings, gaps and text styles for a window of this size.
    void adaptToWindow(QSize window);
    /// The title style of a dialog in a window of this size.
    static const QvTextStyle &titleStyle(QSize window);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void setAllowsBackNavigation(bool allowed) { m_allowsBackNavigation = allowed; }
    /// A dialog whose content has texts of its own restyles them here,
    /// after the frame has taken the styles for `window` (also on a theme
    /// change).
    virtual void contentAdaptsTo(QSize window) { Q_UNUSED(window) }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyGaps();

    QvBaseDialogOptions m_options;
    bool m_allowsBackNavigation = true;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body;
    QVBoxLayout *m_column;
    QvLabel *m_title;
    QvLabel *m_subtitle = nullptr;
    QWidget *m_content = nullptr;
    std::optional<QSize> m_window;
    int m_gap = 0;
};

} // namespace orbilume::presentation
