// The work-list collection of an online folder, timed on a mailbox of count
// entries that all carry the server flag bit.
#pragma once
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/transport/COnlineFolders.h"

#include <benchmark/benchmark.h>

inline void RunCollectItems(benchmark::State& state, quint8 storeType, int count, quint8 bit)
{
    TtwMailbox mailbox(nullptr, storeType, mtUser, QStringLiteral("Bench"));
    mailbox.IndexLoaded = true;
    for (int i = 0; i < count; ++i) {
        auto* entry = new TIndexItem;
        entry->Mailbox = &mailbox;
        entry->EnsureUID();
        mailbox.Items.append(entry);
    }
    QList<TOnlineWorkItem> list;
    for (auto _ : state) {
        for (TIndexItem* entry : mailbox.Items)
            entry->ServerFlags = bit;
        benchmark::DoNotOptimize(TtwOnlineFolder::CollectItems(&mailbox, nullptr, list, bit));
    }
}
