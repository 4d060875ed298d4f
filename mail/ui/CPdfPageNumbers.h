// The print page's own PDF, as the layout engine wrote it, cut to a range of
// pages with each page's number written into its footer as text. A file
// printed to PDF keeps the engine's text and links this way, where drawing
// the pages through a printer made one picture of each.
#pragma once
#include <QByteArray>

struct TPdfFooterNumber {
    double FontSize = 8;       // points, Helvetica (Arial's metrics)
    double RightInset = 12;    // points from the page's right edge to the number's end
    double BaselineUp = 40;    // points from the page's bottom to the number's baseline
};

// Pages first to last (1-based) of pdf with their numbers; empty when the
// file is not one this reads (cross-reference streams, encryption, no pages),
// so the caller prints the pages another way.
QByteArray NumberedPdfPages(const QByteArray& pdf, int first, int last, const TPdfFooterNumber& footer);
