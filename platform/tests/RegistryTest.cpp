/*
 * Tests that values written under a backslash-separated key path by one TRegistry are read by
 * another through the store file they share. It also covers missing keys, defaults, deletion and
 * separate roots.
 */
#include "platform/CRegistry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Registry, ValuesUnderKeyPaths)
{
    QTemporaryDir dir;
    TRegistry::SetStoreFile(dir.path() + "/registry.ini");
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software\\Tavo Works Inc\\Sorla 2"), false)) << "missing key";
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Tavo Works Inc\\Sorla 2"), true));
    reg.WriteString(QStringLiteral("DataPath"), QStringLiteral("%appdata%\\Sorla"));
    reg.WriteBool(QStringLiteral("Prompt"), true);
    // Closed before another object opens the key and reads the values back.
    reg.CloseKey();

    TRegistry other;
    ASSERT_TRUE(other.OpenKeyReadOnly(QStringLiteral("Software\\Tavo Works Inc\\Sorla 2")));
    EXPECT_EQ(other.ReadString(QStringLiteral("DataPath")), QStringLiteral("%appdata%\\Sorla"));
    EXPECT_TRUE(other.ReadBool(QStringLiteral("Prompt")));
    EXPECT_EQ(other.ReadInteger(QStringLiteral("Missing"), 7), 7);
    EXPECT_TRUE(other.DeleteValue(QStringLiteral("Prompt")));
    EXPECT_FALSE(other.ValueExists(QStringLiteral("Prompt")));
    // Only the deeper key was created, yet its parent counts as existing.
    EXPECT_TRUE(TRegistry().KeyExists(QStringLiteral("Software\\Tavo Works Inc")));
    EXPECT_FALSE(TRegistry(TRegistryRoot::LocalMachine).KeyExists(QStringLiteral("Software\\Tavo Works Inc")))
        << "roots are apart";
    // The store file is a static setting and would outlive the temporary folder.
    TRegistry::SetStoreFile(QString());
}
