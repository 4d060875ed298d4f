// Files one received message the way a check does and prints the seconds the
// filing took, then one line per saved attachment: its path. The parse is not
// timed.
//   attachments_tool MESSAGE FOLDER     (FOLDER: the data folder, empty)
#include "foundation/CDataPaths.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CmsMessage.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MESSAGE FOLDER\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    DataPaths::SetDataRoot(QString::fromLocal8Bit(argv[2]));
    TmsMessage message;
    message.LoadFromStream(file);
    TtwAccount account;
    account.Name = QStringLiteral("Bench");
    RenameIncomingPrivateHeaders(message, &account);
    bool scan = false;
    bool detached = false;
    QElapsedTimer clock;
    clock.start();
    try {
        PrepareReceivedMessage(message, &account, scan, detached, QStringLiteral("exe"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "filing failed: %s\n", e.what());
        return 1;
    }
    std::printf("%.3f\n", double(clock.nsecsElapsed()) / 1e9);
    for (const QString& path : GetStoredAttachmentList(message))
        std::printf("%s\n", path.toLocal8Bit().constData());
    return 0;
}
