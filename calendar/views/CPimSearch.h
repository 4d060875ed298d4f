// "Search" in the contacts, the calendar, the notes and the diaries: the
// address books' ranked text search, and the calendar controller's items,
// notes and diary entries; and each found record again for its page.
#pragma once
#include "shell/IPimSearch.h"

class TFrmMain;

class TPimSearch final : public IPimSearch {
public:
    explicit TPimSearch(TFrmMain& main) : FMain(main) {}

    QList<TPimSearchHit> SearchContacts(const QString& text, int& searched) override;
    QList<TPimSearchHit> SearchCalendar(const QString& text, int& searched) override;
    QList<TPimSearchHit> SearchNotes(const QString& text, bool matchCase, int& searched) override;
    QList<TPimSearchHit> SearchDiaries(const QString& text, bool matchCase, int& searched) override;
    TPimPageItem FindItem(int kind, const QString& key) override;

private:
    TFrmMain& FMain;
};
