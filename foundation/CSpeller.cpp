/*
 * Checks words against a Hunspell dictionary, a file of the user's own words and a list of ignored
 * ones. Open picks the dictionary, notes its encoding and loads the custom words into it;
 * Misspelled then splits a text into lines and words, drops those Checked exempts and asks
 * IsCorrect about the rest. Until an Open succeeds every word counts as correct and nothing is
 * marked.
 */
#include "foundation/CSpeller.h"

#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"

#include <QDir>
#include <QFile>
#include <hunspell.hxx>

namespace {

const QString kSection = QStringLiteral("Speller");

bool HasDigit(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

bool IsUpperCase(const QString& word)
{
    // A single letter does not count, nor does a word without case such as "123", whose upper and
    // lower forms are equal.
    return word.size() > 1 && word == word.toUpper() && word != word.toLower();
}

QStringList ReadCustomWords(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened counts as an empty word list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    // Trimming also takes off a carriage return left by the split.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (const QString w = QString::fromUtf8(line).trimmed(); !w.isEmpty())
            words << w;
    return words;
}

} // namespace

TSpellOptions TSpellOptions::Load(const QString& iniPath)
{
    const TIniFile32 ini(iniPath);
    TSpellOptions o;
    // Each field's initial value serves as the default for its key.
    o.Dictionary = ini.ReadString(kSection, QStringLiteral("Dictionary"), o.Dictionary);
    o.IgnoreUpperCase = ini.ReadBool(kSection, QStringLiteral("IgnoreUpperCase"), o.IgnoreUpperCase);
    o.IgnoreDigits = ini.ReadBool(kSection, QStringLiteral("IgnoreDigits"), o.IgnoreDigits);
    o.LiveSpelling = ini.ReadBool(kSection, QStringLiteral("LiveSpelling"), o.LiveSpelling);
    return o;
}

bool TSpellOptions::Save(const QString& iniPath, QString* error) const
{
    TIniFile32 ini(iniPath);
    ini.WriteString(kSection, QStringLiteral("Dictionary"), Dictionary);
    ini.WriteBool(kSection, QStringLiteral("IgnoreUpperCase"), IgnoreUpperCase);
    ini.WriteBool(kSection, QStringLiteral("IgnoreDigits"), IgnoreDigits);
    ini.WriteBool(kSection, QStringLiteral("LiveSpelling"), LiveSpelling);
    return ini.UpdateFile(error);
}

TSpeller::TSpeller() = default;
// Destroying the held Hunspell object needs its full type, which is included here.
TSpeller::~TSpeller() = default;

QStringList TSpeller::DictionaryFolders()
{
    return {QStringLiteral("/usr/share/hunspell")};
}

QStringList TSpeller::AvailableDictionaries(const QStringList& folders)
{
    QStringList names;
    for (const QString& folder : folders)
        for (const QFileInfo& aff : QDir(folder).entryInfoList({QStringLiteral("*.aff")}, QDir::Files, QDir::Name))
            if (QFile::exists(aff.path() + u'/' + aff.completeBaseName() + QStringLiteral(".dic"))
                && !names.contains(aff.completeBaseName()))
                names << aff.completeBaseName();
    return names;
}

bool TSpeller::Open(const TSpellOptions& options, const QStringList& folders, const QString& customFile, QString* error)
{
    // Dropped first, so a failed Open leaves no dictionary rather than the former one. The options
    // and the custom file are taken over even then. On failure error is written without a test, so
    // it must not be null.
    FHunspell.reset();
    SetOptions(options);
    FCustomFile = customFile;
    for (const QString& folder : folders) {
        const QString base = folder + u'/' + options.Dictionary;
        if (!QFile::exists(base + QStringLiteral(".aff")) || !QFile::exists(base + QStringLiteral(".dic")))
            continue;
        FHunspell = std::make_unique<Hunspell>(QFile::encodeName(base + QStringLiteral(".aff")).constData(),
                                               QFile::encodeName(base + QStringLiteral(".dic")).constData());
        // Must be set before the first call of Encoded, which the loop below makes for the custom
        // words.
        FUtf8 = QString::fromStdString(FHunspell->get_dict_encoding()).toUpper() == QLatin1String("UTF-8");
        for (const QString& word : ReadCustomWords(customFile))
            FHunspell->add(Encoded(word));
        return true;
    }
    *error = QStringLiteral("The spelling dictionary \"%1\" is not installed; spelling is not checked.").arg(options.Dictionary);
    return false;
}

// Changes the checking rules and the apostrophe handling at once, but loads no dictionary: another
// Dictionary name takes effect for spelling only through Open.
void TSpeller::SetOptions(const TSpellOptions& options)
{
    FOptions = options;
    FDelimiters.SetApostropheDelimits(TWordDelimiters::ApostropheDelimitsFor(options.Dictionary));
}

std::string TSpeller::Encoded(const QString& word) const
{
    return FUtf8 ? word.toStdString() : word.toLatin1().toStdString();
}

QString TSpeller::Decoded(const std::string& word) const
{
    return FUtf8 ? QString::fromStdString(word) : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

bool TSpeller::IsCorrect(const QString& word) const
{
    return !FHunspell || FHunspell->spell(Encoded(word));
}

QStringList TSpeller::Suggestions(const QString& word, int count) const
{
    QStringList out;
    if (!FHunspell)
        return out;
    for (const std::string& s : FHunspell->suggest(Encoded(word))) {
        if (out.size() >= count)
            break;
        out << Decoded(s);
    }
    return out;
}

bool TSpeller::Add(const QString& word, QString* error)
{
    // Read afresh from the file, so that words put there since Open are kept when it is rewritten.
    QStringList words = ReadCustomWords(FCustomFile);
    if (!words.contains(word)) {
        words << word;
        // Written before the word reaches the dictionary: when the write fails, the word stays
        // unknown in this session too.
        if (!ReplaceFile(FCustomFile, (words.join(u'\n') + u'\n').toUtf8(), error))
            return false;
    }
    // Without a dictionary the word is still stored, and the next successful Open on that file
    // loads it.
    if (FHunspell)
        FHunspell->add(Encoded(word));
    return true;
}

void TSpeller::IgnoreAll(const QString& word)
{
    // Held in memory only; neither Open nor SetOptions clears it.
    FIgnored.insert(word);
}

bool TSpeller::Checked(const QString& word) const
{
    // Mail and web addresses are passed over whatever the options say.
    if (word.contains(u'@') || word.contains(QLatin1String("://")) || FIgnored.contains(word))
        return false;
    if (FOptions.IgnoreDigits && HasDigit(word))
        return false;
    return !(FOptions.IgnoreUpperCase && IsUpperCase(word));
}

QList<TWordSpan> TSpeller::Misspelled(const QString& text, const QString& quote) const
{
    QList<TWordSpan> marked;
    if (!FHunspell)
        return marked;
    qsizetype lineStart = 0;
    // An end position equal to the text's size still gives one last, empty line; the step past it
    // ends the loop.
    while (lineStart <= text.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && text[lineEnd] != u'\n' && text[lineEnd] != QChar(0x2028))
            ++lineEnd;
        const QString line = text.mid(lineStart, lineEnd - lineStart);
        // Every line starts with an empty quote, so without the first test an empty one would skip
        // the whole text.
        if (quote.isEmpty() || !line.startsWith(quote)) {
            for (const TWordSpan& w : FDelimiters.Words(line)) {
                const QString word = line.mid(w.Start, w.Length);
                if (Checked(word) && !IsCorrect(word))
                    marked.append({lineStart + w.Start, w.Length});
            }
        }
        lineStart = lineEnd + 1;
    }
    return marked;
}
