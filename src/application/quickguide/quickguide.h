#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <map>

namespace orbilume::application {

/// Opens the product's quick guide in the user's language, or the English
/// one where there is none for that language.
class Quickguide
{
public:
    /// `addresses` by language code; `launch` opens an address in the
    /// system browser and answers whether it did.
    Quickguide(std::map<QString, QUrl> addresses, std::function<bool(const QUrl &)> launch);

    /// The locale name up to its first "_" ("de_DE" gives "de").
    static QString languageCode(const QString &localeName);

    /// Whether there is a quick guide at all.
    bool isAvailable() const { return !m_addresses.empty(); }
    /// The address for `languageCode`, else the English one; empty without either.
    QUrl getQuickGuideUrl(const QString &languageCode) const;
    /// Opens the quick guide for `localeName`; a failed launch is ignored.
    void openQuickguide(const QString &localeName) const;

private:
    std::map<QString, QUrl> m_addresses;
    std::function<bool(const QUrl &)> m_launch;
};

} // namespace orbilume::application
