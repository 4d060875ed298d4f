/*
 * Builds the paths, file contents and tag texts that a signature or print-template editor works
 * with, and converts between the entries of its size list and point sizes. Both save functions
 * take their lines by value, turn quote entities back with UnquoteEntities, join the lines with
 * LinesToFile and hand the bytes to ReplaceFile. Nothing is remembered between calls apart from
 * constant tables, so the caller passes the folder, the name and the font bias each time.
 */
#include "compose/CSignatureEditor.h"

#include "foundation/CHtmlBody.h"
#include "foundation/CReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString SignaturePath(const QString& folder, const QString& name, const char* extension)
{
    return QDir(folder).filePath(name + QLatin1String(extension));
}

// Each line, the last included, ends in CR LF: "a" and "b" become a CR LF b CR LF. An empty list
// gives an empty file, not a lone line break.
QByteArray LinesToFile(const QStringList& lines)
{
    return lines.isEmpty() ? QByteArray() : (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace

QString SignatureToOpen(const QString& name, const QStringList& names)
{
    const QString wanted = name.contains(u'<') ? QString() : name;
    // value(0) gives an empty string when names is empty, where first() would fail. A given name
    // is returned without looking it up in names.
    return wanted.isEmpty() ? names.value(0) : wanted;
}

bool SignatureExists(const QString& folder, const QString& name)
{
    return QFileInfo::exists(SignaturePath(folder, name, ".html")) ||
           QFileInfo::exists(SignaturePath(folder, name, ".txt"));
}

bool SaveSignatureFile(const QString& folder, const QString& name, QStringList lines, bool styled, QString* error)
{
    UnquoteEntities(lines);
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(folder);
        return false;
    }
    // The write has to come before the removals. Saving "Work" as styled writes Work.html and then
    // removes Work.txt and Work.htm; the other way round, a failed write would lose the old
    // signature.
    if (!ReplaceFile(SignaturePath(folder, name, styled ? ".html" : ".txt"), LinesToFile(lines), error))
        return false;
    // A ".htm" would be read before the new file, so it goes too.
    QFile::remove(SignaturePath(folder, name, styled ? ".txt" : ".html"));
    QFile::remove(SignaturePath(folder, name, ".htm"));
    return true;
}

void UnquoteEntities(QStringList& lines)
{
    for (QString& line : lines)
        line.replace(QStringLiteral("&quot;"), QStringLiteral("\""), Qt::CaseInsensitive);
}

QString PrintTemplateFile(const QString& templatesFolder)
{
    return QDir(templatesFolder).filePath(QStringLiteral("PrintTemplate.htm"));
}

QStringList PrintTemplate2()
{
    const std::pair<const char*, const char*> rows[] = {
        {"From", "%sender% &lt;%from%&gt;"}, {"Subject", "%header%:\"Subject\""}, {"Date", "%sent%"},
        {"To", "%to%"},                      {"CC", "%cc%"},                      {"BCC", "%header%:\"X-Bcc\""},
    };
    QStringList lines = {QStringLiteral("<html>"), QStringLiteral("<body>")};
    const QString font = QStringLiteral("<font size=\"-1\" face=\"arial, helvetica\">");
    // Each row becomes one line: the bold label with its colon, a blank, then the value in a font
    // element of its own. The values are HTML source, so literal angle brackets must be entities.
    for (const auto& [label, value] : rows)
        lines << font + QStringLiteral("<b>%1:</b></font>").arg(QLatin1String(label)) + u' ' + font +
                     QLatin1String(value) + QStringLiteral("</font><br>");
    lines << QStringLiteral("<hr>") << QStringLiteral("%body%") << QStringLiteral("<br>") << QStringLiteral("<br>")
          << QStringLiteral("%attachments%") << QStringLiteral("<br>") << QStringLiteral("</body>")
          << QStringLiteral("</html>");
    return lines;
}

bool SavePrintTemplate(const QString& templatesFolder, QStringList lines, QString* error)
{
    UnquoteEntities(lines);
    QDir().mkpath(templatesFolder);
    return ReplaceFile(PrintTemplateFile(templatesFolder), LinesToFile(lines), error);
}

QStringList HtmlLinesToLoad(const QStringList& lines)
{
    if (!lines.isEmpty() && lines.first().toUpper().contains(QStringLiteral("<!DOCTYPE")))
        return lines.mid(1);
    return lines;
}

void RemovePictures(QStringList& lines)
{
    // Matches from the tag's name to the next ">", so a tag must stand on one line to be found.
    // The word boundary keeps longer tag names that merely begin with the same letters.
    static const QRegularExpression picture(QStringLiteral("<img\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (QString& line : lines)
        line.remove(picture);
}

const QStringList& SizeStepNames()
{
    // The position in this list is the step that SizeStepPoints and SizeStepOfPoints count with; a
    // reordered entry would get another size.
    static const QStringList kNames = {QStringLiteral("Small"), QStringLiteral("Medium"),
                                       QStringLiteral("Large"), QStringLiteral("Larger"),
                                       QStringLiteral("Very large"), QStringLiteral("Largest")};
    return kNames;
}

int SizeStepPoints(int step, int fontSizeBias)
{
    // With a bias of 2, step 0 asks for HTML size 2 and step 5 for size 7.
    return HtmlSizeToPoints(step + fontSizeBias, fontSizeBias);
}

int SizeStepOfPoints(int points, int fontSizeBias)
{
    // Reverses SizeStepPoints: with a bias of 2, HTML size 4 is step 2, while size 1 gives -1,
    // which lies outside the list.
    const int step = PointsToHtmlSize(points, fontSizeBias) - fontSizeBias;
    return step >= 0 && step < SizeStepNames().size() ? step : -1;
}

const QList<TSpecialItem>& SpecialItems()
{
    static const QList<TSpecialItem> kItems = {
        {"&Full name", "%fullname%"},      {"&E-mail", "%email%"},         {"Acc&ount", "%account%"},
        {"Current Ti&me", "%time%"},       {"Current Dat&e", "%date%"},    {"Date a&nd Time", "%dateandtime%"},
        {"Day of the &Week", "%day%"},     {"Acco&unt Tag", "%tag%"},
    };
    return kItems;
}

QString FileSpecialText(bool random, const QString& path, const QString& dataFolder)
{
    const QFileInfo file(path);
    // Folders are compared cleaned and without case. With the data folder C:/Data,
    // C:/data/Quotes.txt is written as Quotes.txt, but C:/Data/sub/Quotes.txt keeps its full path.
    const bool inData = QDir::cleanPath(file.absolutePath()).toLower() == QDir::cleanPath(dataFolder).toLower();
    // The first percent sign is literal and "%1" follows it. Both values go in with one arg call,
    // so a "%1" inside a file name is not replaced in turn.
    return QStringLiteral("%%1%:\"%2\"")
        .arg(random ? QStringLiteral("random") : QStringLiteral("file"), inData ? file.fileName() : path);
}
