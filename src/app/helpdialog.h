#pragma once
// "Podręcznik": the tutor's guide with its pictures, read from the program's
// resources.
#include <QDialog>
#include <QString>

class QTextBrowser;
class QTextDocument;
class QUrl;

class TfrmPodrecznik : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPodrecznik(QWidget* parent = nullptr);

    QTextBrowser* BrowserPodrecznik = nullptr;

    // The guide's place in the resources.
    static QUrl GuideUrl();
    // The anchor a link "#..." of the guide names a heading by: its text in
    // lower case, blanks as "-", other punctuation left out.
    static QString HeadingAnchor(const QString& heading);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followLink(const QUrl& url);
};
