/*
 * Turns contact data into the texts the editor shows and the addresses its buttons open. The
 * functions share no state: the caller keeps the TvdFileAs between calls, and its Index carries
 * the chosen pattern over to the choices built from a changed name or company.
 */
#include "calendar/views/CvdContactEditor.h"

#include <QUrl>

QString ComposeAddress(const TvdAddress& address)
{
    QStringList lines;
    for (const QString& line : address.Street.split(QStringLiteral("\r\n")))
        if (!line.isEmpty())
            lines.append(line);
    if (!address.City.isEmpty())
        lines.append(address.City);
    // State and postal code join the last line so far, so "Austin", "TX" and "78701" give "Austin
    // TX 78701". Without a city they join the last street line; without any line the first
    // non-empty part starts one.
    for (const QString* part : {&address.State, &address.PostalCode}) {
        if (part->isEmpty())
            continue;
        if (lines.isEmpty())
            lines.append(*part);
        else
            lines.last() += u' ' + *part;
    }
    if (!address.Country.isEmpty())
        lines.append(address.Country);
    QString text;
    for (const QString& line : std::as_const(lines))
        text += line + QStringLiteral("\r\n");
    return text;
}

void UpdateFileAs(const QString& fullName, const QString& company, const QStringList& prefixes,
                  const QStringList& suffixes, TvdFileAs& fileAs)
{
    TvdPersonName name;
    ParsePersonName(fullName, &prefixes, &suffixes, name);
    BuildFileAsList(name, company, fileAs.Choices);
    if (fileAs.Text.isEmpty() || fileAs.Index < 0 || fileAs.Index >= fileAs.Choices.size())
        fileAs.Index = 0;
    // value() gives an empty text when no choices were built.
    fileAs.Text = fileAs.Choices.value(fileAs.Index);
}

std::optional<QString> WebPageTarget(const QString& text)
{
    QString target = text.trimmed();
    if (target.isEmpty())
        return std::nullopt;
    if (!target.contains(QStringLiteral("://")))
        target.prepend(QStringLiteral("http://"));
    const QString scheme = QUrl(target).scheme().toLower();
    if (scheme != u"http" && scheme != u"https" && scheme != u"ftp")
        return std::nullopt;
    return target;
}

QString MailToTarget(const QString& address)
{
    // "@" stays readable, while characters such as "?" and "&" are encoded, so typed text cannot
    // add mail headers: "a?b@c" becomes "mailto:a%3Fb@c".
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@"));
}
