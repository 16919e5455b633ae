#pragma once

#include "infrastructure/rest_api/dto/dto_support.h"

#include <QString>
#include <QTest>

#include <nlohmann/json.hpp>

namespace orbilume::test {

using Json = infrastructure::dto::Json;

inline Json parse(const QString &text)
{
    return Json::parse(text.toStdString());
}

inline QString dumped(const Json &json)
{
    return QString::fromStdString(json.dump());
}

/// Decodes the JSON as a T and encodes it again.
template<typename T>
QString reencoded(const Json &json)
{
    return dumped(T::fromJson(json).toJson());
}

using Reencode = QString (*)(const Json &);

/// "type", "argument" or "union": the kind of failure of decoding, or "none".
inline QString failureKind(Reencode reencode, const Json &json)
{
    try {
        reencode(json);
    } catch (const infrastructure::dto::JsonTypeError &) {
        return QStringLiteral("type");
    } catch (const infrastructure::dto::JsonArgumentError &) {
        return QStringLiteral("argument");
    } catch (const infrastructure::dto::UnionDecodingError &) {
        return QStringLiteral("union");
    }
    return QStringLiteral("none");
}

using ReencoderLookup = Reencode (*)(const QString &className);

/// The body of a re-encoding table (columns className, input, output): the
/// input decoded as the named class and encoded again gives the output.
inline void checkReencoding(ReencoderLookup reencoderOf)
{
    QFETCH(QString, className);
    QFETCH(QString, input);
    QFETCH(QString, output);
    const Reencode reencode = reencoderOf(className);
    QVERIFY(reencode);
    QCOMPARE(reencode(parse(input)), output);
}

/// The body of a decoding-failure table (columns className, input, kind).
inline void checkDecodingFailure(ReencoderLookup reencoderOf)
{
    QFETCH(QString, className);
    QFETCH(QString, input);
    QFETCH(QString, kind);
    const Reencode reencode = reencoderOf(className);
    QVERIFY(reencode);
    QCOMPARE(failureKind(reencode, parse(input)), kind);
}

} // namespace orbilume::test
