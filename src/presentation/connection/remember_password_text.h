#pragma once

#include <QWidget>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvLabel;

/// The text beside the remember-password check box: "Remember password",
/// and under it, where no secret service keeps passwords beyond the
/// program's run, a note that the password is forgotten when the program
/// ends (so that a ticked box promises nothing it cannot keep).
class RememberPasswordText : public QWidget
{
    Q_OBJECT

public:
    RememberPasswordText(const l10n::AppLocalizations &texts, bool passwordsPersist,
                         QWidget *parent = nullptr);

    /// The note, or null where passwords persist.
    QvLabel *note() const { return m_note; }

private:
    QvLabel *m_note = nullptr;
};

} // namespace orbilume::presentation
