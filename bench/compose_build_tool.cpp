// The composer's build timed by compose_build.sh:
//   compose_build_tool BODY.html ATTACHMENT...
// a styled-and-plain message with the HTML body and the attachments, built
// by PrepareMessage and written by SaveToStream; best of three. Prints the
// build's seconds, then one SaveToDraft's seconds.
#include "compose/CCompose.h"
#include "compose/CComposeText.h"
#include "compose/tests/support/ComposeWorld.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: compose_build_tool BODY.html ATTACHMENT...\n");
        return 2;
    }
    QFile bodyFile(QString::fromLocal8Bit(argv[1]));
    if (!bodyFile.open(QIODevice::ReadOnly))
        return 1;
    TComposeWorld world;
    world.Body.Html = QString::fromUtf8(bodyFile.readAll()).split(QStringLiteral("\n"));
    world.Body.Plain = {QStringLiteral("The plain text of the benchmark message.")};
    TComposeModel& model = world.NewModel();
    model.MemoTo = QStringLiteral("Bob <bob@sorla.test>");
    model.EditSubject = QStringLiteral("benchmark");
    model.SetFormat(cfBoth);
    for (int i = 2; i < argc; ++i)
        model.AttachFile(QString::fromLocal8Bit(argv[i]));
    double best = 1e9;
    qsizetype size = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!model.PrepareMessage(true, false, false))
            return 1;
        for (int i = 2; i < argc; ++i)
            model.MailMessage.Attachments().AddFile(QString::fromLocal8Bit(argv[i]));
        size = MessageBytes(model.MailMessage).size();
        best = qMin(best, timer.nsecsElapsed() / 1e9);
    }
    QElapsedTimer draft;
    draft.start();
    if (!model.SaveToDraft())
        return 1;
    std::printf("%.4f %.4f %lld\n", best, draft.nsecsElapsed() / 1e9, static_cast<long long>(size));
    return 0;
}
