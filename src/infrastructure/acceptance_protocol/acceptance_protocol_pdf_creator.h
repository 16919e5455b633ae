#pragma once

#include "protocol_assets.h"

#include "core/lifetime.h"
#include "domain/documents/acceptance_protocol_creator.h"

#include <QDateTime>

#include <functional>
#include <memory>

namespace orbilume::core {
class Clock;
}

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::application {
class PlatformInfo;
}

namespace orbilume::infrastructure {

/// Writes the acceptance protocol as a PDF file into the documents folder.
/// The writer takes the time once, when it is made: every document it writes
/// carries that time in its version, its file name and its signature date.
/// Layout and painting go on in small turns of the event loop, the page
/// count first, then the pages; the file is written beside its place and
/// takes the place of an older one only once it is complete.
class AcceptanceProtocolPdfCreator final : public domain::AcceptanceProtocolCreator
{
public:
    struct Options
    {
        ProtocolAssetPaths assets = ProtocolAssetPaths::programAssets();
        /// Empty for the platform's documents folder.
        QString documentsFolder;
        /// Units laid out per turn of the event loop.
        int unitsPerTurn = 12;
    };
    /// The texts of the current language, asked at the start of each document.
    using Texts = std::function<std::shared_ptr<const l10n::AppLocalizations>()>;

    AcceptanceProtocolPdfCreator(std::shared_ptr<application::PlatformInfo> platformInfo,
                                 Texts texts, core::Clock &clock, Options options);

    QCoro::Task<QString> createDocument(domain::AcceptanceProtocolData data,
                                        domain::AcceptanceProtocolMetaData metaData) override;

    const QDateTime &creationTime() const { return m_creationTime; }

private:
    QString documentsFolder() const;

    std::shared_ptr<application::PlatformInfo> m_platformInfo;
    Texts m_texts;
    Options m_options;
    QDateTime m_creationTime;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
