// The news client: greeting, MODE READER, STARTTLS or implicit TLS, AUTHINFO
// when the server asks for it, GROUP, LIST, LIST OVERVIEW.FMT, XOVER, ARTICLE,
// HEAD, POST and QUIT. Articles come back and go out as their raw bytes.
#pragma once
#include "mail/transport/CmsNewsgroupList.h"
#include "mail/transport/CmsSocket.h"
#include "mail/transport/CmsTlsMode.h"
#include "mail/transport/CmsXover.h"

#include <QList>
#include <QStringList>

#include <functional>

class TmsNNTPClient : public TmsClientSocket {
public:
    using TmsNewsgroupItemRetrievedEvent = std::function<void(TmsNNTPClient* sender, TmsNewsgroupItem* item)>;

    TmsNNTPClient();

    // Answer a 480 or 450 with AUTHINFO USER/PASS and repeat the command.
    bool Authorization = false;
    QString UserName;
    QString Password;
    TmsTlsMode TlsMode = TmsTlsMode::None;
    // Servers that hand readers to another process need MODE READER first.
    bool ModeReader = true;
    TmsNewsgroupItemRetrievedEvent OnNewsgroupItemRetrieved;

    QStringList OverviewFormat;
    TmsNewsgroupList NewsgroupList;
    // From the last GROUP reply; -1 where the reply has no number.
    qint32 GroupCount = 0;
    qint32 GroupFirst = 0;
    qint32 GroupLast = 0;
    QString Newsgroup() const { return FNewsgroup; }
    // GROUP; raises EmsServerError unless the server answers 211.
    void SetNewsgroup(const QString& value);

    // The first three characters as a number; -1 when they are not one.
    int GetReplyCode(const QByteArray& line) override;
    // Greeting 200 or 201, MODE READER, STARTTLS when asked, LIST OVERVIEW.FMT.
    void Connect() override;
    // Sends the command and returns the reply code; a lone "." left over from
    // an earlier list is skipped, and a 480 or 450 logs in when Authorization is on.
    int SendCommand(const QByteArray& command);

    void ListOverviewFormat();
    // Fills NewsgroupList; with OnNewsgroupItemRetrieved each item is reported
    // as it arrives.
    void ListNewsgroups();
    bool LoadNewsgroupsFromFile(const QString& path) { return NewsgroupList.LoadFromFile(path); }

    // "XOVER low-high" of the selected group, each line parsed.
    QList<TXoverLine> Xover(qint32 low, qint32 high);
    QByteArray Article(qint32 number);
    QByteArray Article(const QByteArray& messageId);
    QByteArray Head(qint32 number);
    // POST of an encoded article: 340, the dot-stuffed bytes and ".", 240.
    void Post(const QByteArray& article);
    // "Quit"; a failure there is only logged. Closes the connection.
    void Quit();

private:
    void Expect(int code, int expected);
    int Authenticate(int firstCode);
    QByteArray MultiLineReply(const QByteArray& command, int expected);

    QString FNewsgroup;
};
