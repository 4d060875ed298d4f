// What the mailbox tests set up alike: a temporary folder as the mailboxes'
// level, and the store and tree hosts bound to recording fakes.
#pragma once
#include "MailboxTools.h"
#include "TreeHostFake.h"
#include "mail/model/CRecordingStoreHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TMailboxFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    QString File(const QString& name) const { return Dir.filePath(name); }

    QTemporaryDir Dir;
    std::unique_ptr<TTestLevel> Level = std::make_unique<TTestLevel>(Dir.path());
    TRecordingStoreHost StoreHost;
    TScopedStoreHost BoundStore{&StoreHost};
    TTreeHostFake TreeHost;
    TScopedTreeHost BoundTree{&TreeHost};
};
