// Where other clients keep their mail: registry values (our registry layer)
// and, for Thunderbird, the profile list in the home folder.
#include "exchange/CImportRunner.h"

#include "foundation/CDataPaths.h"
#include "platform/CRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

QString ReadRegistryValue(const QString& key, const QString& name)
{
    TRegistry reg;
    return reg.OpenKeyReadOnly(key) ? reg.ReadString(name) : QString();
}

// "%NAME%" from the environment; an unknown variable stays as written.
QString ExpandEnvironment(const QString& text)
{
    // At least one character is needed between the signs, so "%%" stays as it is. Inserted values
    // are not searched again, since the matches run over the original text.
    static const QRegularExpression kVariable(QStringLiteral("%([^%]+)%"));
    QString result;
    qsizetype last = 0;
    auto it = kVariable.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        result += text.mid(last, m.capturedStart() - last);
        // Testing for the variable separately tells an empty one from a missing one: the first is
        // replaced by nothing, the second keeps its percent signs.
        const QByteArray name = m.captured(1).toLocal8Bit();
        result += qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData()) : m.captured();
        last = m.capturedEnd();
    }
    return result + text.mid(last);
}

// A folder named in another client's settings; old Windows paths name
// nothing here.
QString LocalFolder(const QString& stored)
{
    // Empty and foreign paths both give an empty result, which the dialog treats as a folder not
    // found.
    if (stored.trimmed().isEmpty() || DataPaths::IsForeignAbsolutePath(stored.trimmed()))
        return {};
    return DataPaths::ResolveDataPath(stored.trimmed());
}

QString FolderPart(const QString& path)
{
    // Either kind of slash may come last, so the later one counts, and it stays in the result:
    // "/mail/pop.dat" gives "/mail/". A bare file name has no folder part and gives an empty text.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return cut < 0 ? QString() : path.left(cut + 1);
}

// The profile Thunderbird starts with: the install's default, else the one
// marked default, else the first listed.
QString ThunderbirdProfile(const QString& root)
{
    // The root must end with a slash, because the file name here and a relative profile path below
    // are appended directly.
    QSettings ini(root + QStringLiteral("profiles.ini"), QSettings::IniFormat);
    QString chosen, marked, first;
    bool chosenRelative = true, markedRelative = true, firstRelative = true;
    for (const QString& group : ini.childGroups()) {
        ini.beginGroup(group);
        if (group.startsWith(QLatin1String("Install")) && chosen.isEmpty())
            chosen = ini.value(QStringLiteral("Default")).toString();
        if (group.startsWith(QLatin1String("Profile"))) {
            const QString path = ini.value(QStringLiteral("Path")).toString();
            const bool relative = ini.value(QStringLiteral("IsRelative"), 1).toInt() != 0;
            if (first.isEmpty())
                first = path, firstRelative = relative;
            if (ini.value(QStringLiteral("Default")).toInt() == 1 && marked.isEmpty())
                marked = path, markedRelative = relative;
            // An install group names its profile by path alone, so whether that path is relative
            // comes from the profile group with the same path. Without a match it counts as
            // relative.
            if (!chosen.isEmpty() && path == chosen)
                chosenRelative = relative;
        }
        ini.endGroup();
    }
    // The flag and the path are picked by the same order of preference and have to stay in step;
    // otherwise one profile's path would be read with another's flag. A relative "ab.default" is
    // appended to the root, an absolute path is returned as it is.
    const bool relative = !chosen.isEmpty() ? chosenRelative : (!marked.isEmpty() ? markedRelative : firstRelative);
    const QString path = !chosen.isEmpty() ? chosen : (!marked.isEmpty() ? marked : first);
    if (path.isEmpty())
        return {};
    return relative ? root + path : path;
}

} // namespace

// The store folder is looked up directly under the program's key first, and under the default
// user's identity if that is empty. Variables are expanded before LocalFolder, so that its check
// for foreign paths sees the real path.
QString TImportRunner::GetOERoot()
{
    QString root = ReadRegistryValue(QStringLiteral("Software\\Microsoft\\Outlook Express"), QStringLiteral("Store Root"));
    if (root.isEmpty()) {
        const QString id = ReadRegistryValue(QStringLiteral("Identities"), QStringLiteral("Default User ID"));
        if (!id.isEmpty())
            root = ReadRegistryValue(QStringLiteral("Identities\\") + id
                                         + QStringLiteral("\\Software\\Microsoft\\Outlook Express\\5.0"),
                                     QStringLiteral("Store Root"));
    }
    return root.isEmpty() ? QString() : LocalFolder(ExpandEnvironment(root));
}

// Follows a chain of registry values: the current user names a key, that user's default server
// names the next, and there the path of a file is found whose folder is wanted. A missing link
// ends the search with an empty result.
QString TImportRunner::GetNetscapeRoot()
{
    const QString biff = QStringLiteral("Software\\Netscape\\Netscape Navigator\\biff");
    const QString user = ReadRegistryValue(biff, QStringLiteral("CurrentUser"));
    if (user.isEmpty())
        return {};
    const QString userKey = biff + QStringLiteral("\\users\\") + user;
    const QString server = ReadRegistryValue(userKey, QStringLiteral("defaultServer"));
    if (server.isEmpty())
        return {};
    const QString path = ReadRegistryValue(userKey + QStringLiteral("\\Servers\\") + server, QStringLiteral("popstatePath"));
    const QString folder = FolderPart(path);
    return folder.isEmpty() ? QString() : LocalFolder(folder);
}

QString TImportRunner::GetThunderbirdRoot()
{
    const QString root = QDir::homePath() + QStringLiteral("/.thunderbird/");
    if (!QFileInfo(root).isDir())
        return {};
    const QString profile = ThunderbirdProfile(root);
    // Without a usable profile the client's own folder is returned, less its closing slash, so the
    // caller still has a place to start from.
    if (profile.isEmpty())
        return root.chopped(1);
    // The mail folder below the profile is not checked for existence here.
    return QDir::cleanPath(profile) + QStringLiteral("/Mail/Local Folders");
}

QString TImportRunner::GetEudoraRoot()
{
    QString current = ReadRegistryValue(QStringLiteral("Software\\Qualcomm\\Eudora\\CommandLine"), QStringLiteral("Current"));
    // The value is a command line, and its second word is the mail folder. "prog /mail/eudora
    // a.ini" loses everything up to the first blank, then everything from the next one on, leaving
    // "/mail/eudora". A value without blanks is taken whole.
    const qsizetype blank = current.indexOf(u' ');
    if (blank >= 0) {
        current.remove(0, blank + 1);
        const qsizetype next = current.indexOf(u' ');
        if (next >= 0)
            current.truncate(next);
    }
    return LocalFolder(current.trimmed());
}

QString TImportRunner::GetPegasusRoot()
{
    return LocalFolder(ReadRegistryValue(QStringLiteral("Software\\Pegasus Mail\\Mailbox"), QString()));
}
