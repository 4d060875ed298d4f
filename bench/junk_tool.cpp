// The junk filter timed by junk_bogofilter.sh. LIST holds lines "ham PATH"
// or "spam PATH"; every file is read and parsed as a received message.
//   junk_tool learn FOLDER LIST         learns each message into FOLDER's
//                                       databases, saves once; prints
//                                       "learn-seconds save-seconds bytes"
//   junk_tool classify FOLDER LIST OUT [BIAS]
//                                       scores each message (the databases'
//                                       load counted) with the weight a
//                                       "JunkBayesBias" setting of BIAS gives
//                                       (default 20); writes "label score"
//                                       lines to OUT; prints "seconds"
#include "automation/CJunkMailService.h"
#include "mail/model/CmsMessage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

struct TLabelled {
    bool Junk;
    QString Path;
};

QList<TLabelled> ReadList(const QString& fileName)
{
    QList<TLabelled> list;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return list;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0)
            list.append({line.first(blank) == "spam", QString::fromLocal8Bit(line.mid(blank + 1))});
    }
    return list;
}

// Loading a file empties the message first.
bool Parse(const QString& path, TmsMessage& message)
{
    try {
        message.LoadFromFile(path);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), e.what());
        return false;
    }
}

double Seconds(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e9; }

// The filter engine's default weight ("JunkBayesBias" 20).
constexpr int kDefaultBiasSetting = 20;

bool Open(TJunkMailService& junk, const QString& folder, int biasSetting)
{
    QString error;
    if (!junk.OpenDatabases(folder + QStringLiteral("/DBGood.ini"), folder + QStringLiteral("/DBSpam.ini"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    junk.SetBayesBias(biasSetting / 10.0 + 0.001);
    return true;
}

int Learn(const QString& folder, const QList<TLabelled>& list)
{
    TJunkMailService junk;
    if (!Open(junk, folder, kDefaultBiasSetting))
        return 1;
    QElapsedTimer clock;
    clock.start();
    TmsMessage message;
    for (const TLabelled& item : list)
        if (Parse(item.Path, message)) {
            if (item.Junk)
                junk.BayesMessageIsSpam(message, false);
            else
                junk.BayesMessageIsGood(message, false);
        }
    const double learn = Seconds(clock);
    clock.restart();
    QString error;
    if (!junk.SaveDatabases(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double save = Seconds(clock);
    const qint64 bytes = QFileInfo(folder + QStringLiteral("/DBGood.ini")).size() +
                         QFileInfo(folder + QStringLiteral("/DBSpam.ini")).size();
    std::printf("%.6f %.6f %lld\n", learn, save, static_cast<long long>(bytes));
    return 0;
}

int Classify(const QString& folder, const QList<TLabelled>& list, const QString& outName, int biasSetting)
{
    QElapsedTimer clock;
    clock.start();
    TJunkMailService junk;
    if (!Open(junk, folder, biasSetting))
        return 1;
    QByteArray out;
    TmsMessage message;
    for (const TLabelled& item : list) {
        const float score = Parse(item.Path, message) ? junk.BayesClassifyMessage(message) : 0.5f;
        out += (item.Junk ? "spam " : "ham ") + QByteArray::number(score, 'f', 8) + '\n';
    }
    const double seconds = Seconds(clock);
    QFile file(outName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
        return 1;
    std::printf("%.6f\n", seconds);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 1 ? argv[1] : "";
    if (!((mode == "learn" && argc == 4) || (mode == "classify" && (argc == 5 || argc == 6)))) {
        std::fprintf(stderr, "usage: %s learn FOLDER LIST | classify FOLDER LIST OUT [BIAS]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QList<TLabelled> list = ReadList(QString::fromLocal8Bit(argv[3]));
    if (mode == "learn")
        return Learn(folder, list);
    const int biasSetting = argc == 6 ? QByteArray(argv[5]).toInt() : kDefaultBiasSetting;
    return Classify(folder, list, QString::fromLocal8Bit(argv[4]), biasSetting);
}
