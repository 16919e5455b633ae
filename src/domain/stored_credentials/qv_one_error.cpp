/*
 * Names the two login failures, as a `QString` and as the exception's text.
 */
#include "qv_one_error.h"

namespace orbilume::domain {

QString toString(QvOneError error)
{
    return error == QvOneError::communication ? QStringLiteral("QvOneError.communication")
                                              : QStringLiteral("QvOneError.reLoginNecessary");
}

const char *QvOneException::what() const noexcept
{
    // String literals outlive the exception and need no allocation in this `noexcept` function.
    return error == QvOneError::communication ? "QvOneException(QvOneError.communication)"
                                              : "QvOneException(QvOneError.reLoginNecessary)";
}

} // namespace orbilume::domain
