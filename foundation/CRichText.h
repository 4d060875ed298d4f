// A small rich-text model: paragraphs of formatted runs, the shape the RTF
// reader and writer exchange with the editors. Qt Core only, so the codec
// can be tested and used without a window.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

enum class TRichAlign { Left, Center, Right, Justify };

// A picture held as its file bytes ("png" or "jpeg"); the size is the shown
// size in twips, 0 for the picture's own size.
struct TRichPicture {
    QByteArray Data;
    QByteArray Format;
    int WidthTwips = 0;
    int HeightTwips = 0;
    bool operator==(const TRichPicture&) const = default;
};

// Text of one look. Empty font name and size 0 mean the reader's default;
// colours are 0xRRGGBB. A run is either text or one picture. A line break
// inside a paragraph is U+2028, a tab '\t'.
struct TRichRun {
    QString Text;
    QString FontName;
    int HalfPoints = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    std::optional<quint32> Color;
    std::optional<quint32> Background;
    QString Link;
    std::optional<TRichPicture> Picture;

    // Same look (everything but the text), so two runs can be merged.
    bool SameLook(const TRichRun& other) const;
    bool operator==(const TRichRun&) const = default;
};

// Indents in twips (1/20 point); FirstIndent is relative to LeftIndent.
struct TRichParagraph {
    TRichAlign Align = TRichAlign::Left;
    int LeftIndent = 0;
    int RightIndent = 0;
    int FirstIndent = 0;
    QList<TRichRun> Runs;

    // Adds a run, merged into the last one when the look is the same.
    void Append(const TRichRun& run);
    QString Text() const;
    bool operator==(const TRichParagraph&) const = default;
};

struct TRichDocument {
    QList<TRichParagraph> Paragraphs;

    // The paragraphs' text joined by '\n'; pictures are left out.
    QString PlainText() const;
    bool operator==(const TRichDocument&) const = default;
};
