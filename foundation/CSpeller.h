// Spelling on hunspell with Debian's dictionaries, the user's added words in
// "SpellCustom.dic" (UTF-8, one a line) and the options in "Spell.ini".
#pragma once
#include "foundation/CWordDelimiters.h"

#include <QSet>
#include <QStringList>
#include <memory>

class Hunspell;

struct TSpellOptions {
    QString Dictionary = QStringLiteral("en_US");
    bool IgnoreUpperCase = true;
    bool IgnoreDigits = true;
    bool LiveSpelling = true;

    static TSpellOptions Load(const QString& iniPath);
    bool Save(const QString& iniPath, QString* error) const;
    bool operator==(const TSpellOptions&) const = default;
};

class TSpeller {
public:
    TSpeller();
    ~TSpeller();

    // Debian's dictionary folder first; tests add their own.
    static QStringList DictionaryFolders();
    // Names ("en_US", "fr") of the dictionaries found in the folders.
    static QStringList AvailableDictionaries(const QStringList& folders);

    // Opens the options' dictionary; false with the reason when it is missing
    // (the speller then marks nothing). Custom words come from customFile.
    bool Open(const TSpellOptions& options, const QStringList& folders, const QString& customFile, QString* error);
    bool IsOpen() const { return bool(FHunspell); }
    const TSpellOptions& Options() const { return FOptions; }
    void SetOptions(const TSpellOptions& options);
    const TWordDelimiters& Delimiters() const { return FDelimiters; }

    bool IsCorrect(const QString& word) const;
    QStringList Suggestions(const QString& word, int count) const;
    // Adds to the custom file (kept) and to this speller.
    bool Add(const QString& word, QString* error);
    // For the rest of the run.
    void IgnoreAll(const QString& word);

    // The words to mark in one paragraph; lines that begin with the quote
    // text, words with "@" or "://" and the ignored kinds are left alone.
    QList<TWordSpan> Misspelled(const QString& text, const QString& quote) const;

private:
    bool Checked(const QString& word) const;
    std::string Encoded(const QString& word) const;
    QString Decoded(const std::string& word) const;

    std::unique_ptr<Hunspell> FHunspell;
    bool FUtf8 = true;
    TSpellOptions FOptions;
    TWordDelimiters FDelimiters;
    QString FCustomFile;
    QSet<QString> FIgnored;
};
