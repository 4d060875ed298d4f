/*
 * Loads a message file into the caller's object, then looks at the file's first line to decide
 * whether it was a message at all. Exceptions from loading become a false result with their text
 * as the reason, and error may be null. The captions are built from the loaded message.
 */
#include "compose/CFileMessage.h"

#include "mail/model/CmsLibraryErrors.h"
#include "mail/model/CmsMessage.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The parser takes any bytes: a message is a file whose first line is a
// header field ("Name: value").
bool StartsWithHeaderField(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Printable ASCII without blank or colon, then a colon: "Subject: x" matches, "Dear all: x"
    // does not.
    static const QRegularExpression field(QStringLiteral("^[!-9;-~]+:"));
    return field.match(QString::fromLatin1(file.readLine(4096))).hasMatch();
}

} // namespace

bool LoadMessageFile(const QString& fileName, TmsMessage& message, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    try {
        message.LoadFromFile(fileName);
    } catch (const EmsLibraryError& e) {
        return fail(e.Message());
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }
    // The message has been through LoadFromFile by now, so callers must not rely on its old
    // content after a false result.
    if (!StartsWithHeaderField(fileName))
        return fail(QStringLiteral("The file holds no message headers."));
    return true;
}

QString FileMessageCaption(const TmsMessage& message)
{
    return message.Subject + QStringLiteral(", from ") + message.Sender.Name;
}

QString WindowMenuItemCaption(const QString& caption)
{
    // The dots come on top of the 60 characters, so a cut caption has 63.
    return caption.size() > 60 ? caption.left(60) + QStringLiteral("...") : caption;
}
