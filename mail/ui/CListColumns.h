// The list's fifteen columns as header sections: their display order, widths
// and visibility, and the column-order code ("dabe123456": one hexadecimal
// digit, column number + 1, per visible column in display order).
#pragma once
#include <QString>
#include <vector>

enum TListColumn {
    lcSubject, lcFrom, lcSent, lcSize, lcTo, lcReceived, lcUser1, lcUser2, lcUser3, lcStatus, lcAttachment,
    lcDownloaded, lcMark, lcPriority, lcFolder,
};
constexpr int kListColumnCount = 15;
inline const QString kDefaultColOrder = QStringLiteral("dabe123456");

struct TListSection {
    int Number = 0;
    int Width = 0;
    bool Visible = true;
    QString Caption;
    // The header image of the icon columns (9-13), -1 for a caption.
    int Image = -1;
};

class TListColumns {
public:
    TListColumns();

    // In display order.
    const std::vector<TListSection>& Sections() const { return FSections; }
    TListSection& Section(int number);
    const TListSection& Section(int number) const;
    // Display position of a column.
    int PositionOf(int number) const;
    void MoveSection(int from, int to);

    QString ColOrder() const;
    // Code "0" or empty: the default. Shown digits first in code order, the
    // others hidden in number order; icon sections 28 wide.
    void ApplyOrder(const QString& code);
    // Widens Subject, From, Sent and Received to fill a list of listWidth.
    void OptimizeSizes(int listWidth);

    static int ImageOf(int number);

private:
    std::vector<TListSection> FSections;
};
