// Live spelling marks: a red wavy line under the words the speller rejects.
// The marks live in the layout only, so written HTML and RTF never hold them.
#pragma once
#include <QSyntaxHighlighter>

class TSpeller;

class TSpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    TSpellHighlighter(QTextDocument* doc, const TSpeller* speller);

    // Lines that begin with the quote text are not checked.
    void SetQuote(const QString& quote);
    void SetLive(bool on);
    bool Live() const { return FLive; }

protected:
    void highlightBlock(const QString& text) override;

private:
    const TSpeller* FSpeller;
    QString FQuote = QStringLiteral(">");
    bool FLive = true;
};
