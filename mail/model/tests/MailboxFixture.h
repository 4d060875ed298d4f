// What the mailbox tests set up alike: a temporary folder as the mailboxes'
// level, the store and tree hosts bound to recording fakes that also observe
// the level, and the store's settings (the defaults unless a test applies
// others).
#pragma once
#include "MailboxTools.h"
#include "mail/model/CStoreSettings.h"
#include "mail/model/tests/support/CRecordingStoreHost.h"
#include "mail/model/tests/support/TreeHostFake.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TMailboxFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Level->Observers.Add(&StoreHost);
        Level->Observers.Add(&TreeHost);
    }
    void ApplySettings() { BoundSettings.Set(Settings); }

    QString File(const QString& name) const { return Dir.filePath(name); }

    QTemporaryDir Dir;
    std::unique_ptr<TTestLevel> Level = std::make_unique<TTestLevel>(Dir.path());
    TRecordingStoreHost StoreHost;
    TScopedStoreHost BoundStore{&StoreHost};
    TTreeHostFake TreeHost;
    TScopedTreeHost BoundTree{&TreeHost};
    TStoreSettings Settings;
    TScopedStoreSettings BoundSettings{Settings};
};
