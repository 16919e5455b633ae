/*
 * Keeps the accounts in a map by name and guards the administrator's entry: the constructor
 * creates it, add() keeps it super user and remove() refuses it.
 */
#include "user_accounts.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

UserAccounts::UserAccounts(QString administratorPassword)
{
    m_users[administrator()] = StandInUser{std::move(administratorPassword), true, {}};
}

QString UserAccounts::administrator()
{
    return u"administrator"_s;
}

void UserAccounts::add(const QString &name, StandInUser user)
{
    if (name == administrator()) {
        user.superUser = true;
    }
    m_users[name] = std::move(user);
}

const StandInUser *UserAccounts::find(const QString &name) const
{
    // The pointer refers into the map and stays valid until that account is removed.
    const auto it = m_users.find(name);
    return it == m_users.end() ? nullptr : &it->second;
}

StandInUser *UserAccounts::find(const QString &name)
{
    const auto it = m_users.find(name);
    return it == m_users.end() ? nullptr : &it->second;
}

bool UserAccounts::remove(const QString &name)
{
    return name != administrator() && m_users.erase(name) > 0;
}

} // namespace orbilume::tools
