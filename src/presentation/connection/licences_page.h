#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QBoxLayout;
class QListWidget;
class QPlainTextEdit;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// One licence text the program ships, named after what it covers.
struct LicenceText
{
    QString name;
    QString text;
};

/// The licences of what the program contains: the program's logo and name,
/// a legal line with the year and the maker, and the list of licence texts
/// beside (on phones above) the chosen one's text.
class LicencesPage : public QWidget
{
    Q_OBJECT

public:
    LicencesPage(std::vector<LicenceText> licences, int year, const l10n::AppLocalizations &texts,
                 QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::vector<LicenceText> m_licences;
    QBoxLayout *m_split;
    QListWidget *m_list;
    QPlainTextEdit *m_text;
};

} // namespace orbilume::presentation
