#include "acceptance_protocol_pdf_creator.h"

#include "pdf_document_canvas.h"
#include "protocol_context.h"
#include "protocol_document.h"
#include "protocol_version.h"

#include "application/platform_interfaces/platform_info.h"
#include "core/clock.h"
#include "core/event_loop.h"
#include "l10n/app_localizations.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace orbilume::infrastructure {

namespace {

/// The document could not be written.
class ProtocolWriteError : public std::runtime_error
{
public:
    ProtocolWriteError(const QString &path, const QString &reason)
        : std::runtime_error("The report " + path.toStdString()
                             + " cannot be written: " + reason.toStdString())
    {}
};

} // namespace

AcceptanceProtocolPdfCreator::AcceptanceProtocolPdfCreator(
    std::shared_ptr<application::PlatformInfo> platformInfo, Texts texts, core::Clock &clock,
    Options options)
    : m_platformInfo(std::move(platformInfo))
    , m_texts(std::move(texts))
    , m_options(std::move(options))
    , m_creationTime(clock.now().toLocalTime())
{}

QString AcceptanceProtocolPdfCreator::documentsFolder() const
{
    return m_options.documentsFolder.isEmpty()
               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
               : m_options.documentsFolder;
}

QCoro::Task<QString>
AcceptanceProtocolPdfCreator::createDocument(domain::AcceptanceProtocolData data,
                                             domain::AcceptanceProtocolMetaData metaData)
{
    auto alive = m_lifetime.token();
    const QString folder = documentsFolder();
    auto reading = m_platformInfo->appVersion();
    const QString appVersion = co_await reading;
    alive.ensure();
    // Reading the fonts and pictures and making the sections each take a
    // turn of the event loop of their own, as the pages do.
    co_await core::skipFrame();
    alive.ensure();
    const std::shared_ptr<const l10n::AppLocalizations> texts = m_texts();
    const ProtocolAssets assets(m_options.assets);
    const PdfFonts fonts(assets.families());

    const QString version = protocolVersionString(metaData.name, m_creationTime);
    const ProtocolContext context{
        .data = data,
        .metaData = metaData,
        .texts = *texts,
        .fonts = fonts,
        .styles = {},
        .appVersion = appVersion,
        .versionString = version,
        .signatureTimestamp = protocolSignatureTimestamp(m_creationTime),
        .brightnessType = domain::Brightness::type(),
    };
    const ProtocolPageDecoration decoration(
        fonts, QSizeF(assets.images().logo.size()),
        texts->simple_text_constant_version() + QStringLiteral(": ") + version,
        texts->simple_text_constant_acceptance_protocol_disclaimer());
    co_await core::skipFrame();
    alive.ensure();
    const std::vector<PdfPageGroup> groups = protocolPageGroups(context);
    const int unitsPerTurn = m_options.unitsPerTurn;

    // The footers name the page count: count the pages first.
    PdfFlow counting(fonts, decoration, groups);
    while (counting.advance(unitsPerTurn)) {
        co_await core::skipFrame();
        alive.ensure();
    }

    const QString path = QDir(folder).filePath(protocolFileName(version));
    if (!QDir().mkpath(folder)) {
        throw ProtocolWriteError(path, QStringLiteral("the folder cannot be made"));
    }
    QByteArray bytes;
    {
        QBuffer sink(&bytes);
        sink.open(QIODevice::WriteOnly);
        PdfDocumentCanvas canvas(&sink, assets.fontFiles(), assets.images(),
                                 texts->simple_text_constant_acceptance_protocol());
        PdfFlow drawing(fonts, decoration, groups, &canvas, counting.pages());
        while (drawing.advance(unitsPerTurn)) {
            co_await core::skipFrame();
            alive.ensure();
        }
        if (!canvas.finish()) {
            throw ProtocolWriteError(path, QStringLiteral("the document cannot be made"));
        }
    }
    // Writing waits until the disk holds the file, which on a busy disk
    // takes long: it runs on a worker thread, which makes, writes and
    // commits the file itself, so a writer released meanwhile touches none
    // of it and the complete file still takes its place.
    auto writing = QtConcurrent::run([path, bytes] {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
            || !file.commit()) {
            return file.errorString();
        }
        return QString();
    });
    const QString failure = co_await writing;
    alive.ensure();
    if (!failure.isEmpty()) {
        throw ProtocolWriteError(path, failure);
    }
    co_return path;
}

} // namespace orbilume::infrastructure
