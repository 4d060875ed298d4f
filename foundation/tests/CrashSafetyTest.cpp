#include "foundation/CCryptLib.h"
#include "foundation/CIniFile32.h"

#include "foundation/tests/support/TestFileBytes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// A child saves a settings file with two alternating contents and enciphers
// and deciphers a file in place, over and over; the parent kills it with
// SIGKILL at random moments.
// After each kill both files must be whole: old or new, never a mix.
namespace {

const char kPassword[] = "crash-pw";

QByteArray KeySalt()
{
    return QByteArray::fromHex("00112233445566778899aabbccddeeff");
}

QString Value(int variant)
{
    return QString(5000, variant ? u'B' : u'A');
}

QByteArray Plain()
{
    QByteArray data;
    for (int i = 0; i < 12000; ++i)
        data += QByteArray::number(i * 7919) + ' ';
    return data;
}

QByteArray SettingsBytes(int variant)
{
    return "\r\n[S]\r\nk=" + Value(variant).toLatin1() + "\r\n";
}

// The file and stream forms are one envelope, so a copy opens in memory.
bool OpensToPlain(QByteArray content)
{
    if (content == Plain())
        return true;
    try {
        TCryptLib crypt;
        crypt.SetPassword(kPassword);
        crypt.DecryptStream(content);
    } catch (const ECryptLibError&) {
        return false;
    }
    return content == Plain();
}

// The writer loop of a killed child; it tells the parent through fd when it
// starts.
[[noreturn]] void WriterLoop(const QString& dir, int fd)
{
    TCryptLib crypt;
    crypt.SetPassword(kPassword);
    crypt.Infile = crypt.Outfile = dir + "/data";
    bool enciphered = ReadFileBytes(crypt.Infile).startsWith("SRLC");
    QElapsedTimer alive;
    alive.start();
    if (::write(fd, "r", 1) != 1)
        ::_exit(1);
    for (int i = 0; alive.elapsed() < 60000; ++i) {
        {
            TIniFile32 ini(dir + "/settings.ini");
            ini.WriteString("S", "k", Value(i % 2));
        }
        if (enciphered)
            crypt.DecryptFile();
        else
            crypt.EncryptFile();
        enciphered = !enciphered;
    }
    ::_exit(0);
}

bool WaitForByte(int fd)
{
    pollfd p{fd, POLLIN, 0};
    char byte;
    return ::poll(&p, 1, 30000) == 1 && ::read(fd, &byte, 1) == 1;
}

} // namespace

// The children are forked from this process after the key derivation, so each
// starts writing at once with the derived key in memory.
TEST(CrashSafety, KilledWritersLeaveOldOrNewContent)
{
    TCryptLib::SetKeySalt(KeySalt());
    TCryptLib warm;
    warm.SetPassword(kPassword);
    warm.EncryptString("derive the key once");
    QTemporaryDir dir;
    const QString settings = dir.filePath("settings.ini");
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SettingsBytes(0));
        QFile d(dir.filePath("data"));
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write(Plain());
    }
    for (int kill = 1; kill <= 200; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            WriterLoop(dir.path(), fds[1]);
        }
        ::close(fds[1]);
        const bool ready = WaitForByte(fds[0]);
        ::close(fds[0]);
        ::usleep(QRandomGenerator::global()->bounded(30000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ASSERT_TRUE(ready) << "the child never got going";
        const QByteArray now = ReadFileBytes(settings);
        ASSERT_TRUE(now == SettingsBytes(0) || now == SettingsBytes(1)) << "kill " << kill;
        ASSERT_TRUE(OpensToPlain(ReadFileBytes(dir.filePath("data")))) << "kill " << kill;
    }
}
