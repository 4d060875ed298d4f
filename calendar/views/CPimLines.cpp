/*
 * Reads and writes line-per-record text files and converts the items in them. A load goes from
 * LoadStore through ReadLines to the caller's addLine; a save goes from SaveStore through
 * WriteLines to a whole-file replacement. The two halves share the unreadable flag: the caller
 * keeps what LoadStore set and hands it to SaveStore, which then refuses to overwrite a file that
 * could not be read.
 */
#include "calendar/views/CPimLines.h"

#include "foundation/CCodePages.h"
#include "foundation/CCommaText.h"
#include "foundation/CFileCopy.h"
#include "foundation/CHexValue.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CTextLines.h"
#include "foundation/FProcs.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace PimLines {

QString EscapeText(const QString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    QString result;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        // The "=" is escaped too, so a written "=" always starts an escape: "a=é" becomes
        // "a=3D=C3=A9".
        if (byte < 32 || byte == '=' || byte >= 128) {
            result += u'=';
            result += QChar(kHex[byte >> 4]);
            result += QChar(kHex[byte & 15]);
        } else {
            result += QChar(byte);
        }
    }
    return result;
}

QString UnescapeText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray result;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] != '=' || i + 2 >= n) {
            result += bytes[i];
            continue;
        }
        const int high = HexValue(bytes[i + 1]);
        const int low = HexValue(bytes[i + 2]);
        // Two characters that are not both hex digits are still consumed and give one space, so
        // "a=ZZb" reads as "a b".
        result += high >= 0 && low >= 0 ? static_cast<char>(high * 16 + low) : ' ';
        i += 2;
    }
    return CodePages::DecodeUtf8OrSystem(result);
}

// A stored date read back and multiplied again lands a hair below the integer
// it came from; the bias keeps the round trip exact.
QString DateItem(TDateTime date)
{
    // The magnitude is floored and the sign put back after, so -1.5 gives -150000 just as 1.5
    // gives 150000.
    const double scaled = std::floor(std::abs(date) * 100000.0 + 1e-4);
    return QString::number(qint64(date < 0 ? -scaled : scaled));
}

TDateTime ItemDate(const QString& item)
{
    bool ok = false;
    const qint64 value = item.trimmed().toLongLong(&ok);
    return ok ? double(value) / 100000.0 : 0;
}

int ItemInt(const QString& item, int fallback)
{
    bool ok = false;
    const int value = item.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QStringList SplitLine(const QString& line, int count)
{
    // Items beyond count are kept; the padding only guarantees that indexes below count exist.
    QStringList items = CommaTextToList(line);
    while (items.size() < count)
        items.append(QString());
    return items;
}

QString JoinLine(const QStringList& items)
{
    return ListToCommaText(items);
}

std::optional<QStringList> ReadLines(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.exists())
        return QStringList();
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("\"%1\" could not be read: %2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    // readAll returns whatever it got before a failure, so the error state is what tells a cut-off
    // read from a complete one.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("\"%1\" could not be read: %2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    return TextLines::SplitLines(CodePages::DecodeUtf8OrSystem(data));
}

bool WriteLines(const QString& fileName, const QStringList& lines, bool backup, QString* error)
{
    // A first save has no file to copy. A failed copy stops here, before the old file is touched.
    if (backup && QFileInfo(fileName).isFile()
        && !FileCopy::CopyFileAtomically(fileName, BackupFileName(fileName), error))
        return false;
    return ReplaceFile(fileName, TextLines::JoinLines(lines).toUtf8(), error);
}

bool LoadStore(const QString& fileName, bool& unreadable, const std::function<void()>& clear,
               const std::function<void(const QString&)>& addLine, QString* error)
{
    if (fileName.isEmpty())
        return true;
    const std::optional<QStringList> lines = ReadLines(fileName, error);
    unreadable = !lines;
    if (!lines)
        return false;
    // A missing file returns before clear(), so the store keeps its present contents, while an
    // existing empty file does clear it.
    if (!QFileInfo::exists(fileName))
        return true;
    clear();
    for (const QString& line : *lines)
        addLine(line);
    return true;
}

bool SaveStore(const QString& fileName, bool unreadable, const QStringList& lines, bool backup, QString* error)
{
    if (fileName.isEmpty())
        return true;
    if (unreadable) {
        if (error)
            *error = QStringLiteral("\"%1\" could not be read when loading; it is left as it is").arg(fileName);
        return false;
    }
    return WriteLines(fileName, lines, backup, error);
}

} // namespace PimLines
