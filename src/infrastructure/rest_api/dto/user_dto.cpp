/*
 * Generates the members of the session, refused-login and user account objects declared in the
 * header.
 */
#include "user_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(SessionDto)
ORBILUME_DTO_DEFINE(AuthFailure)
ORBILUME_DTO_DEFINE(User)
ORBILUME_DTO_DEFINE(UserList)

} // namespace orbilume::infrastructure::dto
