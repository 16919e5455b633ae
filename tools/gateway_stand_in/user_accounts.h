#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace orbilume::tools {

/// One user account of the stand-in.
struct StandInUser
{
    QString password;
    bool superUser = false;
    QStringList accessList;
};

/// The gateway's user accounts: "administrator" is always there, as the super
/// user; further users sign requests with their own passwords.
class UserAccounts
{
public:
    explicit UserAccounts(QString administratorPassword);

    static QString administrator();

    /// Adds or replaces `name`; the administrator stays the super user.
    void add(const QString &name, StandInUser user);
    const StandInUser *find(const QString &name) const;
    StandInUser *find(const QString &name);
    bool remove(const QString &name);
    /// Every account by name.
    const std::map<QString, StandInUser> &all() const { return m_users; }

private:
    std::map<QString, StandInUser> m_users;
};

} // namespace orbilume::tools
