// Our plain-text conversion against Debian's html2text over a small corpus of
// mail-like HTML: both must keep the same words, and ours no markup.
#include "foundation/CHtmlText.h"
#include "foundation/tests/HtmlCorpus.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace HtmlCorpus;

TEST(HtmlCorpus, SameWordsAsHtml2text) {
    const QString html2text = QStandardPaths::findExecutable(QStringLiteral("html2text"));
    if (html2text.isEmpty())
        GTEST_SKIP() << "html2text is not installed (test.sh installs it)";
    QTemporaryDir dir;
    for (const auto& file : kCorpus) {
        const QString path = dir.filePath(QString::fromLatin1(file.name) + ".html");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.html);
        out.close();

        const QString theirs = Html2Text(path);
        QByteArrayList lines = QByteArray(file.html).split('\n');
        HtmlToPlainLines(lines, true);
        const QByteArray ours = lines.join("\n");
        EXPECT_FALSE(ours.contains('<')) << file.name << ": " << ours.constData();
        EXPECT_EQ(Listed(Words(QString::fromUtf8(ours))).toStdString(), Listed(Words(theirs)).toStdString())
            << file.name;
    }
}
