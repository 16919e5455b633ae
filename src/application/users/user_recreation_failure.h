#pragma once

#include "application/utils/update_state.h"
#include "domain/orbilume_system/user.h"

#include <QString>

namespace orbilume::application {

/// A password change that re-created the user failed after the user had been
/// deleted: the screen names the account that is now missing.
class UserRecreationFailure : public UpdateFailure<domain::User>
{
public:
    UserRecreationFailure(QString username, domain::DomainError error)
        : UpdateFailure(error)
        , username(std::move(username))
    {}

    const QString username;

protected:
    bool equalFields(const UpdateState<domain::User> &other) const override
    {
        return UpdateFailure::equalFields(other)
               && username == static_cast<const UserRecreationFailure &>(other).username;
    }
};

} // namespace orbilume::application
