/*
 * Checks the functions that fill lists for the user to choose from. The fixed vocabularies are
 * compared with a fixture file, item by item and in order, so a changed, added or moved item needs
 * the same change there. The fillers that read folders run on a temporary tree which the test
 * builds up step by step, with each check relying on the files made before it.
 */
#include "foundation/FListFillers.h"
#include "foundation/tests/TestPrinters.h"
#include "SorlaTestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// The fixture: "[FillerName]" lines, each followed by the filler's items.
QMap<QString, QStringList> ReadFixture()
{
    QFile file(SORLA_TEST_DATA + QStringLiteral("/vocabularies.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // A name gets its entry with its first item, so a heading without items is missing from the
    // keys and fails the comparison with the fillers.
    QMap<QString, QStringList> lists;
    QString current;
    // Empty lines are skipped, so the fixture can't hold an empty item.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'[') && line.endsWith(u']'))
            current = line.mid(1, line.size() - 2);
        else
            lists[current].append(line);
    }
    return lists;
}

void Touch(const QString& path)
{
    // Opening for writing doesn't create folders, so the path is made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(Vocabularies, EqualTheFixture)
{
    const QMap<QString, std::function<void(QStringList&)>> fillers {
        {U("FillSenderListNames"), FillSenderListNames}, {U("FillHeaderNames"), FillHeaderNames},
        {U("FillFilterFields"), FillFilterFields},       {U("FillDateRanges"), FillDateRanges},
        {U("FillNumberSteps"), FillNumberSteps},         {U("FillFilterActions"), FillFilterActions},
        {U("FillCharsetNames"), FillCharsetNames},       {U("FillPriorityNames"), FillPriorityNames},
        {U("FillEventKinds"), FillEventKinds},           {U("FillEventActions"), FillEventActions},
        {U("FillFilterSetCaptions"), FillFilterSetCaptions},
    };
    const QMap<QString, QStringList> fixture = ReadFixture();
    // QMap keeps its keys sorted, so the two lists compare whatever the order in the table or the
    // fixture. It catches a section without a filler as well as a filler without a section.
    EXPECT_EQ(fixture.keys(), fillers.keys());
    for (auto it = fillers.begin(); it != fillers.end(); ++it) {
        QStringList list {"stale"};
        it.value()(list);
        EXPECT_EQ(list, fixture.value(it.key())) << it.key().toStdString();
    }
    QStringList kinds;
    FillEventKinds(kinds);
    EXPECT_TRUE(kinds.contains(U("Forwarding a message  (after formatting)  [OnForwardEdit]")));
}

TEST(Vocabularies, FolderFillers)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString root = temp.path() + u'/';

    Touch(root + u"scripts/Clean up.tav");
    Touch(root + u"scripts/notes.txt");
    QStringList scripts;
    FillScriptNames(scripts, root + u"scripts");
    EXPECT_EQ(scripts, QStringList({"Clean up"}));

    Touch(root + u"sig/Work.HTML");
    Touch(root + u"sig/home.txt");
    Touch(root + u"sig/logo.png");
    // This filler adds to the list, so the entry must survive.
    QStringList signatures {"kept"};
    FillSignatureNames(signatures, root + u"sig");
    // Sorted so that the check doesn't hang on the order of the filler's output; capitals come
    // before small letters.
    signatures.sort();
    EXPECT_EQ(signatures, QStringList({"Work", "home", "kept"}));

    // Also adds to the list, but keeps the file extension, unlike the signature filler.
    QStringList files {"kept"};
    FillFileList(files, root + u"sig", U("*.txt"));
    EXPECT_EQ(files, QStringList({"kept", "home.txt"}));

    // Here the old entries are replaced, and the default user is listed even while the folder
    // doesn't exist.
    QStringList users {"stale"};
    FillUserNames(users, root + u"users");
    EXPECT_EQ(users, QStringList({"<default user>"}));
    QDir().mkpath(root + u"users/anna");
    QDir().mkpath(root + u"users/.cache");
    FillUserNames(users, root + u"users");
    EXPECT_EQ(users, QStringList({"<default user>", "anna"}));

    // A missing skins folder leaves the list as it was, while an existing one replaces it.
    QStringList skins {"unchanged"};
    FillSkinNames(skins, root + u"skins");
    EXPECT_EQ(skins, QStringList({"unchanged"}));
    Touch(root + u"skins/Blue/default.ini");
    Touch(root + u"skins/Green/Default.INI");
    // A folder counts as a skin only with a default.ini, in whatever case, so this one is left
    // out. The next two have the file and are still not listed.
    Touch(root + u"skins/Empty/readme.txt");
    Touch(root + u"skins/Default.tavosys/default.ini");
    Touch(root + u"skins/.hidden/default.ini");
    FillSkinNames(skins, root + u"skins");
    EXPECT_EQ(skins, QStringList({"Blue", "Green"}));
}
