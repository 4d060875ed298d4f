// The Dovecot peer's one user as Maildir files: the app tests fill the
// server's mailbox and read what is left there directly.
#pragma once
#include "mail/model/CAccounts.h"
#include "mail/transport/tests/support/TPeers.h"
#include "shell/FMain.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

class TPeerMaildir {
public:
    // The test program's shared Dovecot, its mailbox emptied.
    TPeerMaildir()
        : Dir(TPeers::Instance().Dovecot().Value(QStringLiteral("home")) + u'/' + QString::fromLatin1(kPeerUser) +
              QStringLiteral("/Maildir"))
    {
        for (const char* sub : {"cur", "new", "tmp"}) {
            QDir dir(Dir + u'/' + QString::fromLatin1(sub));
            for (const QString& f : dir.entryList(QDir::Files))
                dir.remove(f);
            QDir().mkpath(dir.path());
        }
    }

    // "pop3" or "imap".
    static quint16 Port(const char* protocol) { return TPeers::Instance().Dovecot().Port(QString::fromLatin1(protocol)); }

    // Dovecot keeps sizes by file name: new content needs a new name.
    void Put(const QString& name, const QByteArray& text) const
    {
        QFile file(Dir + QStringLiteral("/new/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The message files on the server, with their Maildir info (":2,flags").
    QStringList Files() const
    {
        QStringList files;
        for (const char* sub : {"new", "cur"}) {
            const QDir dir(Dir + u'/' + QString::fromLatin1(sub));
            for (const QString& name : dir.entryList(QDir::Files))
                files << dir.filePath(name);
        }
        return files;
    }

    const QString Dir;
};

// The controller's accounts replaced by one POP3 account, "Home", on the peer's user.
inline void UsePeerAccountOnly(TFrmMain& main)
{
    main.DefaultAccount = nullptr;
    main.Accounts()->Clear();
    auto account = std::make_unique<TtwAccount>();
    account->Name = QStringLiteral("Home");
    account->POPServer = QStringLiteral("127.0.0.1:%1").arg(TPeerMaildir::Port("pop3"));
    account->POPUser = QString::fromLatin1(kPeerUser);
    account->POPPass = QString::fromLatin1(kPeerPassword);
    ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
}

// That account on the peer's IMAP instead, the program's online folders started.
inline void UsePeerImapAccountOnly(TFrmMain& main)
{
    ASSERT_NO_FATAL_FAILURE(UsePeerAccountOnly(main));
    TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("Home"));
    account->Protocol = apIMAP4;
    account->POPServer = QStringLiteral("127.0.0.1:%1").arg(TPeerMaildir::Port("imap"));
    main.InitOnlineFolders();
    ASSERT_TRUE(main.StartOnlineFolders());
}
