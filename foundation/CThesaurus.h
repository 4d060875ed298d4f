// Synonyms from a MyThes thesaurus ("th_<language>_v2.idx/.dat").
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class MyThes;

struct TThesaurusMeaning {
    QString Meaning;
    QStringList Synonyms;
};

// The words a synonym entry stands for, without the thesaurus's own notes:
// "promise (generic term)" gives "promise", "(informal) hand" gives "hand".
QString SynonymWords(const QString& entry);

class TThesaurus {
public:
    TThesaurus();
    ~TThesaurus();

    static QStringList ThesaurusFolders();
    // The index file for a dictionary name ("en_US"); empty when none exists.
    static QString IndexFileFor(const QString& dictionary, const QStringList& folders);

    bool Open(const QString& dictionary, const QStringList& folders);
    bool IsOpen() const { return bool(FThes); }
    QList<TThesaurusMeaning> Lookup(const QString& word) const;

private:
    std::unique_ptr<MyThes> FThes;
    QByteArray FEncoding;
};
