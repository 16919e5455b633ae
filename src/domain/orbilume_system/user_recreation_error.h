#pragma once

#include "domain/domain_error.h"

#include <QString>

#include <string>

namespace orbilume::domain {

/// A password change by re-creating the user deleted the user, but the
/// gateway refused to create it again: the account named here is gone.
class UserRecreationError : public DomainErrorException
{
public:
    UserRecreationError(QString username, DomainError error)
        : DomainErrorException(error)
        , username(std::move(username))
        , m_what("The user " + this->username.toStdString()
                 + " was deleted but could not be created again")
    {}
    const char *what() const noexcept override { return m_what.c_str(); }

    QString username;

private:
    std::string m_what;
};

} // namespace orbilume::domain
