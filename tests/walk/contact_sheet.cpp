/*
 * Gathers a walk's pictures in memory by step and variant and renders them as one HTML table. A
 * process that walked one variant calls writeVariant, which saves its entries as a JSON part,
 * reads back the parts in the folder and renders them merged. A lock file spans these steps, so
 * that processes running at the same time take turns. Rows and columns follow the order in which
 * add first met each step and variant.
 */
#include "contact_sheet.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>

namespace orbilume::walk {

namespace {

// readParts finds parts by this ending, so the two must change together. The variant "dark" gives
// "dark.sheet.json".
QString partName(const QString &variant)
{
    return variant + QStringLiteral(".sheet.json");
}

/// The parts of the sheet in the folder, in the order of their columns.
QList<QJsonObject> readParts(const QDir &folder)
{
    QList<QJsonObject> parts;
    for (const QString &name : folder.entryList({QStringLiteral("*.sheet.json")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        // A part that cannot be opened is skipped. Content that does not parse gives an empty
        // object, which sorts as column 0 and brings no pictures.
        if (file.open(QIODevice::ReadOnly)) {
            parts.append(QJsonDocument::fromJson(file.readAll()).object());
        }
    }
    // Columns 2, 0, 1 come out as 0, 1, 2; being stable, the sort keeps parts with equal columns
    // in the folder's order.
    std::ranges::stable_sort(parts, {}, [](const QJsonObject &part) {
        return part.value(QStringLiteral("column")).toInt();
    });
    return parts;
}

// QSaveFile replaces the target on commit, so a write that fails halfway leaves the earlier file
// intact.
bool saveFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) >= 0 && file.commit();
}

} // namespace

ContactSheet::ContactSheet(QDir folder)
    : m_folder(std::move(folder))
{}

void ContactSheet::add(const QString &step, const QString &variant, const QString &file,
                       const Marks &marks)
{
    if (!m_steps.contains(step)) {
        m_steps.append(step);
    }
    if (!m_variants.contains(variant)) {
        m_variants.append(variant);
    }
    // Notes belong to the step, not to one variant, so an empty one must not wipe what another
    // variant supplied. The same holds for the reason below.
    if (!marks.note.isEmpty()) {
        m_notes[step] = marks.note;
    }
    if (!marks.openedByWalk.isEmpty()) {
        m_openedByWalk[step] = marks.openedByWalk;
    }
    // A second picture for the same step and variant replaces the first, while a failure once
    // recorded stays.
    m_files[{step, variant}] = file;
    if (!marks.failure.isEmpty()) {
        m_failures[{step, variant}] = marks.failure;
    }
}

bool ContactSheet::write() const
{
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Program walk</title>\n"
        "<style>body{font-family:sans-serif;margin:16px}table{border-collapse:collapse}"
        "td,th{border:1px solid #ccc;padding:6px;vertical-align:top}"
        "th.step{text-align:left;white-space:nowrap}img{width:320px;display:block}"
        "figcaption{font-size:12px;color:#555}td.failed{background:#fde0e0;border:3px solid #c00}"
        ".failed figcaption,.opened{color:#a00;font-weight:bold}</style></head><body>\n"
        "<h1>Program walk</h1>\n<table>\n<tr><th>step</th>");
    for (const QString &variant : m_variants) {
        html += QStringLiteral("<th>%1</th>").arg(variant.toHtmlEscaped());
    }
    html += QStringLiteral("</tr>\n");
    for (int index = 0; index < m_steps.size(); ++index) {
        const QString &step = m_steps.at(index);
        html += QStringLiteral("<tr><th class=\"step\">%1. %2")
                    .arg(index + 1)
                    .arg(step.toHtmlEscaped());
        if (const auto note = m_notes.find(step); note != m_notes.end()) {
            html += QStringLiteral("<br><small>%1</small>").arg(note->second.toHtmlEscaped());
        }
        if (const auto opened = m_openedByWalk.find(step); opened != m_openedByWalk.end()) {
            html += QStringLiteral("<br><small><span class=\"opened\">opened by the walk:</span> "
                                   "%1</small>")
                        .arg(opened->second.toHtmlEscaped());
        }
        html += QStringLiteral("</th>");
        for (const QString &variant : m_variants) {
            const auto file = m_files.find({step, variant});
            // A step without a picture in this variant still needs its cell, or the later columns
            // would shift to the left.
            if (file == m_files.end()) {
                html += QStringLiteral("<td>missing</td>");
                continue;
            }
            const QString name = file->second.toHtmlEscaped();
            const auto failure = m_failures.find({step, variant});
            const bool failed = failure != m_failures.end();
            // All three texts go into a single arg call, so a "%1" inside a file name or failure
            // message is not taken for a placeholder.
            html += QStringLiteral("<td%1><figure><a href=\"%2\"><img src=\"%2\" alt=\"%2\"></a>"
                                   "<figcaption>%3</figcaption></figure></td>")
                        .arg(failed ? QStringLiteral(" class=\"failed\"") : QString(), name,
                             failed ? QStringLiteral("failed: ") + failure->second.toHtmlEscaped()
                                    : name);
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body></html>\n");

    return saveFile(m_folder.filePath(QStringLiteral("index.html")), html.toUtf8());
}

bool ContactSheet::clearVariant(const QString &variant) const
{
    bool cleared = true;
    const QStringList files = m_folder.entryList(
        {QStringLiteral("*-%1.png").arg(variant), partName(variant)}, QDir::Files);
    for (const QString &name : files) {
        // The removal stands before the && so that the remaining files are still deleted after one
        // has failed. With nothing to delete the answer is true.
        cleared = QFile::remove(m_folder.filePath(name)) && cleared;
    }
    return cleared;
}

bool ContactSheet::writeVariant(const QString &variant, int column) const
{
    // A missing mark is stored as an empty string, which add ignores when the part is read back.
    const auto markOf = [](const auto &marks, const auto &key) {
        const auto mark = marks.find(key);
        return mark == marks.end() ? QString() : mark->second;
    };
    QJsonArray pictures;
    for (const QString &step : m_steps) {
        const auto file = m_files.find({step, variant});
        if (file == m_files.end()) {
            continue;
        }
        pictures.append(QJsonObject{
            {QStringLiteral("step"), step},
            {QStringLiteral("file"), file->second},
            {QStringLiteral("note"), markOf(m_notes, step)},
            {QStringLiteral("openedByWalk"), markOf(m_openedByWalk, step)},
            {QStringLiteral("failure"), markOf(m_failures, std::pair(step, variant))},
        });
    }
    const QJsonObject part{{QStringLiteral("variant"), variant},
                           {QStringLiteral("column"), column},
                           {QStringLiteral("pictures"), pictures}};

    // Another variant's process may be writing its part and the sheet just now.
    QLockFile lock(m_folder.filePath(QStringLiteral("index.lock")));
    // The lock lasts until the function returns. If it covered just the saving, a process that had
    // read the parts earlier could write its index.html last and drop the column added meanwhile.
    if (!lock.lock()
        || !saveFile(m_folder.filePath(partName(variant)), QJsonDocument(part).toJson())) {
        return false;
    }
    // Starts empty, as this variant's pictures come back through the part just saved. The lowest
    // column sets the row order and later parts append the steps they add: A, C followed by A, B,
    // C gives the rows A, C, B.
    ContactSheet merged(m_folder);
    for (const QJsonObject &each : readParts(m_folder)) {
        const QString name = each.value(QStringLiteral("variant")).toString();
        for (const QJsonValue &value : each.value(QStringLiteral("pictures")).toArray()) {
            const QJsonObject picture = value.toObject();
            merged.add(picture.value(QStringLiteral("step")).toString(), name,
                       picture.value(QStringLiteral("file")).toString(),
                       {.note = picture.value(QStringLiteral("note")).toString(),
                        .openedByWalk = picture.value(QStringLiteral("openedByWalk")).toString(),
                        .failure = picture.value(QStringLiteral("failure")).toString()});
        }
    }
    return merged.write();
}

} // namespace orbilume::walk
