#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

namespace orbilume::walk {

/// The walk's screenshots on one page: one row per step in walk order,
/// one column per theme and size, each picture under its file name. A step
/// the walk opened itself is marked in its row's heading, a picture of a
/// failed step in its cell, with what went wrong.
class ContactSheet
{
public:
    explicit ContactSheet(QDir folder);

    const QDir &folder() const { return m_folder; }

    /// What the contact sheet says beside a picture.
    struct Marks
    {
        /// What the picture shows, when it is no window.
        QString note = {};
        /// Why the walk opened the step itself (no control leads there yet).
        QString openedByWalk = {};
        /// What went wrong, when the step failed.
        QString failure = {};
    };

    /// `file` (inside the folder) shows step `step` in `variant`.
    void add(const QString &step, const QString &variant, const QString &file, const Marks &marks);

    /// Writes "index.html" into the folder; answers whether it could.
    bool write() const;

    /// Removes what an earlier walk left of `variant`: its pictures
    /// ("*-<variant>.png") and its part of the sheet; answers whether it could.
    bool clearVariant(const QString &variant) const;

    /// Writes `variant`'s pictures as its part of the sheet, then
    /// "index.html" from every part in the folder, the variants in the order
    /// of their `column`: variants walked by processes of their own, at the
    /// same time, share one sheet. Answers whether it could.
    bool writeVariant(const QString &variant, int column) const;

private:
    QDir m_folder;
    QStringList m_steps;
    QStringList m_variants;
    std::map<QString, QString> m_notes;
    std::map<QString, QString> m_openedByWalk;
    std::map<std::pair<QString, QString>, QString> m_files;
    std::map<std::pair<QString, QString>, QString> m_failures;
};

} // namespace orbilume::walk
