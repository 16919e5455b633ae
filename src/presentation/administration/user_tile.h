#pragma once

#include "domain/orbilume_system/user.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// One row of the user list, 100 high with a separator below (and above
/// when it is the first): the role's icon, the user name (key
/// "UserTileName"), for the administrator the "ONLINE" badge, the role
/// (key "UserTileRole") and an arrow. Without a user it is the loading
/// placeholder, dimmed and not taking input.
class UserTile : public QAbstractButton
{
    Q_OBJECT

public:
    UserTile(const l10n::AppLocalizations &texts, std::optional<domain::User> user, bool loading,
             bool first, std::function<void()> onTap, QWidget *parent = nullptr);

    static QString roleName(const l10n::AppLocalizations &texts, domain::UserRole role);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_first;
};

} // namespace orbilume::presentation
