// The fuzz target's round trip in the normal build: every kept crash input,
// then random and mutated inputs from a fixed seed. Each must pass without a
// crash or an exception, and a second store must keep what the first gave.
#include "fuzz/FuzzRoundTrip.h"
#include "SorlaTestPaths.h"

#include <QDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

bool RunBytes(const QByteArray& input)
{
    bool stable = false;
    EXPECT_NO_THROW(stable = FuzzRoundTrip::Run(reinterpret_cast<const uint8_t*>(input.constData()),
                                                static_cast<size_t>(input.size())));
    return stable;
}

TEST(FuzzReplay, KeptInputsPassAStoreCycle)
{
    QDir dir(SORLA_SOURCE_DIR + QStringLiteral("/mail/model/tests/fuzz/regressions"));
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(RunBytes(file.readAll())) << info.fileName().toStdString();
    }
}

// Pieces real messages are made of, shuffled into structures the parser must survive.
TEST(FuzzReplay, RandomMessagesPassAStoreCycle)
{
    const QByteArrayList pieces = {
        "Content-Type: multipart/mixed; boundary=\"B\"\r\n", "Content-Type: multipart/alternative; boundary=C\r\n",
        "Content-Type: text/plain; charset=utf-8\r\n", "Content-Type: text/html\r\n", "Content-Type: image/png; name=\"p.png\"\r\n",
        "Content-Transfer-Encoding: base64\r\n", "Content-Transfer-Encoding: quoted-printable\r\n",
        "Content-Transfer-Encoding: x-uuencode\r\n", "MIME-Version: 1.0\r\n", "Subject: =?utf-8?q?=C3=A4?=\r\n",
        "From: \"a, b\" <a@b.c>\r\n", "\r\n", "--B\r\n", "--B--\r\n", "--C\r\n", "--C--\r\n", "begin 644 f.bin\r\n",
        "#86)C\r\n", "`\r\nend\r\n", "AAECAwQF\r\n", "=C3=A4=\r\n", ".\r\n", "..\r\n", "From x\r\n", "text line\r\n",
        "\r", "\n", QByteArray("\0", 1), "\xff\xff\xff\xff\r\n", "=\r\n", "Content-ID: <x@y>\r\n",
    };
    QRandomGenerator random(20021305);
    for (int round = 0; round < 3000; ++round) {
        QByteArray input;
        const int count = static_cast<int>(random.bounded(1, 40));
        for (int i = 0; i < count; ++i)
            input += pieces[static_cast<qsizetype>(random.bounded(pieces.size()))];
        if (random.bounded(4) == 0 && !input.isEmpty())
            input[static_cast<qsizetype>(random.bounded(input.size()))] = static_cast<char>(random.bounded(256));
        EXPECT_TRUE(RunBytes(input)) << input.toPercentEncoding().constData();
    }
}

} // namespace
