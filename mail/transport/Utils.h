// File streams of the IMAP component over a system file handle: TDosStream
// with status codes, and TBufStream, which adds a write-back buffer.
#pragma once
#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

// The silent abort raised by a stream error when no handler is set.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

class TDosStream {
public:
    enum TStatus { stOk = 0, stInitError = -1, stReadError = -2, stWriteError = -3, stSeekError = -4 };
    enum TOrigin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

    // Mode bits: 0x1 read, 0x2 write, 0x4 truncate (file must exist), 0x8 go to
    // the end, 0x10 create (new only with 0x40), 0x20 open or create, 0x2000
    // delete when closed; sharing, hint and attribute bits have no meaning here.
    TDosStream(const QString& fileName, bool abortOnError, int mode);
    virtual ~TDosStream();

    std::function<void(TDosStream* sender, const QString& message)> OnError;

    int Status() const { return FStatus; }
    QString Message() const { return FMessage; }
    int SystemError() const { return FSystemError; }
    QString FileName() const { return FFileName; }

    virtual qint64 Read(void* buffer, qint64 count);
    virtual qint64 Write(const void* data, qint64 count);
    qint64 Seek(qint64 offset, int origin);
    virtual qint64 Position();
    virtual qint64 Size();
    virtual void SetPosition(qint64 position);
    virtual void Flush() {}
    void WriteLine(const QByteArray& text);

protected:
    void SetStatus(int status);
    qint64 FileSize();
    // Closes the handle (deleting the file when asked); descendants flush first.
    void CloseHandle();

    int FHandle = -1;
    bool FReadable = false;

private:
    QString FFileName;
    bool FAbort;
    bool FDeleteOnClose = false;
    int FStatus = stOk;
    QString FMessage;
    int FSystemError = 0;
};

class TBufStream : public TDosStream {
public:
    TBufStream(const QString& fileName, int bufferSize, bool abortOnError, int mode);
    ~TBufStream() override;

    qint64 Read(void* buffer, qint64 count) override;
    qint64 Write(const void* data, qint64 count) override;
    qint64 Position() override;
    qint64 Size() override;
    void SetPosition(qint64 position) override;
    void Flush() override;

private:
    void FillFrom(qint64 position, qint64 keep);

    std::vector<char> FBuffer;
    qint64 FValid = 0;
    qint64 FOffset = 0;
    bool FDirty = false;
    qint64 FBufferStart = 0;
};
