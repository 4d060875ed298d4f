// The shared calendars' uploads and downloads on the controller's transfer
// threads. An upload sends each file under the calendar's remote name with
// the local file's extension, into the remote name's folder: the files are
// staged under those names for the length of the transfer.
#pragma once
#include "calendar/model/CtwCalendarUsers.h"

class TCalendarTransfers final : public ICalendarTransfers {
public:
    bool FtpPut(const TtwNetworkDetails& at, const QList<TCalendarTransferFile>& files,
                std::function<void()> done) override;
    bool FtpGet(const TtwNetworkDetails& at, const QList<TCalendarTransferFile>& files,
                std::function<void()> done) override;
    bool HttpGet(const TtwNetworkDetails& at, const QList<TCalendarTransferFile>& files,
                 std::function<void()> done) override;
};
