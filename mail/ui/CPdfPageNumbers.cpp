#include "mail/ui/CPdfPageNumbers.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <optional>

// The pages are written again as an incremental update appended to the
// file: the page objects keep their numbers (links and annotations point at
// them), the root of the page tree lists the chosen pages alone, and each
// page's content is wrapped in q/Q with a last stream that writes its number
// in a Helvetica font added to its resources.

namespace {

using TEntries = QList<std::pair<QByteArray, QByteArray>>; // a dictionary's keys and raw values, in order

bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c)
{
    return IsBlank(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}'
        || c == '/' || c == '%';
}

class TPdfText {
public:
    explicit TPdfText(const QByteArray& data) : FData(data) {}

    qsizetype SkipBlank(qsizetype i) const
    {
        while (i < FData.size()) {
            if (IsBlank(FData[i]))
                ++i;
            else if (FData[i] == '%')
                while (i < FData.size() && FData[i] != '\n' && FData[i] != '\r')
                    ++i;
            else
                break;
        }
        return i;
    }

    // Where the value that starts at i ends; -1 when it does not read as one.
    qsizetype ValueEnd(qsizetype i, int depth = 0) const
    {
        i = SkipBlank(i);
        if (i >= FData.size() || depth > 64)
            return -1;
        const char c = FData[i];
        if (c == '<' && At(i + 1) == '<') {
            i += 2;
            for (;;) {
                i = SkipBlank(i);
                if (i >= FData.size())
                    return -1;
                if (FData[i] == '>' && At(i + 1) == '>')
                    return i + 2;
                if (FData[i] != '/')
                    return -1;
                i = ValueEnd(i, depth + 1);
                if (i < 0 || (i = ValueEnd(i, depth + 1)) < 0)
                    return -1;
            }
        }
        if (c == '[') {
            ++i;
            for (;;) {
                i = SkipBlank(i);
                if (i >= FData.size())
                    return -1;
                if (FData[i] == ']')
                    return i + 1;
                if ((i = ValueEnd(i, depth + 1)) < 0)
                    return -1;
            }
        }
        if (c == '(') {
            int open = 0;
            for (; i < FData.size(); ++i) {
                if (FData[i] == '\\')
                    ++i;
                else if (FData[i] == '(')
                    ++open;
                else if (FData[i] == ')' && --open == 0)
                    return i + 1;
            }
            return -1;
        }
        if (c == '<') {
            const qsizetype end = FData.indexOf('>', i);
            return end < 0 ? -1 : end + 1;
        }
        if (c == '/') {
            ++i;
            while (i < FData.size() && !IsDelimiter(FData[i]))
                ++i;
            return i;
        }
        if (c == ')' || c == '>' || c == ']' || c == '{' || c == '}')
            return -1;
        qsizetype end = Word(i);
        // "12 0 R" is one value.
        if (IsInteger(i, end)) {
            const qsizetype second = SkipBlank(end);
            const qsizetype secondEnd = Word(second);
            if (IsInteger(second, secondEnd)) {
                const qsizetype r = SkipBlank(secondEnd);
                if (At(r) == 'R' && (r + 1 >= FData.size() || IsDelimiter(FData[r + 1])))
                    end = r + 1;
            }
        }
        return end;
    }

    // The value that starts at i, without the blanks around it.
    std::optional<QByteArray> Value(qsizetype& i) const
    {
        const qsizetype start = SkipBlank(i);
        const qsizetype end = ValueEnd(start);
        if (end < 0)
            return std::nullopt;
        i = end;
        return FData.mid(start, end - start);
    }

    const QByteArray& Data() const { return FData; }

private:
    char At(qsizetype i) const { return i < FData.size() ? FData[i] : '\0'; }
    qsizetype Word(qsizetype i) const
    {
        while (i < FData.size() && !IsDelimiter(FData[i]))
            ++i;
        return i;
    }
    bool IsInteger(qsizetype from, qsizetype to) const
    {
        if (from >= to)
            return false;
        for (qsizetype i = from; i < to; ++i)
            if (FData[i] < '0' || FData[i] > '9')
                return false;
        return true;
    }

    const QByteArray& FData;
};

std::optional<TEntries> ParseDictionary(const QByteArray& dictionary)
{
    const TPdfText text(dictionary);
    qsizetype i = text.SkipBlank(0);
    if (!dictionary.mid(i).startsWith("<<"))
        return std::nullopt;
    i += 2;
    TEntries entries;
    for (;;) {
        i = text.SkipBlank(i);
        if (i >= dictionary.size())
            return std::nullopt;
        if (dictionary.mid(i, 2) == ">>")
            return entries;
        const auto key = text.Value(i);
        const auto value = key && key->startsWith('/') ? text.Value(i) : std::nullopt;
        if (!value)
            return std::nullopt;
        entries.append({*key, *value});
    }
}

QByteArray WriteDictionary(const TEntries& entries)
{
    QByteArray out = "<<";
    for (const auto& [key, value] : entries)
        out += key + ' ' + value + '\n';
    return out + ">>";
}

QByteArray Entry(const TEntries& entries, const QByteArray& key)
{
    for (const auto& entry : entries)
        if (entry.first == key)
            return entry.second;
    return {};
}

void SetEntry(TEntries& entries, const QByteArray& key, const QByteArray& value)
{
    for (auto& entry : entries)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    entries.append({key, value});
}

// The object number of "12 0 R"; -1 for anything else.
int Reference(const QByteArray& value)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\s+\\d+\\s+R$"));
    const auto match = pattern.match(QString::fromLatin1(value));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QByteArray ReferenceTo(int object)
{
    return QByteArray::number(object) + " 0 R";
}

class TPdfFile {
public:
    explicit TPdfFile(const QByteArray& data) : FText(data) {}

    // Reads the cross-reference tables from the last one back; false for a
    // file that has none in the classic form.
    bool ReadCrossReferences()
    {
        const QByteArray& d = FText.Data();
        const qsizetype mark = d.lastIndexOf("startxref");
        if (mark < 0)
            return false;
        qsizetype i = mark + 9;
        const auto offset = FText.Value(i);
        bool ok = false;
        qsizetype at = offset ? offset->toLongLong(&ok) : -1;
        FLastTable = at;
        QSet<qsizetype> seen;
        while (ok && at >= 0 && at < d.size() && !seen.contains(at)) {
            seen.insert(at);
            if (!ReadTable(at, at))
                return false;
        }
        return ok && !FOffsets.isEmpty() && !FTrailer.isEmpty();
    }

    // The object's value (a stream's dictionary alone); empty when missing.
    QByteArray Object(int number) const
    {
        const auto at = FOffsets.constFind(number);
        if (at == FOffsets.cend())
            return {};
        qsizetype i = *at;
        for (int word = 0; word < 3; ++word) { // "12 0 obj"
            i = FText.SkipBlank(i);
            while (i < FText.Data().size() && !IsDelimiter(FText.Data()[i]))
                ++i;
        }
        return FText.Value(i).value_or(QByteArray());
    }

    // A value given directly or by reference, read as a dictionary.
    std::optional<TEntries> Dictionary(const QByteArray& value) const
    {
        const int object = Reference(value);
        return ParseDictionary(object >= 0 ? Object(object) : value);
    }

    const TEntries& Trailer() const { return FTrailer; }
    qsizetype LastTable() const { return FLastTable; }
    int Size() const { return Entry(FTrailer, "/Size").toInt(); }

private:
    bool ReadTable(qsizetype at, qsizetype& previous)
    {
        const QByteArray& d = FText.Data();
        qsizetype i = FText.SkipBlank(at);
        if (d.mid(i, 4) != "xref")
            return false;
        i += 4;
        for (;;) {
            i = FText.SkipBlank(i);
            if (d.mid(i, 7) == "trailer")
                break;
            const auto start = FText.Value(i);
            const auto count = FText.Value(i);
            if (!start || !count)
                return false;
            const int first = start->toInt();
            const int n = count->toInt();
            if (n < 0 || n > d.size() / 18)
                return false;
            for (int k = 0; k < n; ++k) {
                const auto offset = FText.Value(i);
                const auto generation = FText.Value(i);
                const auto kind = FText.Value(i);
                if (!offset || !generation || !kind)
                    return false;
                // A later table's entry wins over an older one's.
                if (*kind == "n" && !FOffsets.contains(first + k))
                    FOffsets.insert(first + k, offset->toLongLong());
                else if (*kind == "f" && !FOffsets.contains(first + k))
                    FOffsets.insert(first + k, -1);
            }
        }
        i += 7;
        const auto trailer = FText.Value(i);
        const auto entries = trailer ? ParseDictionary(*trailer) : std::nullopt;
        if (!entries || !Entry(*entries, "/XRefStm").isEmpty() || !Entry(*entries, "/Encrypt").isEmpty())
            return false;
        if (FTrailer.isEmpty())
            FTrailer = *entries;
        const QByteArray prev = Entry(*entries, "/Prev");
        previous = prev.isEmpty() ? -1 : prev.toLongLong();
        return true;
    }

    TPdfText FText;
    QHash<int, qsizetype> FOffsets;
    TEntries FTrailer;
    qsizetype FLastTable = -1;
};

struct TPage {
    int Object = -1;
    TEntries Entries; // with the inherited resources and boxes made its own
};

// The leaves of the page tree in reading order.
bool CollectPages(const TPdfFile& file, int node, const TEntries& inherited, QList<TPage>& pages, QSet<int>& seen)
{
    if (node < 0 || seen.contains(node) || seen.size() > 100000)
        return false;
    seen.insert(node);
    const auto entries = ParseDictionary(file.Object(node));
    if (!entries)
        return false;
    TEntries passed = inherited;
    for (const char* key : {"/Resources", "/MediaBox", "/CropBox", "/Rotate"})
        if (const QByteArray value = Entry(*entries, key); !value.isEmpty())
            SetEntry(passed, key, value);
    if (Entry(*entries, "/Type") == "/Page") {
        TPage page{node, *entries};
        for (const auto& [key, value] : passed)
            if (Entry(page.Entries, key).isEmpty())
                page.Entries.append({key, value});
        pages.append(page);
        return true;
    }
    const QByteArray kids = Entry(*entries, "/Kids");
    if (!kids.startsWith('[') || !kids.endsWith(']'))
        return false;
    static const QRegularExpression reference(QStringLiteral("(\\d+)\\s+\\d+\\s+R"));
    auto it = reference.globalMatch(QString::fromLatin1(kids));
    while (it.hasNext())
        if (!CollectPages(file, it.next().captured(1).toInt(), passed, pages, seen))
            return false;
    return true;
}

// The resources with the footer's font added under a name of its own.
std::optional<QByteArray> ResourcesWithFont(const TPdfFile& file, const QByteArray& resources, int font,
                                            QByteArray& name)
{
    auto entries = resources.isEmpty() ? std::optional<TEntries>(TEntries()) : file.Dictionary(resources);
    if (!entries)
        return std::nullopt;
    const QByteArray fontsValue = Entry(*entries, "/Font");
    auto fonts = fontsValue.isEmpty() ? std::optional<TEntries>(TEntries()) : file.Dictionary(fontsValue);
    if (!fonts)
        return std::nullopt;
    name = "/PageNumberFont";
    for (int n = 2; !Entry(*fonts, name).isEmpty(); ++n)
        name = "/PageNumberFont" + QByteArray::number(n);
    fonts->append({name, ReferenceTo(font)});
    SetEntry(*entries, "/Font", WriteDictionary(*fonts));
    return WriteDictionary(*entries);
}

struct TBox {
    double Left = 0;
    double Bottom = 0;
    double Right = 0;
};

std::optional<TBox> PageBox(const QByteArray& box)
{
    const QList<QByteArray> parts = box.mid(1, box.size() - 2).simplified().split(' ');
    if (!box.startsWith('[') || parts.size() != 4)
        return std::nullopt;
    bool ok[4];
    double v[4];
    for (int k = 0; k < 4; ++k)
        v[k] = parts[k].toDouble(&ok[k]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return std::nullopt;
    return TBox{qMin(v[0], v[2]), qMin(v[1], v[3]), qMax(v[0], v[2])};
}

QByteArray Stream(const QByteArray& content)
{
    return "<</Length " + QByteArray::number(content.size()) + ">>\nstream\n" + content + "\nendstream";
}

} // namespace

QByteArray NumberedPdfPages(const QByteArray& pdf, int first, int last, const TPdfFooterNumber& footer)
{
    TPdfFile file(pdf);
    if (!file.ReadCrossReferences())
        return {};
    const auto catalog = file.Dictionary(Entry(file.Trailer(), "/Root"));
    const int root = catalog ? Reference(Entry(*catalog, "/Pages")) : -1;
    QList<TPage> pages;
    QSet<int> seen;
    if (root < 0 || !CollectPages(file, root, {}, pages, seen))
        return {};
    first = qMax(1, first);
    last = qMin(last, int(pages.size()));
    if (first > last || file.Size() <= 0)
        return {};

    int next = file.Size();
    QMap<int, QByteArray> objects;
    const int font = next++;
    objects[font] = "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>";
    const int open = next++;
    objects[open] = Stream("q");
    QByteArray kids;
    for (int number = first; number <= last; ++number) {
        TPage page = pages[number - 1];
        QByteArray fontName;
        const auto resources = ResourcesWithFont(file, Entry(page.Entries, "/Resources"), font, fontName);
        const auto box = PageBox(Entry(page.Entries, "/MediaBox"));
        QByteArray contents = Entry(page.Entries, "/Contents");
        if (!resources || !box)
            return {};
        if (contents.startsWith('['))
            contents = contents.mid(1, contents.size() - 2);
        else if (!contents.isEmpty() && Reference(contents) < 0)
            return {};
        // Helvetica's digits are all 556 thousandths of the size wide.
        const QByteArray digits = QByteArray::number(number);
        const double x = box->Right - footer.RightInset - 0.556 * footer.FontSize * digits.size();
        const double y = box->Bottom + footer.BaselineUp;
        const int stamp = next++;
        objects[stamp] = Stream("Q\nq 0 g BT " + fontName + ' ' + QByteArray::number(footer.FontSize) + " Tf "
                                + QByteArray::number(x, 'f', 2) + ' ' + QByteArray::number(y, 'f', 2) + " Td (" + digits
                                + ") Tj ET Q");
        SetEntry(page.Entries, "/Resources", *resources);
        SetEntry(page.Entries, "/Contents", "[" + ReferenceTo(open) + ' ' + contents + ' ' + ReferenceTo(stamp) + "]");
        SetEntry(page.Entries, "/Parent", ReferenceTo(root));
        objects[page.Object] = WriteDictionary(page.Entries);
        kids += ReferenceTo(page.Object) + ' ';
    }
    objects[root] = "<</Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(last - first + 1) + ">>";

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    QMap<int, qsizetype> offsets;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        offsets[it.key()] = out.size();
        out += QByteArray::number(it.key()) + " 0 obj\n" + it.value() + "\nendobj\n";
    }
    const qsizetype table = out.size();
    out += "xref\n";
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
        out += QByteArray::number(it.key()) + " 1\n" + QByteArray::number(it.value()).rightJustified(10, '0')
               + " 00000 n \n";
    TEntries trailer{{"/Size", QByteArray::number(next)}, {"/Root", Entry(file.Trailer(), "/Root")}};
    for (const char* key : {"/Info", "/ID"})
        if (const QByteArray value = Entry(file.Trailer(), key); !value.isEmpty())
            trailer.append({key, value});
    trailer.append({"/Prev", QByteArray::number(file.LastTable())});
    out += "trailer\n" + WriteDictionary(trailer) + "\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return out;
}
