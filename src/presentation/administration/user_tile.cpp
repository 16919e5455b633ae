/*
 * Builds one row as a button whose icon and labels are child widgets, while the pressed background
 * and the separator lines are painted by the button itself. The same constructor makes the real
 * row and the loading placeholder, depending on whether a user is given and whether loading is
 * set. The children cover the whole button, so clicks depend on the mouse passing through them.
 */
#include "user_tile.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

namespace {

constexpr int kHeight = 100;

} // namespace

UserTile::UserTile(const l10n::AppLocalizations &texts, std::optional<domain::User> user,
                   bool loading, bool first, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
    , m_first(first)
{
    setObjectName(user ? QStringLiteral("UserTile-") + user->username().text()
                       : QStringLiteral("UserTilePlaceholder"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setEnabled(!loading);
    // Calling an empty function would throw, so the placeholder, which is given none, stays
    // unconnected.
    if (onTap) {
        connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
    }
    const bool admin = user && user->role() == domain::UserRole::admin;
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(16);
    // The columns share the spare width as 1, 3, 1 and 3 parts of 8; the arrow at the end has no
    // share.
    row->addWidget(new QvAppIcon(admin ? AppIcons::userAdmin : AppIcons::userController, 32), 1,
                   Qt::AlignLeft | Qt::AlignVCenter);
    auto *name = new QvLabel(user ? user->username().text() : QString(), qvTheme().texts.tileTitle);
    name->setObjectName(QStringLiteral("UserTileName"));
    row->addWidget(name, 3);
    // The slot is added even without a badge, so that the role column starts at the same place in
    // each row.
    auto *badgeSlot = new QWidget;
    auto *badgeRow = new QHBoxLayout(badgeSlot);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    if (admin) {
        badgeRow->addWidget(new QvInfoBubble(texts.simple_text_constant_online(), false), 0,
                            Qt::AlignLeft | Qt::AlignVCenter);
    }
    row->addWidget(badgeSlot, 1);
    auto *role =
        new QvLabel(user ? roleName(texts, user->role()) : QString(), qvTheme().texts.listEntry);
    role->setObjectName(QStringLiteral("UserTileRole"));
    row->addWidget(role, 3);
    row->addWidget(new QvAppIcon(AppIcons::arrowRight2, 16));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *shimmer = new QvShimmer(content, loading, loading);
    // Lets the mouse through to the button beneath once loading is over; otherwise this widget
    // would receive the presses and the row would not react.
    shimmer->setAttribute(Qt::WA_TransparentForMouseEvents, !loading);
    layout->addWidget(shimmer);
}

QString UserTile::roleName(const l10n::AppLocalizations &texts, domain::UserRole role)
{
    // Any role other than admin is named as controller.
    return role == domain::UserRole::admin ? texts.user_management_role_admin()
                                           : texts.user_management_role_controller();
}

QSize UserTile::sizeHint() const
{
    return {400, kHeight};
}

void UserTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The fill has to come before the lines, or it would cover them while the row is pressed.
    if (isDown()) {
        painter.fillRect(rect(), qvTheme().colors.muted);
    }
    painter.setPen(QPen(qvTheme().dividerColor, 1));
    // The last pixel row inside the tile: y is 99 at a height of 100.
    painter.drawLine(0, height() - 1, width(), height() - 1);
    // Later rows already have the line of the row above them, so a top line there would double it.
    if (m_first) {
        painter.drawLine(0, 0, width(), 0);
    }
}

} // namespace orbilume::presentation
