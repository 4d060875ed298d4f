// The message document's working state, shared by its two source files.
#pragma once
#include "mail/ui/CMessageDocument.h"

#include <QStringList>

class TmsMessage;

// The input, message and control are held by reference, so all three must outlive the state. The
// methods of both source files work on this one object and build on what earlier calls left in it,
// so hand it on by reference.
struct TMessageDocument::TState {
    TState(const TDocumentInput& input, TmsMessage& message, const TDocumentControl& control)
        : In(input), Message(message), Control(control)
    {
    }

    const TDocumentInput& In;
    TmsMessage& Message;
    const TDocumentControl& Control;
    TDocumentResult Result;
    // Binds to the list inside this object's own Result, which is declared above so that it exists
    // by then. A copy of the state would still append to the original's lines, because copying a
    // reference member keeps its target.
    QStringList& Doc = Result.Lines;

    // The message's code page (-1 UTF-8) and charset name.
    int CodePage = -1;
    QString CharSetName;
    QStringList Body;
    bool BodyHtml = false;
    QString BgColor, Background, StyleText;
    QStringList Attached; // the attachment list, built aside
    int CardInsertAt = -1;
    bool InlineTitleWritten = false;

    // The callback is optional: when none is set the answer is false and the work runs to its end.
    // It is asked afresh on each call.
    bool Canceled() const { return Control.Canceled && Control.Canceled(); }
    QString Header(const QString& name) const;
    bool HasHeader(const QString& name) const;
    void Linkify(QStringList& lines, bool html) const;

    // CMessageDocument.cpp
    void PrepareBody();
    QStringList HeadLines(const QString& messageStyle, const QString& bodyAttributes) const;
    void WriteHead();
    void WriteFullHeaders();
    void WriteShortHeaders();
    void AddRow(const QString& title, const QString& value);
    void AddAddressRow(const QString& name, const QString& title, const QStringList& addresses);
    void AddListBlock();
    QString LinkifyValue(const QString& text) const;
    void AddWebRow(const QString& title, const QString& header);
    void WriteControlStrip();
    void BuildAttachmentList();
    void WriteBody();
    void WriteServerNotice();
    void DefuseDocumentEnd();

    // CMessageDocumentParts.cpp
    void RenderInlinePart(int index, bool partMode);
    void AddInlineTitle(bool partMode);
    void AddHeading(const QString& format, const QString& path, const QString& shown);
    void AddMissing(const QString& warning, const QString& shown);
    void RenderCard(const QString& path, bool partMode);
    void RenderPicture(const QString& path, const QString& shown, bool partMode);
    void RenderTextFile(const QString& path, const QString& shown, bool partMode);
    void RenderHtmlFile(const QString& path, const QString& shown, bool partMode);
    void RenderMessageFile(const QString& path, const QString& shown, int index, bool partMode);
    void RenderAttachedMessage(TmsMessage& message, const QString& contentId, int index);
    void RenderInvitation(const QStringList& lines);
    QString FindContentId(const QString& path) const;
};
