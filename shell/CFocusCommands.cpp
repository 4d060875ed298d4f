/*
 * Parses and runs the commands typed into the focus box. ProcessFocusCommand lets
 * ExpandFocusCommand find the command number, cuts out the argument and calls the matching
 * function of the host. Web addresses pass through FocusWebAddress first.
 */
#include "shell/CFocusCommands.h"

#include <QUrl>

// The position in this list is the command number, so the order must match TFocusCommand.
const QStringList& FocusCommandList()
{
    static const QStringList kCommands{QStringLiteral("/about/contact"), QStringLiteral("/open/folder"),
                                       QStringLiteral("/launch/execute"), QStringLiteral("/web/url"),
                                       QStringLiteral("/run/script"), QStringLiteral("/help")};
    return kCommands;
}

int ExpandFocusCommand(QString& text)
{
    if (text.startsWith(u'/'))
        text.remove(0, 1);
    // The leading "/" ties the match to the start of a keyword: "con" is searched as "/con" and
    // finds "/about/contact", while "tact" finds nothing.
    QString word = QLatin1Char('/') + text.toLower();
    const qsizetype blank = word.indexOf(u' ');
    if (blank >= 0)
        word.truncate(blank);
    int found = -1;
    QString completion;
    const QStringList& commands = FocusCommandList();
    for (int i = 0; i < commands.size(); ++i) {
        const qsizetype at = commands[i].indexOf(word);
        if (at < 0)
            continue;
        if (found >= 0)
            return -1;
        found = i;
        // Keeps just the keyword that matched: "op" matches at 0 in "/open/folder", leaving
        // "open", and the text gains "en".
        completion = commands[i].mid(at + 1);
        completion.truncate(completion.indexOf(u'/') < 0 ? completion.size() : completion.indexOf(u'/'));
    }
    if (found >= 0 && text.size() < completion.size())
        text += completion.mid(text.size());
    return found;
}

QString FocusWebAddress(const QString& argument)
{
    const QString address = argument.contains(QStringLiteral("://")) ? argument : QStringLiteral("http://") + argument;
    static const QStringList kSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                      QStringLiteral("news")};
    const QUrl url(address);
    // Only exact schemes: "file:" or "javascript:" would reach the disk or a script.
    if (!url.isValid() || !kSchemes.contains(url.scheme()) || address.left(address.indexOf(u':')) != url.scheme())
        return {};
    return address;
}

bool ProcessFocusCommand(const QString& text, const TFocusCommandHost& host)
{
    QString expanded = text;
    const int command = ExpandFocusCommand(expanded);
    if (command < 0)
        return false;
    const qsizetype blank = text.indexOf(u' ');
    // Cut from the text as typed, not from the copy that may have been completed.
    const QString argument = blank < 0 ? QString() : text.mid(blank + 1);
    switch (command) {
    case fcAbout: return host.ShowContact && host.ShowContact(argument);
    case fcOpen:
        // System folders are named with their ending: "/open System" finds "System.tavosys".
        return host.OpenMailbox &&
               (host.OpenMailbox(argument) || host.OpenMailbox(argument + QStringLiteral(".tavosys")));
    // Launch, run and help count as run even when the host has no function for them; about and
    // open then return false.
    case fcLaunch:
        if (host.Launch)
            host.Launch(argument);
        return true;
    case fcWeb: {
        const QString address = FocusWebAddress(argument);
        if (address.isEmpty())
            return false;
        if (host.OpenWeb)
            host.OpenWeb(address);
        return true;
    }
    case fcRun:
        if (host.RunScript)
            host.RunScript(argument);
        return true;
    case fcHelp:
        if (host.ShowQuickTip)
            host.ShowQuickTip();
        return true;
    default: return false;
    }
}
