// The token tree one IMAP response is read into: numbers, atoms, strings,
// parenthesised and bracketed lists, and literals kept as streams.
#pragma once
#include <QByteArray>

#include <memory>
#include <vector>

class QIODevice;

class TAnswerToken {
public:
    enum : quint8 { kNumber = 1, kAtom = 2, kString = 3, kList = 4, kBracketList = 5, kStream = 6 };

    explicit TAnswerToken(quint8 kind) : FKind(kind) {}
    virtual ~TAnswerToken();
    TAnswerToken(const TAnswerToken&) = delete;
    TAnswerToken& operator=(const TAnswerToken&) = delete;

    quint8 Kind() const { return FKind; }
    bool IsList() const { return FKind == kList || FKind == kBracketList; }

    virtual const TAnswerToken* Item(int index) const;
    QByteArray ItemText(int index) const;
    qint64 ItemNumber(int index) const;
    bool ItemIsList(int index) const;
    virtual int Count() const { return 0; }
    virtual qint64 Number() const { return 0; }
    virtual QIODevice* Stream() const { return nullptr; }
    virtual QByteArray Text() const { return {}; }
    virtual int Code() const { return 0; }

private:
    quint8 FKind;
};

class TTokenNumber : public TAnswerToken {
public:
    explicit TTokenNumber(qint64 value) : TAnswerToken(kNumber), FValue(value) {}
    qint64 Number() const override { return FValue; }
    QByteArray Text() const override { return QByteArray::number(FValue); }

private:
    qint64 FValue;
};

class TTokenString : public TAnswerToken {
public:
    explicit TTokenString(QByteArray text, quint8 kind = kString) : TAnswerToken(kind), FText(std::move(text)) {}
    QByteArray Text() const override { return FText; }

private:
    QByteArray FText;
};

// An atom with its keyword code; for the BODY[...] forms the text is the
// section and Number() the partial start.
class TTokenAtom : public TTokenString {
public:
    TTokenAtom(QByteArray text, int code, qint64 partialStart)
        : TTokenString(std::move(text), kAtom), FCode(code), FPartialStart(partialStart) {}
    qint64 Number() const override { return FPartialStart; }
    int Code() const override { return FCode; }

private:
    int FCode;
    qint64 FPartialStart;
};

class TTokenList : public TAnswerToken {
public:
    explicit TTokenList(quint8 kind = kList) : TAnswerToken(kind) {}
    const TAnswerToken* Item(int index) const override;
    int Count() const override { return int(FItems.size()); }
    void Add(std::unique_ptr<TAnswerToken> token) { FItems.push_back(std::move(token)); }

private:
    std::vector<std::unique_ptr<TAnswerToken>> FItems;
};

// A literal that carried message data; owns its stream (memory or a spill file).
class TTokenStorage : public TAnswerToken {
public:
    explicit TTokenStorage(std::unique_ptr<QIODevice> stream);
    ~TTokenStorage() override;
    QIODevice* Stream() const override { return FStream.get(); }

private:
    std::unique_ptr<QIODevice> FStream;
};
