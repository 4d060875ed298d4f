// A message file read for its own window: another program's message, a file
// that holds no message, and the captions.
#include "compose/CFileMessage.h"
#include "mail/model/CmsMessage.h"
#include "SorlaTestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

// Loads message files from disk and checks the captions made for their windows. The first message
// is generated by a Python script in a separate process, so the reader is tested on input that the
// program's own writer did not produce; its caption joins the subject, with its umlaut intact, and
// the sender's name.
TEST(FileMessage, AnotherProgramsMessageWithItsCaption)
{
    QTemporaryDir temp;
    const QString file = temp.filePath(QStringLiteral("pictures.eml"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QString(SORLA_SOURCE_DIR) + QStringLiteral("/compose/tests/data/make_html_message.py"), file});
    ASSERT_TRUE(python.waitForFinished(60000));
    TmsMessage message;
    QString error;
    ASSERT_TRUE(LoadMessageFile(file, message, &error)) << error.toStdString();
    EXPECT_EQ(FileMessageCaption(message), QStringLiteral("Pictures für dich, from Dora Sender"));
}

// An empty file and a missing one must both fail with an error text. The text is cleared in
// between, as otherwise the first failure's message would satisfy the second check.
TEST(FileMessage, NoMessageNoWindow)
{
    QTemporaryDir temp;
    const QString empty = temp.filePath(QStringLiteral("empty.eml"));
    QFile(empty).open(QIODevice::WriteOnly);
    TmsMessage message;
    QString error;
    EXPECT_FALSE(LoadMessageFile(empty, message, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(LoadMessageFile(temp.filePath(QStringLiteral("missing.eml")), message, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Exactly sixty characters stay whole. With sixty-one the first sixty are kept and three dots
// added, so a caption can reach 63 characters.
TEST(FileMessage, WindowMenuCaptionCutAtSixty)
{
    const QString sixty(60, u'x');
    EXPECT_EQ(WindowMenuItemCaption(sixty), sixty);
    EXPECT_EQ(WindowMenuItemCaption(sixty + u'y'), sixty + QStringLiteral("..."));
}
