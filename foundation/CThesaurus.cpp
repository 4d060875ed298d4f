/*
 * Finds, opens and queries a MyThes thesaurus. Open picks the file pair and notes its encoding,
 * which Lookup needs to convert the key and the results; until Open succeeds, Lookup gives an
 * empty list.
 */
#include "foundation/CThesaurus.h"

#include <QFile>
#include <QRegularExpression>
#include <mythes.hxx>

QString SynonymWords(const QString& entry)
{
    // Each note becomes a space, so words on both sides of it stay apart; simplified then trims
    // the ends.
    static const QRegularExpression note(QStringLiteral(R"(\s*\([^()]*\)\s*)"));
    const QString words = QString(entry).replace(note, QStringLiteral(" ")).simplified();
    // An entry that is nothing but a note is kept whole, so the result is not blank.
    return words.isEmpty() ? entry.trimmed() : words;
}

TThesaurus::TThesaurus() = default;
TThesaurus::~TThesaurus() = default;

QStringList TThesaurus::ThesaurusFolders()
{
    return {QStringLiteral("/usr/share/mythes")};
}

QString TThesaurus::IndexFileFor(const QString& dictionary, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString idx = folder + QStringLiteral("/th_") + dictionary + QStringLiteral("_v2.idx");
        // Both files must exist; chopped(3) cuts "idx" to put "dat" in its place.
        if (QFile::exists(idx) && QFile::exists(idx.chopped(3) + QStringLiteral("dat")))
            return idx;
    }
    return {};
}

bool TThesaurus::Open(const QString& dictionary, const QStringList& folders)
{
    // Dropped first, so a failed Open leaves no earlier language in use.
    FThes.reset();
    const QString idx = IndexFileFor(dictionary, folders);
    if (idx.isEmpty())
        return false;
    FThes = std::make_unique<MyThes>(QFile::encodeName(idx).constData(),
                                     QFile::encodeName(idx.chopped(3) + QStringLiteral("dat")).constData());
    // Upper-cased for the comparison in Lookup.
    FEncoding = QByteArray(FThes->get_th_encoding()).toUpper();
    return true;
}

QList<TThesaurusMeaning> TThesaurus::Lookup(const QString& word) const
{
    QList<TThesaurusMeaning> meanings;
    if (!FThes)
        return meanings;
    const bool utf8 = FEncoding == "UTF-8";
    const auto decode = [&](const char* s) { return utf8 ? QString::fromUtf8(s) : QString::fromLatin1(s); };
    const QByteArray key = utf8 ? word.toLower().toUtf8() : word.toLower().toLatin1();
    mentry* entries = nullptr;
    const int count = FThes->Lookup(key.constData(), int(key.size()), &entries);
    for (int i = 0; i < count; ++i) {
        TThesaurusMeaning m;
        m.Meaning = decode(entries[i].defn);
        for (int s = 0; s < entries[i].count; ++s)
            m.Synonyms << decode(entries[i].psyns[s]);
        meanings << m;
    }
    // MyThes allocated the entries and frees them here, after they were copied into QStrings.
    if (count > 0)
        FThes->CleanUpAfterLookup(&entries, count);
    return meanings;
}
